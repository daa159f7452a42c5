// The Start command: reads the panel, sets up the view, the camera and the light, walks
// the surface into PatchList and paints it.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <numbers>

#include "app/ControlPanel.h"
#include "app/PainterPass.h"
#include "app/UnitOfTexture.h"
#include "platform/Error.h"

namespace app {

namespace {

constexpr const char* kErrorCaption = "Error";
constexpr const char* kTextEqualBoundsR = "The lower and upper limits of r must differ";
constexpr const char* kTextEqualBoundsS = "The lower and upper limits of s must differ";

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Degrees to radians as degrees x pi x (1/180), in extended precision.
double Radians(double degrees) {
    return platform::ToDouble(static_cast<long double>(degrees) * std::numbers::pi_v<long double> *
                              (1.0L / 180.0L));
}

}  // namespace

void TControl_Panel::ShowStartError(const char* text) {
    LastStart.ErrorText = text;
    ui_.ShowErrorBox(kErrorCaption, text);
}

void TControl_Panel::Plocha() {
    LastStart = StartStatistics{};
    graph3d::TDraw3D& view = draw3D_;
    bool walkBegun = false;
    try {
        const auto walkStart = std::chrono::steady_clock::now();
        ReadParameters();
        draw3DWindow_.Show();
        view.SetWindow(view.WinX1, view.WinX2, view.WinY1, view.WinY2);
        view.SetView(view.Eye, view.AlfaView, view.BetaView, view.CenterDist);

        view.AlfaLight = Radians(view.AlfaLight);
        view.BetaLight = Radians(view.BetaLight);
        const long double alfa = view.AlfaLight;
        const long double beta = view.BetaLight;
        view.LightDir.x = platform::ToDouble(std::cos(alfa) * std::cos(beta));
        view.LightDir.y = platform::ToDouble(std::sin(alfa) * std::cos(beta));
        view.LightDir.z = platform::ToDouble(std::sin(beta));

        Gauge1->SetVisible(true);
        view.FillImage(BackColour.red, BackColour.green, BackColour.blue);

        const int32_t width = FormOfTexture->ImageWidth();
        const int32_t height = FormOfTexture->ImageHeight();
        view.ParamR.Step = GridStep(view.ParamR.Min, view.ParamR.Max, width);
        view.ParamS.Step = GridStep(view.ParamS.Min, view.ParamS.Max, height);
        // With a step of 0 the positions never move and the walk would not end.
        if (view.ParamR.Min == view.ParamR.Max) return ShowStartError(kTextEqualBoundsR);
        if (view.ParamS.Min == view.ParamS.Max) return ShowStartError(kTextEqualBoundsS);

        // N only scales the gauge; a window too large for 32 bits wraps instead of being
        // undefined, and the walk stops long before such a grid anyway.
        const int32_t cellTarget = static_cast<int32_t>(static_cast<uint32_t>(width) *
                                                        static_cast<uint32_t>(height));
        PatchCount = 1;
        walkBegun = true;

        graph3d::ErrorText error;
        graph3d::CompileExpression(ExprX, programs_.X, error);
        if (!error.Empty()) return ShowStartError(error.CStr());
        graph3d::CompileExpression(ExprY, programs_.Y, error);
        if (!error.Empty()) return ShowStartError(error.CStr());
        graph3d::CompileExpression(ExprZ, programs_.Z, error);
        if (!error.Empty()) return ShowStartError(error.CStr());

        WalkInput input;
        input.Programs = &programs_;
        input.Texture = &FormOfTexture->Picture;
        input.Width = width;
        input.Height = height;
        input.CellTarget = cellTarget;
        input.Progress = Gauge1;
        const char* walkError = WalkSurface(view, input, error);
        LastStart.Records = PatchCount - 1;
        LastStart.WalkMs = MillisecondsSince(walkStart);
        if (walkError != nullptr) return ShowStartError(walkError);

        Gauge1->SetProgress(100);
        Gauge1->SetVisible(false);
        const auto sortStart = std::chrono::steady_clock::now();
        SortPatches(1, PatchCount - 1);
        LastStart.SortMs = MillisecondsSince(sortStart);

        const auto paintStart = std::chrono::steady_clock::now();
        PaintCounts counts;
        try {
            PaintPatches(view, PatchCount - 1, counts, PaintRepaints);
        } catch (...) {
            LastStart.Triangles = counts.Triangles;
            LastStart.Repaints = counts.Repaints;
            throw;
        }
        LastStart.Triangles = counts.Triangles;
        LastStart.Repaints = counts.Repaints;
        LastStart.PaintMs = MillisecondsSince(paintStart);
        LastStart.Finished = true;
    } catch (const std::exception& e) {
        // Recorded for the statistics; the Ui's handler shows it under the application's
        // title.
        if (walkBegun) LastStart.Records = PatchCount - 1;
        LastStart.ErrorText = e.what();
        throw;
    }
}

}  // namespace app
