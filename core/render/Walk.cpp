// The walk's arithmetic (texels, shades, depth keys, grid steps) and its outcome's text.
#include "core/render/Walk.h"

#include <cmath>
#include <cstring>

#include "core/render/WalkCell.h"
#include "platform/base/Error.h"

namespace app {

using graph3d::Point3;

TexelColour GetTexel(const platform::Bitmap24& picture, int32_t x, int32_t y) {
    TexelColour texel;
    ReadTexel(picture, x, y, texel);
    return texel;
}

float ShadeFactor(Point3 A, Point3 B, Point3 C, Point3 lightDir, bool bothSides) {
    return walk::ShadeOfCosine(graph3d::CosAngle(walk::NormalAt(A, B, C), lightDir), bothSides);
}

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

float DepthKeyOf(Point3 eye, Point3 p0) {
#if defined(QUORVANE_WIDE_EXTENDED)
    if (float key; platform::wide::SumOfSquaredSums(eye.x, p0.x, eye.y, p0.y, eye.z, p0.z, key)) {
        if (!std::isfinite(key)) [[unlikely]] platform::RaiseOverflow();
        return key;
    }
#endif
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

// The moves of r depend on r and its step alone, those of s on s and its step alone, so the
// two are counted apart. Every column starts at s's minimum and moves s by the same sums:
// the first column's cells are every column's. Down a column r goes through the same
// function of r from cell to cell (its moves in a cell, then the step back); once a cell
// brings r back to where it started, every later cell of the column does too, so a column
// mostly costs one or two cells' moves of r instead of all of them.
int64_t CountGridRows(const ParamRange& s, int64_t limit) {
    auto nowhere = [](int) { return true; };
    try {
        int64_t rows = 0;
        double sAt = s.Min;
        for (;;) {
            if (++rows > limit) return limit + 1;
            double unmoved = 0;
            walk::MoveThroughCell<walk::NoMoves, walk::ExtendedMoves>(unmoved, sAt, 0.0,
                                                                      s.Step, nowhere);
            if (!walk::WithinRange(s.Max, s.Step, sAt)) return rows;
        }
    } catch (const platform::Error&) {
        return -1;
    }
}

int64_t CountGridCells(const ParamRange& r, const ParamRange& s, int32_t, int32_t,
                       int64_t limit) {
    auto nowhere = [](int) { return true; };
    try {
        const int64_t rows = CountGridRows(s, limit);
        if (rows < 0 || rows > limit) return rows;
        int64_t cells = 0;
        double rAt = r.Min;
        for (;;) {
            for (int64_t row = 0; row < rows; ++row) {
                const double start = rAt;
                double unmoved = 0;
                walk::MoveThroughCell<walk::ExtendedMoves, walk::NoMoves>(rAt, unmoved, r.Step,
                                                                          s.Step, nowhere);
                walk::MoveBack(rAt, r.Step);
                if (std::memcmp(&rAt, &start, sizeof rAt) == 0) break;
            }
            cells += rows;
            if (cells > limit) return limit + 1;
            walk::MoveBy(rAt, r.Step);
            if (!walk::WithinRange(r.Max, r.Step, rAt)) return cells;
        }
    } catch (const platform::Error&) {
        return -1;
    }
}

std::string WalkOutcome::ErrorText() const {
    switch (End) {
        case WalkEnd::EvaluationFailed: return graph3d::ErrorTextOf(Code);
        case WalkEnd::TooManyCells: return kTextTooManyCells;
        case WalkEnd::Faulted: return FaultText;
        case WalkEnd::Finished:
        case WalkEnd::Stopped: break;
    }
    return {};
}

}  // namespace app
