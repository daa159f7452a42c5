// The walk's arithmetic (texels, shades, depth keys, grid steps) and the one-thread walk.
#include "app/pipeline/Walk.h"

#include <cmath>

#include "app/pipeline/WalkCell.h"
#include "platform/base/Error.h"

namespace app {

using graph3d::Point3;

// Returns by value what ReadTexel fills.
TexelColour GetTexel(const platform::Bitmap24& picture, int32_t x, int32_t y) {
    TexelColour texel;
    ReadTexel(picture, x, y, texel);
    return texel;
}

float ShadeFactor(Point3 A, Point3 B, Point3 C, Point3 lightDir, bool bothSides) {
    return walk::ShadeOfCosine(graph3d::CosAngle(walk::NormalAt(A, B, C), lightDir), bothSides);
}

// Works out the light's length once, so each patch's ShadeFactor can skip the norm. When Norm
// raises FloatError, the light is still returned with LengthKnown false, and every later
// ShadeFactor uses the two-argument CosAngle instead.
ShadeLight ShadeLightOf(Point3 lightDir, bool bothSides) {
    ShadeLight light;
    light.Direction = lightDir;
    light.BothSides = bothSides;
    try {
        light.Length = graph3d::Norm(lightDir);
        light.LengthKnown = true;
    } catch (const platform::FloatError&) {
        light.LengthKnown = false;
    }
    return light;
}

float ShadeFactor(Point3 A, Point3 B, Point3 C, const ShadeLight& light) {
    const Point3 normal = walk::NormalAt(A, B, C);
    const double cosine = light.LengthKnown
                              ? graph3d::CosAngle(normal, light.Direction, light.Length)
                              : graph3d::CosAngle(normal, light.Direction);
    return walk::ShadeOfCosine(cosine, light.BothSides);
}

// Squared length of eye + p0, summed and squared in extended precision and rounded once to float.
// With eye (0, 0, 10) and p0 (0, 0, -4) the key is 36. A sum beyond the float range raises an
// overflow.
float DepthKeyOf(Point3 eye, Point3 p0) {
    const long double x = static_cast<long double>(eye.x) + p0.x;
    const long double y = static_cast<long double>(eye.y) + p0.y;
    const long double z = static_cast<long double>(eye.z) + p0.z;
    const float key = static_cast<float>(x * x + y * y + z * z);
    // Storing a value beyond the float range is an overflow, as every other narrowing.
    if (!std::isfinite(key)) [[unlikely]] platform::RaiseOverflow();
    return key;
}

// The span over cells - 1 intervals, so the first and last grid positions fall on min and max.
// With -3.14 to 3.14 and 461 cells, the step is 6.28 / 460, about 0.013652. Equal bounds give a
// step of 0, which Render refuses beforehand.
double GridStep(double min, double max, int32_t cells) {
    const long double span = static_cast<long double>(max) - min;
    return platform::ToDouble(platform::Divide(span, static_cast<long double>(cells) - 1.0L));
}

// Replays only the cursor's moves, evaluating nothing. The starting cell is counted before the
// first move, and the count stops at limit + 1 as soon as it passes limit. A platform::Error from
// a move gives -1.
int64_t CountGridCells(const ParamRange& r, const ParamRange& s, int32_t width, int32_t height,
                       int64_t limit) {
    WalkInput input;
    input.R = r;
    input.S = s;
    walk::Cursor cursor{r.Min, s.Min, 0, 0};
    int64_t cells = 0;
    try {
        do {
            if (++cells > limit) return cells;
            walk::MoveOverCell(input, cursor);
        } while (walk::AdvanceAfterCell(r, s, width, height, cursor));
    } catch (const platform::Error&) {
        return -1;
    }
    return cells;
}

// For callers that do not want the count of skipped cells.
const char* WalkSurfaceOneThread(const WalkInput& input, SurfaceMesh& mesh,
                                 graph3d::ErrorText& error) {
    int32_t skipped = 0;
    return WalkSurfaceOneThread(input, mesh, error, skipped);
}

// Each WalkOneCell call completes one cell. Next goes on, Ended returns nullptr for a finished
// walk, and Failed returns the text the cell set. skipped is reset first, so it counts only this
// walk.
const char* WalkSurfaceOneThread(const WalkInput& input, SurfaceMesh& mesh,
                                 graph3d::ErrorText& error, int32_t& skipped) {
    const walk::EvaluateCompiled evaluate{&input};
    const ShadeLight light = ShadeLightOf(input.LightDir, input.LightBothSides);
    walk::Cursor cursor{input.R.Min, input.S.Min, 0, 0};
    const char* failure = nullptr;
    skipped = 0;
    for (;;) {
        switch (walk::WalkOneCell(input, light, mesh, cursor, error, failure, evaluate, skipped)) {
            case walk::CellOutcome::Next: break;
            case walk::CellOutcome::Ended: return nullptr;
            case walk::CellOutcome::Failed: return failure;
        }
    }
}

}  // namespace app
