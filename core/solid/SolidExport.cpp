#include "core/solid/SolidExport.h"

#include <cmath>
#include <cstdio>

#include "core/solid/DomainMap.h"
#include "core/solid/DomainPlaceText.h"
#include "core/solid/Geometry.h"
#include "core/solid/MeshCheck.h"
#include "core/solid/SceneCrossings.h"
#include "core/solid/Sheet.h"
#include "core/solid/SolidFiles.h"
#include "core/solid/SolidUnits.h"
#include "core/solid/SurfaceGrid.h"
#include "core/solid/Thicken.h"
#include "platform/base/FileWrite.h"

namespace app::solid {

namespace {

std::string At(const DomainPoint& place) { return DomainPlaceText(place); }

// The default map: the grid's own proportions, about 600 pixels across.
void MapSize(const SurfaceGrid& grid, int32_t& width, int32_t& height) {
    if (width > 0 && height > 0) return;
    width = 600;
    height = std::clamp(static_cast<int32_t>(600.0 * grid.Rows / grid.Columns), 100, 1200);
}

CrossingMap MapOf(const Sheet& sheet, int32_t width, int32_t height, bool drawClean = true) {
    CrossingMap map;
    map.Report = FindCrossings(sheet);
    if (!drawClean && !map.Report.Crosses() && map.Report.Pinches.empty()) return map;
    MapSize(*sheet.Grid, width, height);
    map.Map.SetSize(width, height);
    DrawDomainMap(map.Report, *sheet.Grid, true, map.Map);
    const CrossingReport& report = map.Report;
    if (report.Segments.empty() && report.Pinches.empty()) {
        map.Summary = "The surface does not cross itself";
        return map;
    }
    if (!report.Segments.empty())
        map.Summary = "The surface crosses itself along " + std::to_string(report.Segments.size()) +
                      " segments, first near " + At(report.Segments.front().FirstFrom) + " and " +
                      At(report.Segments.front().SecondFrom);
    else
        map.Summary = "The surface does not cross itself";
    if (!report.Pinches.empty()) {
        const PinchPoint& first = report.Pinches.front();
        map.Summary += "; its normal vanishes at " + std::to_string(report.Pinches.size()) +
                       (report.Pinches.size() == 1 ? " place, " : " places, first ");
        if (first.Low == first.High)
            map.Summary += "at " + At(first.Place);
        else
            map.Summary += "from " + At(first.Low) + " to " + At(first.High);
    }
    return map;
}

// The scale that makes the solid's longest side size millimetres when its thickness is
// given in millimetres: the solid's box grows with the thickness, which in the surface's
// units shrinks as the scale grows. The box grows by at most the thickness, a small part
// of the size, so taking the scale again from the box it gives settles in a few rounds.
double ScaleForSize(const Sheet& sheet, double size, double thicknessMm) {
    // However small the surface is made, the solid is as wide as it is thick.
    if (thicknessMm >= size)
        throw platform::Error("Print size: " + ShortNumber(size) + " mm leaves no room inside a thickness of " +
                              ShortNumber(thicknessMm) + " mm");
    double scale = size / std::max(sheet.Extent(), 1e-300);
    for (int round = 0; round < 100; ++round) {
        const double next = size / SolidExtent(sheet, thicknessMm / scale);
        const bool settled = std::fabs(next - scale) <= 1e-12 * scale;
        scale = next;
        if (settled) break;
    }
    if (!(scale > 0) || !std::isfinite(scale) ||
        std::fabs(scale * SolidExtent(sheet, thicknessMm / scale) - size) > 1e-6 * size)
        throw platform::Error("Print size: " + ShortNumber(size) + " mm leaves no room inside a thickness of " +
                              ShortNumber(thicknessMm) + " mm");
    return scale;
}

}  // namespace

CrossingMap MapCrossings(const Scene& scene, int32_t width, int32_t height, const std::atomic<bool>* stop) {
    if (!scene.MoreSurfaces.empty()) return MapSceneCrossings(scene, width, height, stop);
    SurfaceGrid grid = SampleSurface(scene);
    StopPoint(stop);
    const Sheet sheet = WeldSheet(std::move(grid));
    StopPoint(stop);
    return MapOf(sheet, width, height);
}

namespace {

// The thickness and print size as typed, checked before any work.
struct ReadOptions {
    Thickness Thick;
    bool Scaled = false;
    double PrintSize = 0;
};

ReadOptions ReadSolidOptions(const SolidOptions& options) {
    if (options.Thickness.empty())
        throw platform::Error("Thickness: give the solid's thickness, e.g. 2mm or 0.1 (in the surface's units)");
    ReadOptions read;
    read.Thick = ReadThickness(options.Thickness);
    read.Scaled = !options.PrintSize.empty();
    read.PrintSize = read.Scaled ? ReadPrintSize(options.PrintSize) : 0;
    return read;
}

}  // namespace

BuiltSolid BuildSolid(const Scene& scene, const SolidOptions& options) {
    const ReadOptions read = ReadSolidOptions(options);
    const Thickness& thickness = read.Thick;
    const bool scaled = read.Scaled;
    const double printSize = read.PrintSize;

    const std::atomic<bool>* stop = options.Stop;
    SurfaceGrid grid = SampleSurface(scene);
    StopPoint(stop);
    const Sheet sheet = WeldSheet(std::move(grid));
    StopPoint(stop);
    // A point or a curve (every triangle without area, or next to none for its size) has
    // no sides to offset.
    if (!(sheet.RelativeArea() > 1e-12))
        throw platform::Error("The surface has no area (it is a point or a curve): there is nothing to thicken");

    CrossingMap crossings = MapOf(sheet, 0, 0, false);
    StopPoint(stop);
    if (crossings.Report.Crosses() || !crossings.Report.Pinches.empty()) {
        const std::string text = crossings.Summary + ": a solid made of it would not be sound";
        throw SurfaceCrossesItself(text, std::move(crossings));
    }

    BuiltSolid built;
    SolidResult& result = built.Result;
    double surfaceThickness = thickness.Value;
    if (scaled && thickness.Millimetres) {
        result.Scale = ScaleForSize(sheet, printSize, thickness.Value);
        surfaceThickness = thickness.Value / result.Scale;
    } else if (scaled) {
        result.Scale = printSize / SolidExtent(sheet, surfaceThickness);
    }
    result.ThicknessMillimetres = surfaceThickness * result.Scale;
    // Thinner than this, its two sides fall on the same 32-bit coordinates.
    if (surfaceThickness < 1e-5 * sheet.Extent())
        throw platform::Error("Thickness: \"" + options.Thickness + "\" is less than a hundred-thousandth of the " +
                              (scaled ? "solid's size (" + ShortNumber(result.ThicknessMillimetres) + " mm of " +
                                            ShortNumber(sheet.Extent() * result.Scale) + " mm)"
                                      : "surface's size (" + ShortNumber(sheet.Extent()) + ")"));

    const TightPlace tight = TightestPlace(sheet, surfaceThickness / 2);
    if (tight.Count > 0)
        result.Warnings.push_back(
            "The solid crosses itself where the surface curves tighter than half the thickness: radius " +
            ShortNumber(tight.Radius * result.Scale) + " mm near r = " + ShortNumber(tight.R) + ", s = " + ShortNumber(tight.S) + " (" +
            std::to_string(tight.Count) + " places); a thickness below " + ShortNumber(2 * tight.Radius * result.Scale) +
            " mm avoids it");

    StopPoint(stop);
    built.Mesh = ThickenSheet(sheet, surfaceThickness);
    StopPoint(stop);
    TriangleMesh& mesh = built.Mesh;
    // Millimetres, standing on the build plate: the box's lowest corner at the origin.
    const Box box = BoxOf(mesh.Points);
    for (Point3& p : mesh.Points) p = Scale(Sub(p, box.Min), result.Scale);
    const MeshCheck check = CheckSolidMesh(mesh);
    if (!check.Sound())
        throw platform::Error("The solid would not be sound (" + check.Problem() +
                              "): try a smaller thickness or a finer grid");

    result.Vertices = check.Vertices;
    result.Triangles = check.Triangles;
    result.Shells = check.Shells;
    result.VolumeCubicMillimetres = check.Volume;
    const Box written = BoxOf(mesh.Points);
    result.Size[0] = written.Max.x - written.Min.x;
    result.Size[1] = written.Max.y - written.Min.y;
    result.Size[2] = written.Max.z - written.Min.z;
    return built;
}

SolidResult ExportSolid(const Scene& scene, const std::string& path, const SolidOptions& options) {
    // Everything the user typed is checked before any work.
    ReadSolidOptions(options);
    if (!SolidFormatOf(path)) throw platform::Error(path + ": a solid's file ends in .stl, .3mf or .obj");
    if (const std::string problem = platform::FolderProblem(path); !problem.empty())
        throw platform::Error(path + ": " + problem);
    const BuiltSolid built = BuildSolid(scene, options);
    WriteSolid(path, built.Mesh, options.Stop);
    return built.Result;
}

std::string OnlyFirstSurfaceNote(const Scene& scene) {
    if (scene.MoreSurfaces.empty()) return {};
    return "Only surface 1 of " + std::to_string(1 + scene.MoreSurfaces.size()) + " is in the solid.";
}

}  // namespace app::solid
