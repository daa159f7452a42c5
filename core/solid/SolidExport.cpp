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
    const auto At = [&sheet](const DomainPoint& place) { return DomainPlaceText(place, *sheet.Grid); };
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

// The box of every sheet's solid at thickness, and of the sheets themselves.
double SolidsExtent(const std::vector<Sheet>& sheets, double thickness) {
    Box box;
    for (const Sheet& sheet : sheets) box.Extend(SolidBox(sheet, thickness));
    return box.LongestSide();
}

double SheetsExtent(const std::vector<Sheet>& sheets) {
    Box box;
    for (const Sheet& sheet : sheets) box.Extend(BoxOf(sheet.Points));
    return box.LongestSide();
}

// The scale that makes the solid's longest side size millimetres when its thickness is
// given in millimetres: the solid's box grows with the thickness, which in the surface's
// units shrinks as the scale grows. The box grows by at most the thickness, a small part
// of the size, so taking the scale again from the box it gives settles in a few rounds.
double ScaleForSize(const std::vector<Sheet>& sheets, double size, double thicknessMm) {
    // However small the surface is made, the solid is as wide as it is thick.
    if (thicknessMm >= size)
        throw platform::Error("Print size: " + ShortNumber(size) + " mm leaves no room inside a thickness of " +
                              ShortNumber(thicknessMm) + " mm");
    double scale = size / std::max(SheetsExtent(sheets), 1e-300);
    for (int round = 0; round < 100; ++round) {
        const double next = size / SolidsExtent(sheets, thicknessMm / scale);
        const bool settled = std::fabs(next - scale) <= 1e-12 * scale;
        scale = next;
        if (settled) break;
    }
    if (!(scale > 0) || !std::isfinite(scale) ||
        std::fabs(scale * SolidsExtent(sheets, thicknessMm / scale) - size) > 1e-6 * size)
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

namespace {

// "Surface 2: " before what is said of one surface of a scene of several; nothing for a
// scene of one.
std::string SurfaceLabel(size_t count, size_t index) {
    return count > 1 ? "Surface " + std::to_string(index + 1) + ": " : std::string();
}

// Surface index of scene sampled, joined and checked for a solid: it has area and does not
// cross itself. Errors name the surface (label).
Sheet SolidSheet(const Scene& scene, size_t index, const std::string& label, const std::atomic<bool>* stop) {
    try {
        SurfaceGrid grid = SampleSurface(label.empty() ? scene : SurfaceAsScene(scene, index));
        StopPoint(stop);
        Sheet sheet = WeldSheet(std::move(grid));
        StopPoint(stop);
        // A point or a curve (every triangle without area, or next to none for its size) has
        // no sides to offset.
        if (!(sheet.RelativeArea() > 1e-12))
            throw platform::Error("The surface has no area (it is a point or a curve): there is nothing to thicken");
        CrossingMap crossings = MapOf(sheet, 0, 0, false);
        StopPoint(stop);
        if (crossings.Report.Crosses() || !crossings.Report.Pinches.empty()) {
            const std::string text = label + crossings.Summary + ": a solid made of it would not be sound";
            throw SurfaceCrossesItself(text, std::move(crossings), index);
        }
        return sheet;
    } catch (const SurfaceCrossesItself&) {
        throw;
    } catch (const SolidStopped&) {
        throw;
    } catch (const platform::Error& error) {
        if (label.empty()) throw;
        throw platform::Error(label + error.what());
    }
}

}  // namespace

BuiltSolid BuildSolid(const Scene& scene, const SolidOptions& options) {
    const ReadOptions read = ReadSolidOptions(options);
    const Thickness& thickness = read.Thick;
    const bool scaled = read.Scaled;
    const double printSize = read.PrintSize;
    const std::atomic<bool>* stop = options.Stop;

    // Every surface the scene shows, each its own solid; a hidden one is left out, as it is
    // left out of the picture, and the others keep their numbers in the messages.
    const size_t count = 1 + scene.MoreSurfaces.size();
    std::vector<size_t> parts;
    for (size_t index = 0; index < count; ++index)
        if (index == 0 ? scene.Shown : scene.MoreSurfaces[index - 1].Shown) parts.push_back(index);
    if (parts.empty()) throw platform::Error("Every surface is hidden: there is nothing to make a solid of");
    std::vector<Sheet> sheets;
    sheets.reserve(parts.size());
    for (const size_t index : parts) sheets.push_back(SolidSheet(scene, index, SurfaceLabel(count, index), stop));

    BuiltSolid built;
    SolidResult& result = built.Result;
    result.Surfaces = static_cast<int64_t>(parts.size());
    const double extent = SheetsExtent(sheets);
    double surfaceThickness = thickness.Value;
    if (scaled && thickness.Millimetres) {
        result.Scale = ScaleForSize(sheets, printSize, thickness.Value);
        surfaceThickness = thickness.Value / result.Scale;
    } else if (scaled) {
        result.Scale = printSize / SolidsExtent(sheets, surfaceThickness);
    }
    result.ThicknessMillimetres = surfaceThickness * result.Scale;
    // Thinner than this, its two sides fall on the same 32-bit coordinates.
    if (surfaceThickness < 1e-5 * extent)
        throw platform::Error("Thickness: \"" + options.Thickness + "\" is less than a hundred-thousandth of the " +
                              (scaled ? "solid's size (" + ShortNumber(result.ThicknessMillimetres) + " mm of " +
                                            ShortNumber(extent * result.Scale) + " mm)"
                                      : "surface's size (" + ShortNumber(extent) + ")"));

    // Surfaces that cross each other make solids that overlap: sound each, but a slicer
    // prints them joined, and their volumes counted apart count the overlap twice.
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b) {
            if (!SolidBox(sheets[a], surfaceThickness).Overlaps(SolidBox(sheets[b], surfaceThickness))) continue;
            const CrossingReport between = FindCrossings(sheets[a], sheets[b]);
            StopPoint(stop);
            if (!between.Crosses()) continue;
            result.Warnings.push_back("Surfaces " + std::to_string(parts[a] + 1) + " and " + std::to_string(parts[b] + 1) +
                                      " cross each other, first near " +
                                      DomainPlaceText(between.Segments.front().FirstFrom, *sheets[a].Grid) +
                                      " of surface " + std::to_string(parts[a] + 1) +
                                      ": their solids overlap, a slicer prints them joined, and the volume "
                                      "counts the overlap twice");
        }

    std::vector<TriangleMesh> solids(parts.size());
    Box box;
    for (size_t part = 0; part < parts.size(); ++part) {
        const size_t index = parts[part];
        const Sheet& sheet = sheets[part];
        const TightPlace tight = TightestPlace(sheet, surfaceThickness / 2);
        if (tight.Count > 0)
            result.Warnings.push_back(
                SurfaceLabel(count, index) +
                "The solid crosses itself where the surface curves tighter than half the thickness: radius " +
                ShortNumber(tight.Radius * result.Scale) + " mm near r = " + ShortNumber(tight.R) +
                ", s = " + ShortNumber(tight.S) + " (" + std::to_string(tight.Count) +
                " places); a thickness below " + ShortNumber(2 * tight.Radius * result.Scale) + " mm avoids it");
        StopPoint(stop);
        solids[part] = ThickenSheet(sheet, surfaceThickness);
        StopPoint(stop);
        box.Extend(BoxOf(solids[part].Points));
    }
    // Millimetres, standing on the build plate: the lowest corner of the box of every
    // surface's solid at the origin, each checked as a solid of its own.
    for (size_t part = 0; part < parts.size(); ++part) {
        const size_t index = parts[part];
        TriangleMesh& mesh = solids[part];
        for (Point3& p : mesh.Points) p = Scale(Sub(p, box.Min), result.Scale);
        const MeshCheck check = CheckSolidMesh(mesh);
        if (!check.Sound())
            throw platform::Error(SurfaceLabel(count, index) + "The solid would not be sound (" + check.Problem() +
                                  "): try a smaller thickness or a finer grid");
        result.Vertices += check.Vertices;
        result.Triangles += check.Triangles;
        result.Shells += check.Shells;
        result.VolumeCubicMillimetres += check.Volume;
    }
    if (solids.size() == 1) {
        built.Mesh = std::move(solids.front());
    } else {
        for (TriangleMesh& mesh : solids) {
            AppendPart(built.Mesh, mesh);
            mesh = TriangleMesh{};
        }
    }
    const Box written = BoxOf(built.Mesh.Points);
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


}  // namespace app::solid
