/*
 * Builds the control panel window with its labels, numeric and formula fields, gauge and buttons,
 * and wires their events to the handlers below. ReadParameters and SetY2 move field values into
 * draw3D_ viewed as its ViewState, and the formula texts go to ExprX, ExprY and ExprZ. SetY2 keeps
 * the y range in step with the drawing window's shape. Start is created disabled and enabled by
 * LoadingOfTexture, and ChangeBack paints the chosen colour into the swatch.
 */
#include "app/ControlPanel.h"

#include <utility>

#include "app/UnitOfTexture.h"
#include "platform/Error.h"
#include "platform/NumberText.h"
#include "platform/Picture.h"

namespace app {

namespace {

// Labels use height 15, edit fields and buttons 10, and the gauge 16, all in this one family.
constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kControlFontHeight = 10;
constexpr int kLabelFontHeight = 15;
constexpr int kGaugeFontHeight = 16;

// A numeric field as the panel reads it: a malformed text gives the conversion's value
// without a message.
double ReadNumber(const platform::EditField* field) {
    int errorPos = 0;
    return platform::TextToNumber(field->Text(), errorPos);
}

}  // namespace

TControl_Panel::TControl_Panel(platform::Ui& ui, graph3d::TDraw3D& draw3D,
                               platform::Window& draw3DWindow, std::string programFolder)
    : ProgramFolder(std::move(programFolder)), ui_(ui), draw3D_(draw3D),
      draw3DWindow_(draw3DWindow) {
    Window = ui.CreateWindow("Control_Panel");
    Window->SetCaption("Control Panel");
    Window->Move(162, 110);
    // The outer 396 by 311 less a frame of 8 across and 27 down (caption and borders).
    Window->SetClientSize(388, 284);
    // The position and client size are set before CreateControls, and every control rectangle fits
    // inside the 388 by 284 client area.
    CreateControls();
}

void TControl_Panel::CreateControls() {
    platform::Window& w = *Window;
    // Each helper adds a control by name, rectangle and text, then gives it the panel's font at
    // its kind's height and returns the pointer kept in the matching member.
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

    // Rectangles are left, top, width, height in client pixels, as ChangeBack's use of width and
    // height shows.
    StaticText4 = label("StaticText4", {7, 7, 39, 20}, "x(r,s)=");
    // The default formulas trace a torus, a tube of radius 2 about a circle of radius 4.
    EditRovX = edit("EditRovX", {52, 7, 319, 21}, "sin(r)*(4+2*cos(s))");
    StaticText22 = label("StaticText22", {7, 33, 40, 20}, "y(r,s)=");
    EditRovY = edit("EditRovY", {52, 33, 319, 21}, "cos(r)*(4+2*cos(s))");
    StaticText23 = label("StaticText23", {7, 59, 39, 20}, "z(r,s)=");
    EditRovZ = edit("EditRovZ", {52, 59, 319, 21}, "2*sin(s)");
    StaticText10 = label("StaticText10", {26, 85, 76, 20}, "Perspective");
    StaticText14 = label("StaticText14", {195, 85, 39, 20}, "Scale");
    StaticText1 = label("StaticText1", {267, 85, 111, 20}, "Parameters Limits");
    StaticText5 = label("StaticText5", {7, 104, 93, 20}, "Horizont. angle");
    EditAlfaView = edit("EditAlfaView", {98, 104, 39, 21}, "60");
    StaticText15 = label("StaticText15", {143, 104, 20, 20}, "x =");
    EditX1 = edit("EditX1", {169, 104, 40, 21}, "-8");
    EditX2 = edit("EditX2", {215, 104, 39, 21}, "8");
    StaticText2 = label("StaticText2", {260, 104, 18, 20}, "r =");
    EditBoundR1 = edit("EditBoundR1", {286, 104, 40, 21}, "-3.14");
    EditBoundR2 = edit("EditBoundR2", {332, 104, 39, 21}, "3.14");
    StaticText6 = label("StaticText6", {7, 130, 86, 20}, "Vertical angle");
    EditBetaView = edit("EditBetaView", {98, 130, 39, 21}, "30");
    StaticText16 = label("StaticText16", {143, 130, 21, 20}, "y =");
    EditY1 = edit("EditY1", {169, 130, 40, 21}, "-10");
    // This default is replaced by SetY2 as soon as X1, X2, Y1 or BoundR1 is left.
    EditY2 = edit("EditY2", {215, 130, 39, 21}, "6");
    StaticText3 = label("StaticText3", {260, 130, 21, 20}, "s =");
    EditBoundS1 = edit("EditBoundS1", {286, 130, 40, 21}, "-3.14");
    EditBoundS2 = edit("EditBoundS2", {332, 130, 39, 21}, "3.14");
    StaticText24 = label("StaticText24", {7, 156, 72, 20}, "Center Dist.");
    EditD = edit("EditD", {98, 156, 39, 21}, "10");
    BackImage = w.AddImage("BackImage", {168, 160, 105, 25});
    Button1 = button("Button1", {288, 160, 81, 25}, "Change Back");
    StaticText7 = label("StaticText7", {20, 182, 73, 20}, "Light Direct.");
    StaticText8 = label("StaticText8", {7, 208, 93, 20}, "Horizont. angle");
    EditAlfaLight = edit("EditAlfaLight", {98, 208, 39, 21}, "30");
    // The gauge starts hidden at zero, and nothing here shows it again.
    Gauge1 = w.AddGauge("Gauge1", {234, 206, 137, 22});
    Gauge1->SetFont(kFontFamily, kGaugeFontHeight);
    Gauge1->SetProgress(0);
    Gauge1->SetVisible(false);
    StaticText9 = label("StaticText9", {7, 234, 86, 20}, "Vertical angle");
    EditBetaLight = edit("EditBetaLight", {98, 234, 39, 21}, "30");
    LoadingButton = button("LoadingButton", {146, 234, 87, 20}, "Texture Load ");
    Start_Button = button("Start_Button", {248, 234, 46, 20}, "Start");
    // Disabled so the Start button cannot be pressed until a picture has loaded.
    Start_Button->SetEnabled(false);
    Exit_Button = button("Exit_Button", {308, 234, 39, 20}, "Exit");

    // The tab order is given explicitly, differs from the creation order and begins at Start.
    w.SetTabOrder({Start_Button, EditX1, EditX2, EditY1, EditY2, Exit_Button, EditBoundR1,
                   EditBoundR2, EditBoundS1, EditBoundS2, EditRovX, EditAlfaView, EditBetaView,
                   EditAlfaLight, EditBetaLight, EditRovY, EditRovZ, EditD, LoadingButton,
                   Button1});

    // Leaving any of these four fields recomputes Y2 from the current window and fields.
    EditX1->SetOnExit([this] { SetY2(); });
    EditX2->SetOnExit([this] { SetY2(); });
    EditY1->SetOnExit([this] { SetY2(); });
    EditBoundR1->SetOnExit([this] { SetY2(); });
    LoadingButton->SetOnClick([this] { LoadingOfTexture(); });
    Start_Button->SetOnClick([this] { Plocha(); });
    Exit_Button->SetOnClick([this] { Exit(); });
    Button1->SetOnClick([this] { ChangeBack(); });
}

// Every field is read afresh; a malformed number silently becomes whatever TextToNumber returns,
// and the formula texts are copied unparsed.
void TControl_Panel::ReadParameters() {
    graph3d::ViewState& state = draw3D_;
    state.WinX1 = ReadNumber(EditX1);
    state.WinX2 = ReadNumber(EditX2);
    state.WinY1 = ReadNumber(EditY1);
    state.WinY2 = ReadNumber(EditY2);
    state.ParamR.Min = ReadNumber(EditBoundR1);
    state.ParamR.Max = ReadNumber(EditBoundR2);
    state.ParamS.Min = ReadNumber(EditBoundS1);
    state.ParamS.Max = ReadNumber(EditBoundS2);
    state.AlfaView = ReadNumber(EditAlfaView);
    state.BetaView = ReadNumber(EditBetaView);
    state.CenterDist = ReadNumber(EditD);
    ExprX = EditRovX->Text();
    ExprY = EditRovY->Text();
    ExprZ = EditRovZ->Text();
    state.AlfaLight = ReadNumber(EditAlfaLight);
    state.BetaLight = ReadNumber(EditBetaLight);
}

void TControl_Panel::SetY2() {
    graph3d::ViewState& state = draw3D_;
    // The window's shape fixes the y span: with a 400 by 300 client area, X1 -8, X2 8 and Y1 -10,
    // the span is 16 and Y2 = -10 + 300*16/400 = 2.
    const long double width = draw3DWindow_.ClientWidth();
    const long double height = draw3DWindow_.ClientHeight();
    state.WinX1 = ReadNumber(EditX1);
    state.WinX2 = ReadNumber(EditX2);
    state.WinY1 = ReadNumber(EditY1);
    // Product, quotient and sum in extended precision, rounded once.
    const long double span = static_cast<long double>(state.WinX2) - state.WinX1;
    state.WinY2 = platform::ToDouble(state.WinY1 + platform::Divide(height * span, width));
    EditY2->SetText(platform::NumberToText(state.WinY2));
}

void TControl_Panel::LoadingOfTexture() {
    std::string path;
    // A cancelled dialog leaves the texture and Start's state as they were.
    if (!ui_.RunOpenDialog(kTextureFilter, ProgramFolder, path)) return;
    // A failed load raises the platform's error before anything here has changed.
    platform::Bitmap24 picture = platform::LoadPicture(path);
    // FormOfTexture must already be set; it takes the picture before its window is shown, and only
    // then is Start enabled.
    FormOfTexture->SetPicture(std::move(picture));
    FormOfTexture->Window->Show();
    Start_Button->SetEnabled(true);
}

void TControl_Panel::Exit() {
    draw3DWindow_.Hide();
    ui_.ExitProcess();
}

void TControl_Panel::ChangeBack() {
    platform::Rgb chosen;
    // The dialog starts from the current BackColour, and on cancel nothing changes.
    if (!ui_.ChooseColour(BackColour, chosen)) return;
    BackColour = chosen;
    const platform::Rect place = BackImage->Geometry();
    // BackPicture is resized to the swatch each time, so one solid fill covers the whole image.
    BackPicture.SetSize(place.width, place.height);
    BackPicture.Fill(chosen.red, chosen.green, chosen.blue);
    BackImage->SetPicture(&BackPicture);
}

}  // namespace app
