/*
 * Builds the control panel window and keeps its fields in step with the session both ways. The
 * constructor creates the window and controls, then listens to the session and runs Follow once.
 * Follow writes the document's texts for the selected surface, the background swatch and the
 * texture window's size, and on a texture change refreshes the texture window, clears the pictures
 * and enables Start. CommitFields gathers every field's text and the texture window's image size
 * into one session step, skipped when nothing differs; ReadScene commits, then asks the session
 * for the scene. Start and Exit reach the render scheduler set by UseRenders.
 */
#include "desktop/ControlPanel.h"

#include <utility>

#include "desktop/UnitOfTexture.h"
#include "desktop/WindowPlacement.h"
#include "core/scene/SceneConversion.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kControlFontHeight = 10;
constexpr int kLabelFontHeight = 15;
constexpr int kGaugeFontHeight = 16;

// The starting text of a field, from the kSceneFields table indexed by SceneField.
const char* Initial(SceneField field) { return kSceneFields[field].InitialText; }

}  // namespace

ControlPanel::ControlPanel(platform::Ui& ui, app::Session& session,
                               platform::Bitmap24& picture, platform::ImageControl* pictureView,
                               platform::Window& draw3DWindow, std::string programFolder)
    : ProgramFolder(std::move(programFolder)), ui_(ui), session_(session), picture_(picture),
      pictureView_(pictureView), draw3DWindow_(draw3DWindow) {
    Window = ui.CreateWindow("Control_Panel");
    Window->SetCaption("Control Panel");
    // The outer 396 by 311 less a frame of 8 across and 27 down (caption and borders).
    Window->SetClientSize(388, 284);
    PlaceOnScreen(ui, *Window, 162, 110);
    CreateControls();
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    // Runs before Application sets TexturePane, so this first pass sets the field texts and Start
    // but leaves the texture window alone.
    Follow(kDocumentChanged | kTextureChanged);
}

ControlPanel::~ControlPanel() {
    session_.Unlisten(listener_);
    // No report reaches the panel once it begins to go.
    if (renders_ != nullptr) renders_->Shutdown();
}

void ControlPanel::Follow(unsigned changes) {
    const SceneDocument& document = session_.Document();
    // The surface fields show the surface selected in the surface list.
    const std::size_t selected = session_.SelectedSurface();
    if (changes & (kDocumentChanged | kSelectionChanged)) {
        // Only the fields whose text differs, so that a field being typed in keeps its place.
        for (int field = 0; field < kSceneFieldCount; ++field) {
            const std::string& text =
                FieldText(document, static_cast<SceneField>(field), selected);
            if (FieldEdit(field)->Text() != text) FieldEdit(field)->SetText(text);
        }
        ShowBackground(document.Background);
        // The texture window takes the grid when the document's grid changes; a size the
        // user gave the window meanwhile counts when the fields are committed.
        const SurfaceDocument& surface = document.Surfaces.at(selected);
        const std::pair<int32_t, int32_t> grid{surface.GridWidth, surface.GridHeight};
        // The window is resized only when the document's grid differs from the last one shown, so
        // an unrelated change such as a new background does not undo a size the user gave the
        // window.
        if (TexturePane != nullptr && grid != shownGrid_) {
            TexturePane->Window->SetClientSize(grid.first, grid.second);
            shownGrid_ = grid;
        }
    }
    if (changes & kTextureChanged) {
        // TexturePane is null until Application sets it, so that case is skipped.
        if (TexturePane != nullptr && session_.HasTexture())
            TexturePane->SetPicture(*session_.Texture());
        // With no texture (after Undo past its load) the texture window and the view are cleared.
        if (!session_.HasTexture()) ClearPictures();
        // A Start that runs keeps its button disabled until it ends.
        StartButton->SetEnabled(session_.HasTexture() &&
                                 (renders_ == nullptr || !renders_->StartRunning()));
    }
}

void ControlPanel::ClearPictures() {
    // The texture window's picture is cleared when it has one; the view is stopped and refilled
    // only once per drawn picture, so a second call does nothing more.
    if (TexturePane != nullptr && !TexturePane->Picture.Empty()) TexturePane->ClearPicture();
    if (!pictureDrawn_) return;
    pictureDrawn_ = false;
    StopRender();
    FillEmptyView();
}

void ControlPanel::FillEmptyView() {
    picture_.Fill(kEmptyViewColour[0], kEmptyViewColour[1], kEmptyViewColour[2]);
    // The view is given the picture again so that it shows the fill.
    if (pictureView_ != nullptr) pictureView_->SetPicture(&picture_);
}

void ControlPanel::ShowBackground(Colour colour) {
    // Empty until a colour other than the start-up white is chosen, as it always was.
    if (BackPicture.Empty() && colour == Colour{}) return;
    PaintSwatch(colour);
}

void ControlPanel::PaintSwatch(Colour colour) {
    // The picture takes the swatch's own size so the colour fills it.
    const platform::Rect place = BackgroundSwatch->Geometry();
    BackPicture.SetSize(place.width, place.height);
    BackPicture.Fill(colour.Red, colour.Green, colour.Blue);
    BackgroundSwatch->SetPicture(&BackPicture);
}

void ControlPanel::CreateControls() {
    platform::Window& w = *Window;
    // These helpers give each control the panel's font: 15 high for labels, 10 for fields and
    // buttons.
    auto label = [&](const char* name, platform::Rect place, const char* caption) {
        platform::Label* control = w.AddLabel(name, place, caption);
        control->SetFont(kFontFamily, kLabelFontHeight);
        return control;
    };
    auto edit = [&](const char* name, platform::Rect place, const char* text) {
        platform::EditField* control = w.AddEdit(name, place, text);
        control->SetFont(kFontFamily, kControlFontHeight);
        return control;
    };
    auto button = [&](const char* name, platform::Rect place, const char* caption) {
        platform::Button* control = w.AddButton(name, place, caption);
        control->SetFont(kFontFamily, kControlFontHeight);
        return control;
    };

    // Rows sit 26 apart from y 7, with a title row at 85 over the three columns of view, window
    // bounds and parameter limits.
    LabelX = label("LabelX", {7, 7, 39, 20}, "x(r,s)=");
    EditExpressionX = edit("EditExpressionX", {52, 7, 319, 21}, Initial(kFieldX));
    LabelY = label("LabelY", {7, 33, 40, 20}, "y(r,s)=");
    EditExpressionY = edit("EditExpressionY", {52, 33, 319, 21}, Initial(kFieldY));
    LabelZ = label("LabelZ", {7, 59, 39, 20}, "z(r,s)=");
    EditExpressionZ = edit("EditExpressionZ", {52, 59, 319, 21}, Initial(kFieldZ));
    LabelPerspective = label("LabelPerspective", {26, 85, 76, 20}, "Perspective");
    LabelScale = label("LabelScale", {195, 85, 39, 20}, "Scale");
    LabelLimits = label("LabelLimits", {267, 85, 111, 20}, "Parameters Limits");
    LabelViewAngle = label("LabelViewAngle", {7, 104, 93, 20}, "Horizont. angle");
    EditViewAngle = edit("EditViewAngle", {98, 104, 39, 21}, Initial(kFieldAlfaView));
    LabelWindowX = label("LabelWindowX", {143, 104, 20, 20}, "x =");
    EditWindowX1 = edit("EditWindowX1", {169, 104, 40, 21}, Initial(kFieldX1));
    EditWindowX2 = edit("EditWindowX2", {215, 104, 39, 21}, Initial(kFieldX2));
    LabelR = label("LabelR", {260, 104, 18, 20}, "r =");
    EditRMin = edit("EditRMin", {286, 104, 40, 21}, Initial(kFieldRMin));
    EditRMax = edit("EditRMax", {332, 104, 39, 21}, Initial(kFieldRMax));
    LabelViewElevation = label("LabelViewElevation", {7, 130, 86, 20}, "Vertical angle");
    EditViewElevation = edit("EditViewElevation", {98, 130, 39, 21}, Initial(kFieldBetaView));
    LabelWindowY = label("LabelWindowY", {143, 130, 21, 20}, "y =");
    EditWindowY1 = edit("EditWindowY1", {169, 130, 40, 21}, Initial(kFieldY1));
    EditWindowY2 = edit("EditWindowY2", {215, 130, 39, 21}, Initial(kFieldY2));
    LabelS = label("LabelS", {260, 130, 21, 20}, "s =");
    EditSMin = edit("EditSMin", {286, 130, 40, 21}, Initial(kFieldSMin));
    EditSMax = edit("EditSMax", {332, 130, 39, 21}, Initial(kFieldSMax));
    LabelDistance = label("LabelDistance", {7, 156, 72, 20}, "Center Dist.");
    EditDistance = edit("EditDistance", {98, 156, 39, 21}, Initial(kFieldDist));
    // Left blank until ShowBackground paints it.
    BackgroundSwatch = w.AddImage("BackgroundSwatch", {168, 160, 105, 25});
    ChangeBackButton = button("ChangeBackButton", {288, 160, 81, 25}, "Change Back");
    LabelLight = label("LabelLight", {20, 182, 73, 20}, "Light Direct.");
    LabelLightAngle = label("LabelLightAngle", {7, 208, 93, 20}, "Horizont. angle");
    EditLightAngle = edit("EditLightAngle", {98, 208, 39, 21}, Initial(kFieldAlfaLight));
    // Hidden and at 0 until a render shows its progress.
    ProgressGauge = w.AddGauge("ProgressGauge", {234, 206, 137, 22});
    ProgressGauge->SetFont(kFontFamily, kGaugeFontHeight);
    ProgressGauge->SetProgress(0);
    ProgressGauge->SetVisible(false);
    LabelLightElevation = label("LabelLightElevation", {7, 234, 86, 20}, "Vertical angle");
    EditLightElevation = edit("EditLightElevation", {98, 234, 39, 21}, Initial(kFieldBetaLight));
    TextureLoadButton = button("TextureLoadButton", {146, 234, 87, 20}, "Texture Load ");
    StartButton = button("StartButton", {248, 234, 46, 20}, "Start");
    // Disabled until Follow, run right after this, finds a texture.
    StartButton->SetEnabled(false);
    ExitButton = button("ExitButton", {308, 234, 39, 20}, "Exit");

    // The tab order differs from the layout: it begins at Start, then the window bounds.
    w.SetTabOrder({StartButton, EditWindowX1, EditWindowX2, EditWindowY1, EditWindowY2, ExitButton, EditRMin,
                   EditRMax, EditSMin, EditSMax, EditExpressionX, EditViewAngle, EditViewElevation,
                   EditLightAngle, EditLightElevation, EditExpressionY, EditExpressionZ, EditDistance, TextureLoadButton,
                   ChangeBackButton});

    // Leaving any of these four fields works out the Y2 field again through SetY2.
    EditWindowX1->SetOnExit([this] { SetY2(); });
    EditWindowX2->SetOnExit([this] { SetY2(); });
    EditWindowY1->SetOnExit([this] { SetY2(); });
    EditRMin->SetOnExit([this] { SetY2(); });
    TextureLoadButton->SetOnClick([this] { LoadingOfTexture(); });
    StartButton->SetOnClick([this] { Start(); });
    ExitButton->SetOnClick([this] { Exit(); });
    ChangeBackButton->SetOnClick([this] { ChangeBack(); });
}

platform::EditField* ControlPanel::FieldEdit(int field) const {
    // Any index not named above, the light elevation field among them, gets EditLightElevation, an
    // index out of range too, with no error.
    switch (field) {
        case kFieldX: return EditExpressionX;
        case kFieldY: return EditExpressionY;
        case kFieldZ: return EditExpressionZ;
        case kFieldRMin: return EditRMin;
        case kFieldRMax: return EditRMax;
        case kFieldSMin: return EditSMin;
        case kFieldSMax: return EditSMax;
        case kFieldX1: return EditWindowX1;
        case kFieldX2: return EditWindowX2;
        case kFieldY1: return EditWindowY1;
        case kFieldY2: return EditWindowY2;
        case kFieldAlfaView: return EditViewAngle;
        case kFieldBetaView: return EditViewElevation;
        case kFieldDist: return EditDistance;
        case kFieldAlfaLight: return EditLightAngle;
        default: return EditLightElevation;
    }
}

SceneTexts ControlPanel::FieldTexts() const {
    SceneTexts texts;
    // texts holds the fields in SceneField order, matching TextsOf and SetTexts.
    for (int field = 0; field < kSceneFieldCount; ++field) texts[field] = FieldEdit(field)->Text();
    return texts;
}

void ControlPanel::CommitFields() {
    // The texts and the texture window's size (the user may have resized it) in one step.
    // The surface fields belong to the surface selected in the surface list.
    const SceneTexts texts = FieldTexts();
    const std::size_t selected = session_.SelectedSurface();
    const SurfaceDocument& surface = session_.Document().Surfaces.at(selected);
    // Without a texture window the surface's grid counts as unchanged.
    const int32_t width = TexturePane != nullptr ? TexturePane->ImageWidth() : surface.GridWidth;
    const int32_t height = TexturePane != nullptr ? TexturePane->ImageHeight() : surface.GridHeight;
    // Identical texts and size make no step, so a commit with nothing typed leaves the undo
    // history alone.
    if (texts == TextsOf(session_.Document(), selected) && width == surface.GridWidth &&
        height == surface.GridHeight)
        return;
    // Set before the edit, so the Follow it sets off sees this grid as shown and does not resize
    // the window again.
    shownGrid_ = {width, height};
    session_.Edit([&](SceneDocument& document) {
        SetTexts(document, texts, selected);
        document.Surfaces.at(selected).GridWidth = width;
        document.Surfaces.at(selected).GridHeight = height;
    });
}

Scene ControlPanel::ReadScene() {
    // The scene is read after committing, so text typed but not yet left counts.
    CommitFields();
    // With each further surface's own texture.
    return session_.RenderScene();
}

void ControlPanel::SetY2() {
    try {
        // The top comes from the bound texts and the view's client size; while a bound is no
        // number the error box shows and Y2 keeps its text.
        EditWindowY2->SetText(TopOfWindowText(FieldTexts(), draw3DWindow_.ClientWidth(),
                                        draw3DWindow_.ClientHeight()));
    } catch (const FieldError& e) {
        // The top stays as it is until the bounds it follows are numbers.
        ui_.ShowErrorBox("Error", e.what());
    }
}

void ControlPanel::LoadingOfTexture() {
    std::string path;
    // Cancelling the dialog does nothing; it opens in ProgramFolder.
    if (!ui_.RunOpenDialog(kTextureFilter, ProgramFolder, path)) return;
    LoadTextureFile(path);
}

void ControlPanel::LoadTextureFile(const std::string& path) {
    // A failed load raises the platform's error before anything here has changed; the
    // texture window and Start follow the session.
    session_.LoadTexture(path);
    // An exception from LoadTexture skips this, so the texture window shows only after a load that
    // worked.
    TexturePane->Window->Show();
}

void ControlPanel::SetFieldTexts(const SceneTexts& texts) {
    // Every field is written, even one whose text already matches, unlike Follow.
    for (int field = 0; field < kSceneFieldCount; ++field) FieldEdit(field)->SetText(texts[field]);
}

void ControlPanel::Exit() {
    // The render thread stops at its next check instead of finishing the picture.
    renders_->Stop();
    // The view is hidden before the process ends.
    draw3DWindow_.Hide();
    ui_.ExitProcess();
}

void ControlPanel::ChangeBack() {
    const Colour now = session_.Document().Background;
    platform::Rgb chosen;
    // Cancelling the colour dialog leaves the background as it is.
    if (!ui_.ChooseColour(platform::Rgb{now.Red, now.Green, now.Blue}, chosen)) return;
    // The swatch follows the document; a colour chosen again is shown again.
    const Colour colour{chosen.red, chosen.green, chosen.blue};
    if (colour == now) PaintSwatch(colour);  // the document does not change then
    session_.SetBackground(colour);
}

}  // namespace app
