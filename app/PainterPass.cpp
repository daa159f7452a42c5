#include "app/PainterPass.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <utility>

#include "app/EvaluationWorker.h"
#include "platform/Error.h"
#include "platform/Ui.h"

namespace app {

namespace {

// One Hoare partition of PatchList[L..R]; on return the records L..j hold keys no greater
// and i..R keys no smaller than the pivot, with j < i.
inline void Partition(int32_t L, int32_t R, int32_t& i, int32_t& j) {
    i = L;
    j = R;
    const float pivot = PatchList[L + (R - L) / 2].DepthKey;
    do {
        while (PatchList[i].DepthKey < pivot) ++i;
        while (PatchList[j].DepthKey > pivot) --j;
        if (i <= j) {
            std::swap(PatchList[i], PatchList[j]);
            ++i;
            --j;
        }
    } while (i <= j);
}

}  // namespace

void SortPatches(int32_t L, int32_t R) {
    // The two parts are disjoint, so sorting them in either order gives the same records;
    // the loop takes the larger part itself and leaves only the smaller to recursion.
    while (L < R) {
        int32_t i = 0;
        int32_t j = 0;
        Partition(L, R, i, j);
        if (j - L < R - i) {
            if (L < j) SortPatches(L, j);
            L = i;
        } else {
            if (i < R) SortPatches(i, R);
            R = j;
        }
    }
}

uint8_t ShadeChannel(uint8_t channel, float shade) {
    // The product of an 8-bit value and a 32-bit float is exact in a 64-bit float, so the
    // truncation sees the true product and never one rounded up to the next integer.
    const double product = static_cast<double>(channel) * static_cast<double>(shade);
    // A factor computed a hair above 1 must not carry the channel past 255.
    if (!(product > 0.0)) return 0;
    if (product >= 255.0) return 255;
    return static_cast<uint8_t>(product);  // truncation toward zero
}

TexelColour ShadedColour(TexelColour texel, float shade) {
    return TexelColour{ShadeChannel(texel.Red, shade), ShadeChannel(texel.Green, shade),
                       ShadeChannel(texel.Blue, shade)};
}

namespace {

// A corner as DrawTriangle takes it to the picture plane, in its three stages.
inline void ProjectCorner(const graph3d::TDraw3D& view, const graph3d::Point3& corner,
                          graph3d::Point3& projected) {
    projected = corner;
    if (view.ProjectionKind == 2)
        view.CentralProjection(corner, projected);
    else if (view.ProjectionKind == 3)
        view.SphericalProjection(corner, projected);
}
inline void PlaneOf(const graph3d::TDraw3D& view, const graph3d::Point3& projected,
                    double& across, double& up) {
    view.ProjectPlane(projected, across, up);
}
inline graph3d::PixelPoint PixelOf(const graph3d::TDraw3D& view, double across, double up) {
    return graph3d::PixelPoint{view.PixelX(across), view.PixelY(up)};
}

// The part of the picture changed since the last repaint, in picture pixels.
class ChangedArea {
public:
    void Everything(int32_t width, int32_t height) {
        left_ = 0;
        top_ = 0;
        right_ = width - 1;
        bottom_ = height - 1;
    }
    // A triangle that FillTriangle does not drop: it lies whole inside the picture.
    void AddTriangle(graph3d::PixelPoint a, graph3d::PixelPoint b, graph3d::PixelPoint c,
                     int32_t width, int32_t height) {
        const int32_t minX = std::min({a.X, b.X, c.X});
        const int32_t maxX = std::max({a.X, b.X, c.X});
        const int32_t minY = std::min({a.Y, b.Y, c.Y});
        const int32_t maxY = std::max({a.Y, b.Y, c.Y});
        if (minX < 0 || minY < 0 || maxX >= width || maxY >= height) return;
        left_ = std::min(left_, minX);
        top_ = std::min(top_, minY);
        right_ = std::max(right_, maxX);
        bottom_ = std::max(bottom_, maxY);
    }
    platform::Rect Take() {
        platform::Rect part;
        if (left_ <= right_ && top_ <= bottom_)
            part = platform::Rect{left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
        *this = ChangedArea{};
        return part;
    }

private:
    int32_t left_ = INT32_MAX;
    int32_t top_ = INT32_MAX;
    int32_t right_ = INT32_MIN;
    int32_t bottom_ = INT32_MIN;
};

// A record painted as two DrawTriangle calls would paint it, mapping its corners on the
// way: the first triangle in DrawTriangle's order of stages, then the one new corner of the
// second. A fault thus arises at the same operation, with the same triangles painted.
void PaintCellMappingOnTheWay(graph3d::TDraw3D& view, const SurfacePatch& patch, TexelColour c0,
                              TexelColour c1, TexelColour c2, TexelColour c3,
                              ChangedArea& changed, PaintCounts& counts) {
    const int32_t width = view.Image.Width();
    const int32_t height = view.Image.Height();
    graph3d::Point3 q0, q1, q2, q3;
    ProjectCorner(view, patch.P0, q0);
    ProjectCorner(view, patch.P1, q1);
    ProjectCorner(view, patch.P2, q2);
    double across0, up0, across1, up1, across2, up2, across3, up3;
    PlaneOf(view, q0, across0, up0);
    PlaneOf(view, q1, across1, up1);
    PlaneOf(view, q2, across2, up2);
    const graph3d::PixelPoint p0 = PixelOf(view, across0, up0);
    const graph3d::PixelPoint p1 = PixelOf(view, across1, up1);
    const graph3d::PixelPoint p2 = PixelOf(view, across2, up2);
    view.FillTriangle(p0, p1, p2, c0.Red, c0.Green, c0.Blue, c1.Red, c1.Green, c1.Blue, c2.Red,
                      c2.Green, c2.Blue);
    changed.AddTriangle(p0, p1, p2, width, height);
    ++counts.Triangles;

    ProjectCorner(view, patch.P3, q3);
    PlaneOf(view, q3, across3, up3);
    const graph3d::PixelPoint p3 = PixelOf(view, across3, up3);
    view.FillTriangle(p2, p3, p0, c2.Red, c2.Green, c2.Blue, c3.Red, c3.Green, c3.Blue, c0.Red,
                      c0.Green, c0.Blue);
    changed.AddTriangle(p2, p3, p0, width, height);
    ++counts.Triangles;
}

void Repaint(graph3d::TDraw3D& view, ChangedArea& changed, RepaintMode mode,
             PaintCounts& counts) {
    if (mode == RepaintMode::WholePicture) {
        view.RepaintImage();
    } else {
        const platform::Rect part = changed.Take();
        if (view.ImageView != nullptr) view.ImageView->RepaintPart(part);
    }
    ++counts.Repaints;
}

}  // namespace

namespace {

// Pixel positions of a record's four corners, worked out ahead of the painting on both
// threads. Static storage, sized once for the largest list.
struct CellPixels {
    graph3d::PixelPoint P0, P1, P2, P3;
};
CellPixels cellPixels[MaxPatches + 1];
// Whether a record's corners mapped without a fault; a record that faulted is mapped
// again while it is painted, so that the fault arises there, at the same operation.
bool cellMapped[MaxPatches + 1];

inline graph3d::PixelPoint MapCorner(const graph3d::TDraw3D& view, const graph3d::Point3& corner) {
    graph3d::Point3 projected;
    ProjectCorner(view, corner, projected);
    double across, up;
    PlaneOf(view, projected, across, up);
    return PixelOf(view, across, up);
}

struct MappingWork {
    const graph3d::TDraw3D* View = nullptr;
    int32_t Count = 0;
    std::atomic<int32_t> NextBlock{0};
};
constexpr int32_t kMappingBlock = 64;

void MapBlocks(void* context, graph3d::BlockEvaluator&) {
    MappingWork& work = *static_cast<MappingWork*>(context);
    const graph3d::TDraw3D& view = *work.View;
    for (;;) {
        const int32_t block = work.NextBlock.fetch_add(1, std::memory_order_relaxed);
        const int64_t first = 1 + static_cast<int64_t>(block) * kMappingBlock;
        if (first > work.Count) return;
        const int32_t last = static_cast<int32_t>(
            std::min<int64_t>(first + kMappingBlock - 1, work.Count));
        for (int32_t k = static_cast<int32_t>(first); k <= last; ++k) {
            const SurfacePatch& patch = PatchList[k];
            try {
                CellPixels& pixels = cellPixels[k];
                pixels.P0 = MapCorner(view, patch.P0);
                pixels.P1 = MapCorner(view, patch.P1);
                pixels.P2 = MapCorner(view, patch.P2);
                pixels.P3 = MapCorner(view, patch.P3);
                cellMapped[k] = true;
            } catch (const platform::Error&) {
                cellMapped[k] = false;
            }
        }
    }
}

// Maps the corners of records 1..count, on both threads or on the calling one.
void MapAhead(const graph3d::TDraw3D& view, int32_t count, PaintThreads threads) {
    static graph3d::BlockEvaluator unused;  // the task's signature carries one
    MappingWork work;
    work.View = &view;
    work.Count = count;
    if (threads == PaintThreads::One) return MapBlocks(&work, unused);
    EvaluationWorker& worker = SharedWorker();
    worker.Offer(MapBlocks, &work);
    MapBlocks(&work, unused);
    worker.Settle();
}

}  // namespace

void PaintPatches(graph3d::TDraw3D& view, int32_t count, PaintCounts& counts, RepaintMode mode,
                  PaintThreads threads) {
    const int32_t width = view.Image.Width();
    const int32_t height = view.Image.Height();
    ChangedArea changed;
    changed.Everything(width, height);
    // Records the table cannot hold (only a caller past the list's end) are mapped on the way.
    const int32_t ahead = std::clamp(count, 0, MaxPatches);
    MapAhead(view, ahead, threads);
    for (int32_t k = 1; k <= count; ++k) {
        const SurfacePatch& patch = PatchList[k];
        const TexelColour c0 = ShadedColour(patch.Texel0, patch.Shade0);
        const TexelColour c1 = ShadedColour(patch.Texel1, patch.Shade1);
        const TexelColour c2 = ShadedColour(patch.Texel2, patch.Shade2);
        const TexelColour c3 = ShadedColour(patch.Texel3, patch.Shade3);

        if (k <= ahead && cellMapped[k]) {
            const CellPixels& pixels = cellPixels[k];
            view.FillTriangle(pixels.P0, pixels.P1, pixels.P2, c0.Red, c0.Green, c0.Blue, c1.Red,
                              c1.Green, c1.Blue, c2.Red, c2.Green, c2.Blue);
            changed.AddTriangle(pixels.P0, pixels.P1, pixels.P2, width, height);
            ++counts.Triangles;
            view.FillTriangle(pixels.P2, pixels.P3, pixels.P0, c2.Red, c2.Green, c2.Blue, c3.Red,
                              c3.Green, c3.Blue, c0.Red, c0.Green, c0.Blue);
            changed.AddTriangle(pixels.P2, pixels.P3, pixels.P0, width, height);
            ++counts.Triangles;
        } else {
            PaintCellMappingOnTheWay(view, patch, c0, c1, c2, c3, changed, counts);
        }

        if (k % 100 == 0) Repaint(view, changed, mode, counts);
    }
    Repaint(view, changed, mode, counts);
}

}  // namespace app
