#include "app/Tessellation.h"

#include "app/WalkSteps.h"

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

const char* WalkSurfaceOneThread(TDraw3D& view, const WalkInput& input,
                                 graph3d::ErrorText& error) {
    return walk::WalkSurfaceWith(view, input, error, walk::EvaluateCompiled{input.Programs});
}

}  // namespace app
