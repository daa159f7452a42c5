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

class TFormOfTexture;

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
class TControl_Panel final : public RenderScheduler::Display {
public:
    // Creates the panel's window with every control, hidden. The renders draw into picture,
    // which pictureView shows in draw3DWindow. The fields, the swatch and the texture follow
    // session's document; edits go to it.
    TControl_Panel(platform::Ui& ui, Session& session, platform::Bitmap24& picture,
                   platform::ImageControl* pictureView, platform::Window& draw3DWindow,
                   std::string programFolder);
    // Stops a running render and ends the render threads before the controls go.
    ~TControl_Panel() override;

    // The texture window, created after the panel; set before any event runs.
    TFormOfTexture* FormOfTexture = nullptr;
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
    // window's client area, and shows it in EditY2.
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
    void Plocha();
    // Esc and "Stop": ends the running render, leaving the picture drawn so far.
    void StopRender();
    // Draws the scene the fields describe without the gauge and the intermediate repaints:
    // a change of the view. While such a render runs, the newest scene waits and replaces
    // any older one waiting, so that a drag shows picture after picture instead of
    // abandoning each before it is done. A field that is no number is shown in a box
    // titled "Error"; returns false then. Nothing is drawn before a texture is loaded.
    bool RenderView();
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

    platform::Label* StaticText4 = nullptr;
    platform::EditField* EditRovX = nullptr;
    platform::Label* StaticText22 = nullptr;
    platform::EditField* EditRovY = nullptr;
    platform::Label* StaticText23 = nullptr;
    platform::EditField* EditRovZ = nullptr;
    platform::Label* StaticText10 = nullptr;
    platform::Label* StaticText14 = nullptr;
    platform::Label* StaticText1 = nullptr;
    platform::Label* StaticText5 = nullptr;
    platform::EditField* EditAlfaView = nullptr;
    platform::Label* StaticText15 = nullptr;
    platform::EditField* EditX1 = nullptr;
    platform::EditField* EditX2 = nullptr;
    platform::Label* StaticText2 = nullptr;
    platform::EditField* EditBoundR1 = nullptr;
    platform::EditField* EditBoundR2 = nullptr;
    platform::Label* StaticText6 = nullptr;
    platform::EditField* EditBetaView = nullptr;
    platform::Label* StaticText16 = nullptr;
    platform::EditField* EditY1 = nullptr;
    platform::EditField* EditY2 = nullptr;
    platform::Label* StaticText3 = nullptr;
    platform::EditField* EditBoundS1 = nullptr;
    platform::EditField* EditBoundS2 = nullptr;
    platform::Label* StaticText24 = nullptr;
    platform::EditField* EditD = nullptr;
    platform::ImageControl* BackImage = nullptr;
    platform::Button* Button1 = nullptr;
    platform::Label* StaticText7 = nullptr;
    platform::Label* StaticText8 = nullptr;
    platform::EditField* EditAlfaLight = nullptr;
    platform::Gauge* Gauge1 = nullptr;
    platform::Label* StaticText9 = nullptr;
    platform::EditField* EditBetaLight = nullptr;
    platform::Button* LoadingButton = nullptr;
    platform::Button* Start_Button = nullptr;
    platform::Button* Exit_Button = nullptr;

    // The initial folder of the texture dialog.
    std::string ProgramFolder;

    // What BackImage shows: the document's background, once one other than the start-up
    // white has been chosen.
    platform::Bitmap24 BackPicture;

    // What the last Start did; set when its render has ended.
    RenderResult LastStart;
    // What the last change of the view drew.
    RenderResult LastView;
    // Called once the newest render asked for has ended and nothing else is being drawn
    // (the render thread is idle and its records may be read), with its result.
    std::function<void(const RenderResult& result)> OnRendersDone;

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
