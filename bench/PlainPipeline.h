#pragma once
// The yardstick the speed of a render is measured against: the whole pipeline written the
// plain way, on one thread, with x, y and z of the default torus in C++. The walk takes the
// 24 evaluations of every cell and moves the positions step by step; the records are sorted
// by the plain recursive quicksort; every triangle's corners are projected and mapped to
// pixels at the call and filled by the outline-and-scan fill. It is a fixed measure: it is
// kept plain on purpose and never optimised.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/render/Painter.h"
#include "core/render/Scene.h"
#include "core/render/Walk.h"
#include "core/render/WalkCell.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/base/Bitmap24.h"

namespace plain {

using app::SurfacePatch;
using graph3d::Point3;

// The default surface's x, y and z.
inline Point3 Torus(double r, double s) {
    return Point3{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                  2 * std::sin(s)};
}

// The walk over the texture window's grid into records (index 0 unused); returns the count.
inline int32_t Walk(const app::Scene& scene, const platform::Bitmap24& texture,
                    const graph3d::Camera& camera, std::vector<SurfacePatch>& records) {
    using app::walk::MoveBack;
    using app::walk::MoveBy;
    using app::walk::MoveTwiceForward;
    const int32_t width = scene.TextureWidth;
    const int32_t height = scene.TextureHeight;
    const app::ParamRange R{scene.RMin, scene.RMax, app::GridStep(scene.RMin, scene.RMax, width)};
    const app::ParamRange S{scene.SMin, scene.SMax, app::GridStep(scene.SMin, scene.SMax, height)};
    const Point3 light = graph3d::LightDirection(scene.AlfaLight, scene.BetaLight);
    app::walk::Cursor cursor{R.Min, S.Min, 0, 0};
    int32_t count = 0;
    for (;;) {
        SurfacePatch& patch = records[++count];
        double r = cursor.R, s = cursor.S;
        const double dr = R.Step, ds = S.Step;
        const Point3 p0 = Torus(r, s);
        MoveBack(r, dr);
        const Point3 a1 = Torus(r, s);
        MoveBy(r, dr);
        MoveBack(s, ds);
        const Point3 b = Torus(r, s);
        MoveTwiceForward(s, ds);
        const Point3 p1 = Torus(r, s);
        MoveBack(r, dr);
        const Point3 a2 = Torus(r, s);
        MoveTwiceForward(r, dr);
        const Point3 p2 = Torus(r, s);
        MoveBack(s, ds);
        const Point3 p3 = Torus(r, s);
        MoveBack(s, ds);
        const Point3 a3 = Torus(r, s);
        MoveTwiceForward(s, ds);
        patch.P0 = p0;
        patch.P1 = p1;
        patch.P2 = p2;
        patch.P3 = p3;
        patch.Texel0 = app::GetTexel(texture, cursor.Column, cursor.Row);
        patch.Texel1 = app::GetTexel(texture, cursor.Column, cursor.Row + 1);
        patch.Texel2 = app::GetTexel(texture, cursor.Column + 1, cursor.Row + 1);
        patch.Texel3 = app::GetTexel(texture, cursor.Column + 1, cursor.Row);
        patch.Shade0 = app::ShadeFactor(a1, p0, b, light);
        patch.Shade1 = app::ShadeFactor(a2, p1, p0, light);
        patch.Shade2 = app::ShadeFactor(p1, p2, p3, light);
        patch.Shade3 = app::ShadeFactor(p0, p3, a3, light);
        patch.DepthKey = app::DepthKeyOf(camera.Eye, p0);
        cursor.R = r;
        cursor.S = s;
        if (!app::walk::AdvanceAfterCell(R, S, width, height, cursor)) return count;
    }
}

// Hoare's quicksort around the middle record's key, recursing into both parts.
inline void Sort(SurfacePatch* list, int32_t L, int32_t R) {
    int32_t i = L, j = R;
    const float pivot = list[(L + R) / 2].DepthKey;
    do {
        while (list[i].DepthKey < pivot) ++i;
        while (pivot < list[j].DepthKey) --j;
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) Sort(list, L, j);
    if (i < R) Sort(list, i, R);
}

inline graph3d::PixelPoint Map(const graph3d::Camera& camera, const graph3d::PixelMap& map,
                               Point3 corner) {
    Point3 q;
    graph3d::CentralProjection(camera, corner, q);
    double across, up;
    graph3d::ProjectPlane(camera, q, across, up);
    return graph3d::PixelPoint{graph3d::PixelX(map, across), graph3d::PixelY(map, up)};
}

inline void Triangle(platform::Bitmap24& picture, platform::Bitmap24& scratch,
                     const graph3d::Camera& camera, const graph3d::PixelMap& map, Point3 a,
                     Point3 b, Point3 c, app::TexelColour ca, app::TexelColour cb,
                     app::TexelColour cc) {
    graph3d::FillTriangleByOutline(picture, scratch, Map(camera, map, a), Map(camera, map, b),
                                   Map(camera, map, c), ca.Red, ca.Green, ca.Blue, cb.Red,
                                   cb.Green, cb.Blue, cc.Red, cc.Green, cc.Blue);
}

// The whole picture of the default torus for scene's view; records must hold the grid's
// cells plus one. Returns the record count.
inline int32_t Render(const app::Scene& scene, const platform::Bitmap24& texture,
                      platform::Bitmap24& picture, platform::Bitmap24& scratch,
                      std::vector<SurfacePatch>& records) {
    graph3d::PixelMap map;
    graph3d::SetWindow(map, picture.Width(), picture.Height(), scene.WinX1, scene.WinX2,
                       scene.WinY1, scene.WinY2);
    graph3d::Camera camera;
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    graph3d::FillImage(picture, scene.Background.Red, scene.Background.Green,
                       scene.Background.Blue);
    const int32_t count = Walk(scene, texture, camera, records);
    Sort(records.data(), 1, count);
    for (int32_t k = 1; k <= count; ++k) {
        const SurfacePatch& p = records[k];
        const app::TexelColour c0 = app::ShadedColour(p.Texel0, p.Shade0);
        const app::TexelColour c1 = app::ShadedColour(p.Texel1, p.Shade1);
        const app::TexelColour c2 = app::ShadedColour(p.Texel2, p.Shade2);
        const app::TexelColour c3 = app::ShadedColour(p.Texel3, p.Shade3);
        Triangle(picture, scratch, camera, map, p.P0, p.P1, p.P2, c0, c1, c2);
        Triangle(picture, scratch, camera, map, p.P2, p.P3, p.P0, c2, c3, c0);
    }
    return count;
}

}  // namespace plain
