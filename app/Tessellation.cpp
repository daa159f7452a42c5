#include "app/Tessellation.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/Ui.h"

namespace app {

using graph3d::Point3;
using graph3d::TDraw3D;

SurfacePatch PatchList[MaxPatches + 1];
int32_t PatchCount = 1;
int32_t TexelColumn = 0;
int32_t TexelRow = 0;

const char* const kTextTooManyCells =
    "The texture window is too large: the surface would need more than 432000 cells";

TexelColour GetTexel(const platform::Bitmap24& picture, int32_t x, int32_t y) {
    const uint8_t* row = picture.ScanLine(y);
    // The row access checks y; the column is checked here so that a picture narrower than
    // the texture window fails the same way instead of reading past the row.
    if (x < 0 || x >= picture.Width()) [[unlikely]] platform::Bitmap24::RaiseScanLineError();
    const uint8_t* pixel = row + 3 * static_cast<size_t>(x);
    return TexelColour{pixel[2], pixel[1], pixel[0]};
}

float ShadeFactor(Point3 A, Point3 B, Point3 C, Point3 lightDir) {
    Point3 u;
    Point3 v;
    TDraw3D::VecSub(B, A, u);  // A - B
    TDraw3D::VecSub(B, C, v);  // C - B
    Point3 normal;
    TDraw3D::Cross(u, v, normal);
    double cosine = TDraw3D::CosAngle(normal, lightDir);
    if (cosine > 0) cosine = 0;
    return static_cast<float>(-cosine);
}

float DepthKeyOf(Point3 eye, Point3 p0) {
    const long double x = static_cast<long double>(eye.x) + p0.x;
    const long double y = static_cast<long double>(eye.y) + p0.y;
    const long double z = static_cast<long double>(eye.z) + p0.z;
    const float key = static_cast<float>(x * x + y * y + z * z);
    // Storing a value beyond the float range is an overflow, as every other narrowing.
    if (!std::isfinite(key)) [[unlikely]] platform::RaiseOverflow();
    return key;
}

double GridStep(double min, double max, int32_t cells) {
    const long double span = static_cast<long double>(max) - min;
    return platform::ToDouble(platform::Divide(span, static_cast<long double>(cells) - 1.0L));
}

namespace {

// The positions move by these sums alone, each formed in extended precision and stored
// as a 64-bit float, so that rounding accumulates the same way on every run.
inline void MoveBy(double& position, double step) {
    position = platform::ToDouble(static_cast<long double>(position) + step);
}
inline void MoveBack(double& position, double step) {
    position = platform::ToDouble(static_cast<long double>(position) - step);
}
inline void MoveTwiceForward(double& position, double step) {
    position = platform::ToDouble(2.0L * step + position);
}

// Evaluates x, y and z at the present ParamR.Value and ParamS.Value. False as soon as one
// of the three leaves an error text.
inline bool EvaluatePoint(const SurfacePrograms& programs, const TDraw3D& view,
                          graph3d::ErrorText& error, Point3& point) {
    point.x = graph3d::EvaluateExpression(programs.X, view, error);
    if (!error.Empty()) return false;
    point.y = graph3d::EvaluateExpression(programs.Y, view, error);
    if (!error.Empty()) return false;
    point.z = graph3d::EvaluateExpression(programs.Z, view, error);
    return error.Empty();
}

}  // namespace

const char* WalkSurface(TDraw3D& view, const WalkInput& input, graph3d::ErrorText& error) {
    const SurfacePrograms& programs = *input.Programs;
    const platform::Bitmap24& texture = *input.Texture;
    graph3d::ParamRange& r = view.ParamR;
    graph3d::ParamRange& s = view.ParamS;
    const double dr = r.Step;
    const double ds = s.Step;

    r.Value = r.Min;
    TexelColumn = 0;
    do {
        s.Value = s.Min;
        TexelRow = 0;
        do {
            // A grid that does not end within PatchList stops here, before the write.
            if (PatchCount > MaxPatches) return kTextTooManyCells;
            SurfacePatch& patch = PatchList[PatchCount];

            if (!EvaluatePoint(programs, view, error, patch.P0)) return error.CStr();
            patch.Texel0 = GetTexel(texture, TexelColumn, TexelRow);

            MoveBack(r.Value, dr);
            if (!EvaluatePoint(programs, view, error, view.AuxA)) return error.CStr();
            MoveBy(r.Value, dr);

            MoveBack(s.Value, ds);
            if (!EvaluatePoint(programs, view, error, view.AuxB)) return error.CStr();
            patch.Shade0 = ShadeFactor(view.AuxA, patch.P0, view.AuxB, view.LightDir);

            MoveTwiceForward(s.Value, ds);
            if (!EvaluatePoint(programs, view, error, patch.P1)) return error.CStr();
            patch.Texel1 = GetTexel(texture, TexelColumn, TexelRow + 1);

            MoveBack(r.Value, dr);
            if (!EvaluatePoint(programs, view, error, view.AuxA)) return error.CStr();
            patch.Shade1 = ShadeFactor(view.AuxA, patch.P1, patch.P0, view.LightDir);

            MoveTwiceForward(r.Value, dr);
            if (!EvaluatePoint(programs, view, error, patch.P2)) return error.CStr();
            patch.Texel2 = GetTexel(texture, TexelColumn + 1, TexelRow + 1);

            MoveBack(s.Value, ds);
            if (!EvaluatePoint(programs, view, error, patch.P3)) return error.CStr();
            patch.Texel3 = GetTexel(texture, TexelColumn + 1, TexelRow);
            patch.Shade2 = ShadeFactor(patch.P1, patch.P2, patch.P3, view.LightDir);

            MoveBack(s.Value, ds);
            if (!EvaluatePoint(programs, view, error, view.AuxA)) return error.CStr();
            patch.Shade3 = ShadeFactor(patch.P0, patch.P3, view.AuxA, view.LightDir);

            MoveTwiceForward(s.Value, ds);
            patch.DepthKey = DepthKeyOf(view.Eye, patch.P0);

            ++PatchCount;
            // Percentage of N, truncated; the gauge shows values above 100 as 100.
            const double share = platform::Divide(static_cast<double>(PatchCount * 100),
                                                  static_cast<double>(input.CellTarget));
            if (input.Progress != nullptr)
                input.Progress->SetProgress(static_cast<int32_t>(std::trunc(share)));

            ++TexelRow;
            MoveBack(r.Value, dr);
            if (TexelRow >= input.Height - 1) TexelRow = 0;
        } while (static_cast<long double>(s.Max) + ds >= s.Value);

        MoveBy(r.Value, dr);
        TexelRow = 0;
        ++TexelColumn;
        if (TexelColumn >= input.Width - 1) TexelColumn = 0;
    } while (static_cast<long double>(r.Max) + dr >= r.Value);
    return nullptr;
}

}  // namespace app
