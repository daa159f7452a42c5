#pragma once
// The control panel: the fields of the surface, the view, the light and the picture
// window, the texture loading, and the Start and Exit commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "core/scene/RenderScheduler.h"
#include "core/scene/Session.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

class TextureWindow;

// The view's colour before anything is drawn, and again once no texture is loaded.
inline constexpr uint8_t kEmptyViewColour[3] = {240, 240, 180};

// Filter of the texture dialog: one entry for every format the program reads, then each
// format alone.
inline constexpr const char* kTextureFilter =
    "supported files *.png; *.bmp|*.png;*.bmp;*.jpg;*.jpeg;*.gif;*.ico;*.wmf;*.emf|"
    "PNG picture|*.png|BMP picture|*.bmp|JPEG picture|*.jpg;*.jpeg|GIF picture|*.gif|"
    "Icon|*.ico|Windows metafile|*.wmf;*.emf";

// The panel is the display of the session's render scheduler: the gauge, the Start
// button, the errors, and the view's repaints.
class ControlPanel final : public RenderScheduler::Display {  // earlier name: TControl_Panel
public:
    // Creates the panel's window with every control, hidden. The renders draw into picture,
    // which pictureView shows in draw3DWindow. The fields, the swatch and the texture follow
    // session's document; edits go to it.
    ControlPanel(platform::Ui& ui, Session& session, platform::Bitmap24& picture,
                   platform::ImageControl* pictureView, platform::Window& draw3DWindow,
                   std::string programFolder);
    // Stops a running render and ends the render threads before the controls go.
    ~ControlPanel() override;

    // The texture window, created after the panel; set before any event runs.
    TextureWindow* TexturePane = nullptr;  // earlier name: FormOfTexture
    // The session's renders, created after the panel with the panel as their display; set
    // before any event runs.
    void UseRenders(RenderScheduler& renders) { renders_ = &renders; }

    // The texts of the sixteen fields.
    SceneTexts FieldTexts() const;
    // Puts what the user typed in the fields and the texture window's size into the
    // session's document (one undoable step when anything changed).
    void CommitFields();
    // The scene the fields describe, with the texture window's size and the background:
    // the fields committed, then the document's render input. A field that is no number
    // raises FieldError; a number beyond the float range raises the overflow error.
    Scene ReadScene();
    // Recomputes the top of the picture window so that its aspect equals the view
    // window's client area, and shows it in EditWindowY2.
    void SetY2();
    // Loads a picture chosen in the open dialog into the texture window.
    void LoadingOfTexture();
    // Loads the picture at path into the texture window and enables Start. A picture that
    // cannot be loaded raises the platform's error before anything has changed.
    void LoadTextureFile(const std::string& path);
    // Puts the texts into the sixteen fields.
    void SetFieldTexts(const SceneTexts& texts);
    // The Start command: reads the fields and hands the walk over the surface and the
    // painter pass to the render thread, with the gauge and the repaints of every hundredth
    // record; Start stays disabled until the render has ended. Returns at once.
    void Start();  // earlier name: Plocha
    // Esc and "Stop": ends the running render, leaving the picture drawn so far.
    void StopRender();
    // Draws the scene the fields describe without the gauge and the intermediate repaints:
    // a change of the view. While such a render runs, the newest scene waits and replaces
    // any older one waiting, so that a drag shows picture after picture instead of
    // abandoning each before it is done. A field that is no number is shown in a box
    // titled "Error"; returns false then. Nothing is drawn before a texture is loaded.
    // ViewDetail::Preview (while the pointer is down in a drag) may draw a lighter picture.
    bool RenderView(ViewDetail detail = ViewDetail::Exact);
    // Whether a texture is loaded, without which nothing can be drawn.
    bool CanRenderView() const;
    // Whether a picture has been asked for (Start or a change of the view) since the view
    // was last empty: a change of an option then draws again.
    bool PictureDrawn() const { return pictureDrawn_; }
    app::Session& Session() { return session_; }
    // The scene of the fields, or nothing after showing a field that is no number in a box
    // titled "Error".
    std::optional<Scene> CheckedScene();
    // Whether a render requested here has not ended yet.
    bool Rendering() const { return renders_->Busy(); }
    bool StartRunning() const { return renders_->StartRunning(); }
    RenderScheduler& Renders() { return *renders_; }
    // Hides the view and ends the program.
    void Exit();
    // Lets the user choose the colour that Start fills the picture with.
    void ChangeBack();

    platform::Window* Window = nullptr;

    platform::Label* LabelX = nullptr;  // earlier name: StaticText4
    platform::EditField* EditExpressionX = nullptr;  // earlier name: EditRovX
    platform::Label* LabelY = nullptr;  // earlier name: StaticText22
    platform::EditField* EditExpressionY = nullptr;  // earlier name: EditRovY
    platform::Label* LabelZ = nullptr;  // earlier name: StaticText23
    platform::EditField* EditExpressionZ = nullptr;  // earlier name: EditRovZ
    platform::Label* LabelPerspective = nullptr;  // earlier name: StaticText10
    platform::Label* LabelScale = nullptr;  // earlier name: StaticText14
    platform::Label* LabelLimits = nullptr;  // earlier name: StaticText1
    platform::Label* LabelViewAngle = nullptr;  // earlier name: StaticText5
    platform::EditField* EditViewAngle = nullptr;  // earlier name: EditAlfaView
    platform::Label* LabelWindowX = nullptr;  // earlier name: StaticText15
    platform::EditField* EditWindowX1 = nullptr;  // earlier name: EditX1
    platform::EditField* EditWindowX2 = nullptr;  // earlier name: EditX2
    platform::Label* LabelR = nullptr;  // earlier name: StaticText2
    platform::EditField* EditRMin = nullptr;  // earlier name: EditBoundR1
    platform::EditField* EditRMax = nullptr;  // earlier name: EditBoundR2
    platform::Label* LabelViewElevation = nullptr;  // earlier name: StaticText6
    platform::EditField* EditViewElevation = nullptr;  // earlier name: EditBetaView
    platform::Label* LabelWindowY = nullptr;  // earlier name: StaticText16
    platform::EditField* EditWindowY1 = nullptr;  // earlier name: EditY1
    platform::EditField* EditWindowY2 = nullptr;  // earlier name: EditY2
    platform::Label* LabelS = nullptr;  // earlier name: StaticText3
    platform::EditField* EditSMin = nullptr;  // earlier name: EditBoundS1
    platform::EditField* EditSMax = nullptr;  // earlier name: EditBoundS2
    platform::Label* LabelDistance = nullptr;  // earlier name: StaticText24
    platform::EditField* EditDistance = nullptr;  // earlier name: EditD
    platform::ImageControl* BackgroundSwatch = nullptr;  // earlier name: BackImage
    platform::Button* ChangeBackButton = nullptr;  // earlier name: Button1
    platform::Label* LabelLight = nullptr;  // earlier name: StaticText7
    platform::Label* LabelLightAngle = nullptr;  // earlier name: StaticText8
    platform::EditField* EditLightAngle = nullptr;  // earlier name: EditAlfaLight
    platform::Gauge* ProgressGauge = nullptr;  // earlier name: Gauge1
    platform::Label* LabelLightElevation = nullptr;  // earlier name: StaticText9
    platform::EditField* EditLightElevation = nullptr;  // earlier name: EditBetaLight
    platform::Button* TextureLoadButton = nullptr;  // earlier name: LoadingButton
    platform::Button* StartButton = nullptr;  // earlier name: Start_Button
    platform::Button* ExitButton = nullptr;  // earlier name: Exit_Button

    // The initial folder of the texture dialog.
    std::string ProgramFolder;

    // What BackgroundSwatch shows: the document's background, once one other than the start-up
    // white has been chosen.
    platform::Bitmap24 BackPicture;

    // What the last Start did; set when its render has ended.
    RenderResult LastStart;
    // What the last change of the view drew.
    RenderResult LastView;
    // Called once the newest render asked for has ended and nothing else is being drawn
    // (the render thread is idle and its records may be read), with its result.
    std::function<void(const RenderResult& result)> OnRendersDone;
    // Called by StopRender (Esc, "Stop"), for the work that runs beside the renders.
    std::function<void()> OnStop;

private:
    void CreateControls();
    // Shows what changed in the session's document (SessionChange bits).
    void Follow(unsigned changes);
    void ShowBackground(Colour colour);
    void PaintSwatch(Colour colour);
    // RenderScheduler::Display: the renders' reports, on the event loop's thread.
    void ShowProgress(bool visible) override;
    void Progress(int32_t percent) override;
    void Repaint(const std::vector<PictureRect>& parts) override;
    void Ended(bool start, const RenderResult& result, bool pictureReplaced,
               bool report) override;
    // The loaded texture as the render thread reads it; a new copy only after a change.
    std::shared_ptr<const platform::Bitmap24> TextureForRender();
    // Stops what is drawn and brings the view and the texture window back to their empty
    // state: the session no longer holds a texture (Undo past its load).
    void ClearPictures();
    void FillEmptyView();
    // Shows a render's error as Start always has: its own message in a box titled "Error",
    // a platform error raised for the handler to show under the program's title.
    void ReportError(const RenderResult& result);
    // The field of each scene field, by SceneField.
    platform::EditField* FieldEdit(int field) const;

    platform::Ui& ui_;
    app::Session& session_;
    int listener_ = 0;
    // The grid the texture window was last given from the document.
    std::pair<int32_t, int32_t> shownGrid_{kDefaultGridWidth, kDefaultGridHeight};
    platform::Bitmap24& picture_;
    platform::ImageControl* pictureView_;
    platform::Window& draw3DWindow_;

    bool pictureDrawn_ = false;
    std::vector<platform::Rect> repaintParts_;  // reused by Repaint
    RenderScheduler* renders_ = nullptr;
};

}  // namespace app
