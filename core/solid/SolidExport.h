#pragma once
// A surface made into a solid for a 3-D printer, and the map of where a surface crosses
// itself: one call per command.
//
//   SolidOptions options{.Thickness = "2mm", .PrintSize = "80mm"};
//   try {
//       SolidResult result = ExportSolid(scene, "torus.stl", options);
//       for (const std::string& warning : result.Warnings) ...;
//   } catch (const SurfaceCrossesItself& refusal) {
//       platform::SavePicture(refusal.Map(), "where.png");   // and show refusal.what()
//   }
//
//   CrossingMap crossings = MapCrossings(scene, 600, 400);   // --domain-map: crossings.Map
//   DrawCrossingsOver(scene, crossings.Report, picture);      // --show-crossings, over a render
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/solid/CrossingOverlay.h"
#include "core/solid/Crossings.h"
#include "core/solid/SolidStop.h"
#include "core/solid/TriangleMesh.h"
#include "platform/base/Bitmap24.h"
#include "platform/base/Error.h"

namespace app::solid {

struct SolidOptions {
    // "2mm", "0.2cm", "0.05in", or a number in the surface's units.
    std::string Thickness;
    // The longest side of the solid: "80mm", "8cm", "3in", or millimetres; empty keeps the
    // surface's units, written as millimetres.
    std::string PrintSize;
    // Read between the steps and while the file is written, from another thread: once it
    // is true the export ends with SolidStopped and leaves the file as it was.
    const std::atomic<bool>* Stop = nullptr;
};

struct SolidResult {
    int64_t Vertices = 0;
    int64_t Triangles = 0;
    int64_t Shells = 0;                   // a closed surface gives two: its outside and inside
    int64_t Surfaces = 1;                 // each surface of the scene is a solid of its own
    double Scale = 1;                     // millimetres per surface unit
    double ThicknessMillimetres = 0;
    double Size[3] = {0, 0, 0};           // the solid's box in millimetres
    double VolumeCubicMillimetres = 0;
    std::vector<std::string> Warnings;    // e.g. where the surface curves tighter than the thickness
};

// Where two surfaces of a scene cross each other: surfaces First < Second counted from 0,
// the segments' First* ends on surface First's domain and Second* on surface Second's.
struct SurfacePairCrossings {
    int32_t First = 0;
    int32_t Second = 0;
    CrossingReport Report;
};

// The map a refusal or a crossing search draws, and what it found.
struct CrossingMap {
    // Every crossing segment and pinch point; for a scene of several surfaces those of
    // each surface with itself, then those between surfaces.
    CrossingReport Report;
    platform::Bitmap24 Map;
    // One line: "The surface crosses itself along 812 segments, first near r = 3.14, s =
    // 0.02; 2 pinch points, first at r = ..." or that it does not.
    std::string Summary;
    // A scene of several surfaces: each surface's crossings with itself (and its pinch
    // points), and each pair of surfaces that cross. Empty for a scene of one surface.
    std::vector<CrossingReport> OwnCrossings;
    std::vector<SurfacePairCrossings> Between;
};

// A solid refused because its surface crosses itself or has pinch points: what() says so
// and where; Map() shows every place on the (r, s) domain.
// In a scene of several surfaces, Surface() is the one refused (0 the first), whose
// domain the map shows.
class SurfaceCrossesItself : public platform::Error {
public:
    SurfaceCrossesItself(const std::string& text, CrossingMap map, size_t surface = 0)
        : platform::Error(text), map_(std::move(map)), surface_(surface) {}
    const CrossingMap& Crossings() const { return map_; }
    const platform::Bitmap24& Map() const { return map_.Map; }
    size_t Surface() const { return surface_; }

private:
    CrossingMap map_;
    size_t surface_ = 0;
};

// The solid of ExportSolid before it is written: its mesh in millimetres and what it is.
struct BuiltSolid {
    TriangleMesh Mesh;
    SolidResult Result;
};
// Everything ExportSolid does but the writing, with the same errors (the preview of the
// desktop's export dialog).
BuiltSolid BuildSolid(const Scene& scene, const SolidOptions& options);

// Samples scene over its grid (one cell per texture-window pixel), joins it where it meets
// itself, offsets it to both sides, scales it to the print size, checks it as a slicer
// would and writes it to path (.stl binary, .3mf in millimetres, .obj), flushed and renamed
// into place. Raises platform::Error with a clear message for bad options (before any
// work), for a surface without values, for a solid that would not be sound, and
// SurfaceCrossesItself where the surface crosses itself; SolidStopped when options.Stop
// became true first.
//
// A scene of several surfaces makes each surface a solid of its own (its own part of the
// mesh: its own object in a 3MF or an OBJ, its own shells in the one STL), all scaled
// together so that the print size is the longest side of them all; what is said of one
// surface begins "Surface N: ". Solids of surfaces that cross each other overlap, as
// the parts of a print may; a warning names each such pair and where they cross.
SolidResult ExportSolid(const Scene& scene, const std::string& path, const SolidOptions& options);

// Where scene's surface crosses itself and where its normal vanishes, on a width x height
// picture of its domain. A scene of several surfaces gets each surface's crossings with
// itself and the curves where surfaces cross each other, on one panel per surface's
// domain, stacked from the first down (SceneCrossings.h). stop, when given, is read between the steps: SolidStopped once it
// is true.
CrossingMap MapCrossings(const Scene& scene, int32_t width = 0, int32_t height = 0,
                         const std::atomic<bool>* stop = nullptr);

}  // namespace app::solid
