#include "desktop/ControlPanel.h"

#include <utility>

#include "desktop/UnitOfTexture.h"
#include "core/scene/SceneConversion.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kControlFontHeight = 10;
constexpr int kLabelFontHeight = 15;
constexpr int kGaugeFontHeight = 16;

const char* Initial(SceneField field) { return kSceneFields[field].InitialText; }

}  // namespace

TControl_Panel::TControl_Panel(platform::Ui& ui, app::Session& session,
                               platform::Bitmap24& picture, platform::ImageControl* pictureView,
                               platform::Window& draw3DWindow, std::string programFolder)
    : ProgramFolder(std::move(programFolder)), ui_(ui), session_(session), picture_(picture),
      pictureView_(pictureView), draw3DWindow_(draw3DWindow) {
    Window = ui.CreateWindow("Control_Panel");
    Window->SetCaption("Control Panel");
    Window->Move(162, 110);
    // The outer 396 by 311 less a frame of 8 across and 27 down (caption and borders).
    Window->SetClientSize(388, 284);
    CreateControls();
    listener_ = session_.Listen([this](unsigned changes) { Follow(changes); });
    Follow(kDocumentChanged | kTextureChanged);
}

TControl_Panel::~TControl_Panel() {
    session_.Unlisten(listener_);
    // No report reaches the panel once it begins to go.
    if (renders_ != nullptr) renders_->Shutdown();
}

void TControl_Panel::Follow(unsigned changes) {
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
        if (FormOfTexture != nullptr && grid != shownGrid_) {
            FormOfTexture->Window->SetClientSize(grid.first, grid.second);
            shownGrid_ = grid;
        }
    }
    if (changes & kTextureChanged) {
        if (FormOfTexture != nullptr && session_.HasTexture())
            FormOfTexture->SetPicture(*session_.Texture());
        if (!session_.HasTexture()) ClearPictures();
        // A Start that runs keeps its button disabled until it ends.
        Start_Button->SetEnabled(session_.HasTexture() &&
                                 (renders_ == nullptr || !renders_->StartRunning()));
    }
}

void TControl_Panel::ClearPictures() {
    if (FormOfTexture != nullptr && !FormOfTexture->Picture.Empty()) FormOfTexture->ClearPicture();
    if (!pictureDrawn_) return;
    pictureDrawn_ = false;
    StopRender();
    FillEmptyView();
}

void TControl_Panel::FillEmptyView() {
    picture_.Fill(kEmptyViewColour[0], kEmptyViewColour[1], kEmptyViewColour[2]);
    if (pictureView_ != nullptr) pictureView_->SetPicture(&picture_);
}

void TControl_Panel::ShowBackground(Colour colour) {
    // Empty until a colour other than the start-up white is chosen, as it always was.
    if (BackPicture.Empty() && colour == Colour{}) return;
    PaintSwatch(colour);
}

void TControl_Panel::PaintSwatch(Colour colour) {
    const platform::Rect place = BackImage->Geometry();
    BackPicture.SetSize(place.width, place.height);
    BackPicture.Fill(colour.Red, colour.Green, colour.Blue);
    BackImage->SetPicture(&BackPicture);
}

void TControl_Panel::CreateControls() {
    platform::Window& w = *Window;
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

    StaticText4 = label("StaticText4", {7, 7, 39, 20}, "x(r,s)=");
    EditRovX = edit("EditRovX", {52, 7, 319, 21}, Initial(kFieldX));
    StaticText22 = label("StaticText22", {7, 33, 40, 20}, "y(r,s)=");
    EditRovY = edit("EditRovY", {52, 33, 319, 21}, Initial(kFieldY));
    StaticText23 = label("StaticText23", {7, 59, 39, 20}, "z(r,s)=");
    EditRovZ = edit("EditRovZ", {52, 59, 319, 21}, Initial(kFieldZ));
    StaticText10 = label("StaticText10", {26, 85, 76, 20}, "Perspective");
    StaticText14 = label("StaticText14", {195, 85, 39, 20}, "Scale");
    StaticText1 = label("StaticText1", {267, 85, 111, 20}, "Parameters Limits");
    StaticText5 = label("StaticText5", {7, 104, 93, 20}, "Horizont. angle");
    EditAlfaView = edit("EditAlfaView", {98, 104, 39, 21}, Initial(kFieldAlfaView));
    StaticText15 = label("StaticText15", {143, 104, 20, 20}, "x =");
    EditX1 = edit("EditX1", {169, 104, 40, 21}, Initial(kFieldX1));
    EditX2 = edit("EditX2", {215, 104, 39, 21}, Initial(kFieldX2));
    StaticText2 = label("StaticText2", {260, 104, 18, 20}, "r =");
    EditBoundR1 = edit("EditBoundR1", {286, 104, 40, 21}, Initial(kFieldRMin));
    EditBoundR2 = edit("EditBoundR2", {332, 104, 39, 21}, Initial(kFieldRMax));
    StaticText6 = label("StaticText6", {7, 130, 86, 20}, "Vertical angle");
    EditBetaView = edit("EditBetaView", {98, 130, 39, 21}, Initial(kFieldBetaView));
    StaticText16 = label("StaticText16", {143, 130, 21, 20}, "y =");
    EditY1 = edit("EditY1", {169, 130, 40, 21}, Initial(kFieldY1));
    EditY2 = edit("EditY2", {215, 130, 39, 21}, Initial(kFieldY2));
    StaticText3 = label("StaticText3", {260, 130, 21, 20}, "s =");
    EditBoundS1 = edit("EditBoundS1", {286, 130, 40, 21}, Initial(kFieldSMin));
    EditBoundS2 = edit("EditBoundS2", {332, 130, 39, 21}, Initial(kFieldSMax));
    StaticText24 = label("StaticText24", {7, 156, 72, 20}, "Center Dist.");
    EditD = edit("EditD", {98, 156, 39, 21}, Initial(kFieldDist));
    BackImage = w.AddImage("BackImage", {168, 160, 105, 25});
    Button1 = button("Button1", {288, 160, 81, 25}, "Change Back");
    StaticText7 = label("StaticText7", {20, 182, 73, 20}, "Light Direct.");
    StaticText8 = label("StaticText8", {7, 208, 93, 20}, "Horizont. angle");
    EditAlfaLight = edit("EditAlfaLight", {98, 208, 39, 21}, Initial(kFieldAlfaLight));
    Gauge1 = w.AddGauge("Gauge1", {234, 206, 137, 22});
    Gauge1->SetFont(kFontFamily, kGaugeFontHeight);
    Gauge1->SetProgress(0);
    Gauge1->SetVisible(false);
    StaticText9 = label("StaticText9", {7, 234, 86, 20}, "Vertical angle");
    EditBetaLight = edit("EditBetaLight", {98, 234, 39, 21}, Initial(kFieldBetaLight));
    LoadingButton = button("LoadingButton", {146, 234, 87, 20}, "Texture Load ");
    Start_Button = button("Start_Button", {248, 234, 46, 20}, "Start");
    Start_Button->SetEnabled(false);
    Exit_Button = button("Exit_Button", {308, 234, 39, 20}, "Exit");

    w.SetTabOrder({Start_Button, EditX1, EditX2, EditY1, EditY2, Exit_Button, EditBoundR1,
                   EditBoundR2, EditBoundS1, EditBoundS2, EditRovX, EditAlfaView, EditBetaView,
                   EditAlfaLight, EditBetaLight, EditRovY, EditRovZ, EditD, LoadingButton,
                   Button1});

    EditX1->SetOnExit([this] { SetY2(); });
    EditX2->SetOnExit([this] { SetY2(); });
    EditY1->SetOnExit([this] { SetY2(); });
    EditBoundR1->SetOnExit([this] { SetY2(); });
    LoadingButton->SetOnClick([this] { LoadingOfTexture(); });
    Start_Button->SetOnClick([this] { Plocha(); });
    Exit_Button->SetOnClick([this] { Exit(); });
    Button1->SetOnClick([this] { ChangeBack(); });
}

platform::EditField* TControl_Panel::FieldEdit(int field) const {
    switch (field) {
        case kFieldX: return EditRovX;
        case kFieldY: return EditRovY;
        case kFieldZ: return EditRovZ;
        case kFieldRMin: return EditBoundR1;
        case kFieldRMax: return EditBoundR2;
        case kFieldSMin: return EditBoundS1;
        case kFieldSMax: return EditBoundS2;
        case kFieldX1: return EditX1;
        case kFieldX2: return EditX2;
        case kFieldY1: return EditY1;
        case kFieldY2: return EditY2;
        case kFieldAlfaView: return EditAlfaView;
        case kFieldBetaView: return EditBetaView;
        case kFieldDist: return EditD;
        case kFieldAlfaLight: return EditAlfaLight;
        default: return EditBetaLight;
    }
}

SceneTexts TControl_Panel::FieldTexts() const {
    SceneTexts texts;
    for (int field = 0; field < kSceneFieldCount; ++field) texts[field] = FieldEdit(field)->Text();
    return texts;
}

void TControl_Panel::CommitFields() {
    // The texts and the texture window's size (the user may have resized it) in one step.
    // The surface fields belong to the surface selected in the surface list.
    const SceneTexts texts = FieldTexts();
    const std::size_t selected = session_.SelectedSurface();
    const SurfaceDocument& surface = session_.Document().Surfaces.at(selected);
    const int32_t width = FormOfTexture != nullptr ? FormOfTexture->ImageWidth() : surface.GridWidth;
    const int32_t height = FormOfTexture != nullptr ? FormOfTexture->ImageHeight() : surface.GridHeight;
    if (texts == TextsOf(session_.Document(), selected) && width == surface.GridWidth &&
        height == surface.GridHeight)
        return;
    shownGrid_ = {width, height};
    session_.Edit([&](SceneDocument& document) {
        SetTexts(document, texts, selected);
        document.Surfaces.at(selected).GridWidth = width;
        document.Surfaces.at(selected).GridHeight = height;
    });
}

Scene TControl_Panel::ReadScene() {
    CommitFields();
    // With each further surface's own texture.
    return session_.RenderScene();
}

void TControl_Panel::SetY2() {
    try {
        EditY2->SetText(TopOfWindowText(FieldTexts(), draw3DWindow_.ClientWidth(),
                                        draw3DWindow_.ClientHeight()));
    } catch (const FieldError& e) {
        // The top stays as it is until the bounds it follows are numbers.
        ui_.ShowErrorBox("Error", e.what());
    }
}

void TControl_Panel::LoadingOfTexture() {
    std::string path;
    if (!ui_.RunOpenDialog(kTextureFilter, ProgramFolder, path)) return;
    LoadTextureFile(path);
}

void TControl_Panel::LoadTextureFile(const std::string& path) {
    // A failed load raises the platform's error before anything here has changed; the
    // texture window and Start follow the session.
    session_.LoadTexture(path);
    FormOfTexture->Window->Show();
}

void TControl_Panel::SetFieldTexts(const SceneTexts& texts) {
    for (int field = 0; field < kSceneFieldCount; ++field) FieldEdit(field)->SetText(texts[field]);
}

void TControl_Panel::Exit() {
    // The render thread stops at its next check instead of finishing the picture.
    renders_->Stop();
    draw3DWindow_.Hide();
    ui_.ExitProcess();
}

void TControl_Panel::ChangeBack() {
    const Colour now = session_.Document().Background;
    platform::Rgb chosen;
    if (!ui_.ChooseColour(platform::Rgb{now.Red, now.Green, now.Blue}, chosen)) return;
    // The swatch follows the document; a colour chosen again is shown again.
    const Colour colour{chosen.red, chosen.green, chosen.blue};
    if (colour == now) PaintSwatch(colour);  // the document does not change then
    session_.SetBackground(colour);
}

}  // namespace app
