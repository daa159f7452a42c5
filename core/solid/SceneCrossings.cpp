/*
 * Builds a scene's crossing map. Each surface is sampled and welded into a sheet and searched for
 * crossings with itself, and each pair of sheets is searched for crossings with each other. The
 * results are kept per surface and per pair, as one combined report, and as a text summary. One
 * panel per surface is then drawn with DrawDomainMap into a shared bitmap, stacked top to bottom
 * with gaps between them. The stop flag is read after each sheet and each search.
 */
#include "core/solid/SceneCrossings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/solid/DomainMap.h"
#include "core/solid/DomainPlaceText.h"
#include "core/solid/Sheet.h"
#include "core/solid/SurfaceGrid.h"
#include "core/raster/PixelFont.h"
#include "core/raster/Raster.h"

namespace app::solid {

namespace {

std::string CrossingPlaceText(const DomainPoint& place) { return DomainPlaceText(place); }

// Surfaces are numbered from 1 in text, so index 0 is "surface 1".
std::string Name(size_t index) { return "surface " + std::to_string(index + 1); }

// The pixels between two panels.
constexpr int32_t kGap = 6;

// One surface's panel: its own crossings on both of their sides, and its side of each
// crossing with another surface.
CrossingReport PanelReport(size_t index, const CrossingReport& own, const std::vector<SurfacePairCrossings>& between) {
    // The panel is drawn with sameSurface false, so only the First fields show. Each self-crossing
    // segment is therefore added twice, once as found and once with its sides swapped, so that
    // both places on the surface are marked.
    CrossingReport panel;
    panel.Pinches = own.Pinches;
    for (const CrossingSegment& segment : own.Segments) {
        panel.Segments.push_back(segment);
        CrossingSegment other = segment;
        std::swap(other.FirstFrom, other.SecondFrom);
        std::swap(other.FirstTo, other.SecondTo);
        panel.Segments.push_back(other);
    }
    for (const SurfacePairCrossings& pair : between)
        for (const CrossingSegment& segment : pair.Report.Segments) {
            if (static_cast<size_t>(pair.First) == index) {
                panel.Segments.push_back(segment);
            } else if (static_cast<size_t>(pair.Second) == index) {
                CrossingSegment mine = segment;
                std::swap(mine.FirstFrom, mine.SecondFrom);
                std::swap(mine.FirstTo, mine.SecondTo);
                panel.Segments.push_back(mine);
            }
        }
    return panel;
}

// Joins the sentences in order (self crossings, then crossings between pairs, then vanishing
// normals) with "; " between them, and capitalises the first letter.
std::string Summary(const CrossingMap& map) {
    std::vector<std::string> parts;
    for (size_t k = 0; k < map.OwnCrossings.size(); ++k) {
        const CrossingReport& own = map.OwnCrossings[k];
        if (!own.Segments.empty())
            parts.push_back(Name(k) + " crosses itself along " + std::to_string(own.Segments.size()) +
                            " segments, first near " + CrossingPlaceText(own.Segments.front().FirstFrom) + " and " +
                            CrossingPlaceText(own.Segments.front().SecondFrom));
    }
    // front() is valid here because MapSceneCrossings keeps only pairs with at least one segment.
    for (const SurfacePairCrossings& pair : map.Between)
        parts.push_back(Name(static_cast<size_t>(pair.First)) + " crosses " + Name(static_cast<size_t>(pair.Second)) +
                        " along " + std::to_string(pair.Report.Segments.size()) + " segments, first near " +
                        CrossingPlaceText(pair.Report.Segments.front().FirstFrom) + " on " + Name(static_cast<size_t>(pair.First)) +
                        " and " + CrossingPlaceText(pair.Report.Segments.front().SecondFrom) + " on " +
                        Name(static_cast<size_t>(pair.Second)));
    for (size_t k = 0; k < map.OwnCrossings.size(); ++k) {
        const std::vector<PinchPoint>& pinches = map.OwnCrossings[k].Pinches;
        if (pinches.empty()) continue;
        parts.push_back("the normal of " + Name(k) + " vanishes at " + std::to_string(pinches.size()) +
                        (pinches.size() == 1 ? " place, at " : " places, first at ") + CrossingPlaceText(pinches.front().Place));
    }
    if (parts.empty()) return "The surfaces do not cross themselves or each other";
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

// Index 0 is the scene itself without its extra surfaces. Index k takes the expressions, limits
// and texture size of MoreSurfaces[k - 1] and keeps every other field of scene; at() throws
// std::out_of_range past the last surface.
Scene SurfaceAsScene(const Scene& scene, size_t index) {
    Scene one = scene;
    one.MoreSurfaces.clear();
    if (index == 0) return one;
    const SceneSurface& surface = scene.MoreSurfaces.at(index - 1);
    one.X = surface.X;
    one.Y = surface.Y;
    one.Z = surface.Z;
    one.RMin = surface.RMin;
    one.RMax = surface.RMax;
    one.SMin = surface.SMin;
    one.SMax = surface.SMax;
    one.TextureWidth = surface.TextureWidth;
    one.TextureHeight = surface.TextureHeight;
    return one;
}

CrossingMap MapSceneCrossings(const Scene& scene, int32_t width, int32_t height, const std::atomic<bool>* stop) {
    const size_t count = 1 + scene.MoreSurfaces.size();
    std::vector<Sheet> sheets;
    sheets.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        try {
            sheets.push_back(WeldSheet(SampleSurface(SurfaceAsScene(scene, k))));
        } catch (const SolidStopped&) {
            throw;
        } catch (const platform::Error& error) {
            throw platform::Error("Surface " + std::to_string(k + 1) + ": " + error.what());
        }
        StopPoint(stop);
    }

    CrossingMap map;
    for (const Sheet& sheet : sheets) {
        map.OwnCrossings.push_back(FindCrossings(sheet));
        StopPoint(stop);
    }
    // Each unordered pair is searched once, a before b, so n surfaces make n(n - 1)/2 searches.
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b) {
            CrossingReport report = FindCrossings(sheets[a], sheets[b]);
            StopPoint(stop);
            if (report.Segments.empty()) continue;
            report.Pinches.clear();  // the first surface's, already among its own
            map.Between.push_back({static_cast<int32_t>(a), static_cast<int32_t>(b), std::move(report)});
        }
    // The combined report holds all own segments and pinches first, then the pair segments, in
    // surface order and pair order.
    for (const CrossingReport& own : map.OwnCrossings) {
        map.Report.Segments.insert(map.Report.Segments.end(), own.Segments.begin(), own.Segments.end());
        map.Report.Pinches.insert(map.Report.Pinches.end(), own.Pinches.begin(), own.Pinches.end());
    }
    for (const SurfacePairCrossings& pair : map.Between)
        map.Report.Segments.insert(map.Report.Segments.end(), pair.Report.Segments.begin(), pair.Report.Segments.end());
    map.Summary = Summary(map);

    // The panels: each after its grid's proportions, or the given height shared out.
    if (width <= 0) width = 600;
    // width has already been set to 600 when it was not positive; a width under 8 given by the
    // caller makes DrawDomainMap throw.
    const int32_t panels = static_cast<int32_t>(count);
    std::vector<int32_t> heights(count);
    for (size_t k = 0; k < count; ++k) {
        const SurfaceGrid& grid = *sheets[k].Grid;
        // With height given, it is shared out after the gaps, with at least 8 per panel: height
        // 600 over 3 panels gives (600 - 12) / 3 = 196. Without it, a panel keeps its grid's
        // rows-to-columns ratio, clamped to 100..1200: width 600 on 40 rows by 80 columns gives
        // 300.
        heights[k] = height > 0 ? std::max(8, (height - kGap * (panels - 1)) / panels)
                                : std::clamp(static_cast<int32_t>(static_cast<double>(width) * grid.Rows / grid.Columns),
                                             100, 1200);
    }
    // The total is the panels plus one gap between each pair of them. Integer division can leave
    // it a few pixels short of height: 601 over 3 panels gives 600.
    int32_t total = kGap * (panels - 1);
    for (int32_t h : heights) total += h;
    map.Map.SetSize(width, total);
    // This darker ground is what shows in the gaps.
    graph3d::FillImage(map.Map, 200, 200, 196);
    int32_t top = 0;
    platform::Bitmap24 panel;
    for (size_t k = 0; k < count; ++k) {
        // One bitmap is reused for every panel. Each panel is drawn whole, labelled with its
        // number, then copied row by row to its place starting at top.
        panel.SetSize(width, heights[k]);
        DrawDomainMap(PanelReport(k, map.OwnCrossings[k], map.Between), *sheets[k].Grid, false, panel);
        graph3d::DrawText(panel, std::to_string(k + 1), 6, 6, 3, 96, 96, 96);
        for (int32_t y = 0; y < heights[k]; ++y)
            std::copy_n(panel.ScanLine(y), 3 * static_cast<size_t>(width), map.Map.ScanLine(top + y));
        top += heights[k] + kGap;
    }
    return map;
}

}  // namespace app::solid
