#include "core/raster/DepthRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace graph3d {

void SizeDepthBuffer(DepthBuffer& depth, int32_t width, int32_t height) {
    width = std::clamp(width, 0, kMostDepthSide);
    height = std::clamp(height, 0, kMostDepthSide);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (depth.Depth.size() < pixels) {
        depth.Depth.resize(pixels);
        depth.Id.resize(pixels);
    }
    depth.Width = width;
    depth.Height = height;
}

void ClearDepthRows(DepthBuffer& depth, RowBand band) {
    const int32_t top = std::max(band.Top, 0);
    const int32_t bottom = std::min(band.Bottom, depth.Height);
    if (top >= bottom) return;
    const std::size_t first = static_cast<std::size_t>(top) * static_cast<std::size_t>(depth.Width);
    const std::size_t last = static_cast<std::size_t>(bottom) * static_cast<std::size_t>(depth.Width);
    std::fill(depth.Depth.begin() + first, depth.Depth.begin() + last, 0.0f);
    std::fill(depth.Id.begin() + first, depth.Id.begin() + last, UINT32_MAX);
}

bool SnapsWithoutClipping(const DepthCorner& corner, double nearW, int32_t width,
                          int32_t height) {
    if (!(corner.W >= nearW) || !std::isfinite(corner.W)) return false;
    const double x = corner.X / corner.W;
    const double y = corner.Y / corner.W;
    // NaN fails both comparisons.
    return x >= -kGuardBand && x <= width - 1 + kGuardBand && y >= -kGuardBand &&
           y <= height - 1 + kGuardBand;
}

SnappedCorner Snap(const DepthCorner& corner) {
    const double invW = 1.0 / corner.W;
    return SnappedCorner{static_cast<int32_t>(std::lrint(corner.X * invW * kSubpixelScale)),
                         static_cast<int32_t>(std::lrint(corner.Y * invW * kSubpixelScale)),
                         static_cast<float>(invW), corner.R, corner.G, corner.B};
}

namespace {

// The edge function of the edge from v0 to v1 at the point (x, y), in 1/256 pixel: positive
// on the inner side of a triangle wound with a positive area.
inline int64_t Edge(const SnappedCorner& v0, const SnappedCorner& v1, int64_t x, int64_t y) {
    return static_cast<int64_t>(v1.X - v0.X) * (y - v0.Y) -
           static_cast<int64_t>(v1.Y - v0.Y) * (x - v0.X);
}

// Whether a pixel centre lying on the edge from v0 to v1 is covered: the top-left rule,
// put as the triangle the centre would fall in if moved a hair right (and a far smaller
// hair down). Of two triangles on either side of an edge exactly one claims it, and of
// the triangles round a shared corner exactly one claims the corner.
inline bool ClaimsEdge(const SnappedCorner& v0, const SnappedCorner& v1) {
    const int32_t dy = v1.Y - v0.Y;
    return dy < 0 || (dy == 0 && v1.X - v0.X > 0);
}

inline uint8_t ColourByte(double value) {
    value = std::clamp(value + 0.5, 0.0, 255.0);
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

}  // namespace

void DepthTriangleSnapped(platform::Bitmap24& picture, DepthBuffer& depth,
                          const SnappedCorner& a0, const SnappedCorner& b0,
                          const SnappedCorner& c0, uint32_t id, RowBand band) {
    const SnappedCorner& a = a0;
    const SnappedCorner* pb = &b0;
    const SnappedCorner* pc = &c0;
    int64_t area = Edge(a, *pb, pc->X, pc->Y);
    if (area == 0) return;  // no pixel centre lies strictly inside
    if (area < 0) {
        std::swap(pb, pc);
        area = -area;
    }
    const SnappedCorner& b = *pb;
    const SnappedCorner& c = *pc;

    const int32_t top = std::max({band.Top, 0, (std::min({a.Y, b.Y, c.Y}) + 255) >> kSubpixelBits});
    const int32_t bottom =
        std::min({band.Bottom - 1, depth.Height - 1, std::max({a.Y, b.Y, c.Y}) >> kSubpixelBits});
    const int32_t left = std::max(0, (std::min({a.X, b.X, c.X}) + 255) >> kSubpixelBits);
    const int32_t right =
        std::min(depth.Width - 1, std::max({a.X, b.X, c.X}) >> kSubpixelBits);
    if (top > bottom || left > right) return;

    // A pixel is covered when every edge function is positive, or 0 on an edge it claims.
    const int64_t biasA = ClaimsEdge(b, c) ? 0 : 1;
    const int64_t biasB = ClaimsEdge(c, a) ? 0 : 1;
    const int64_t biasC = ClaimsEdge(a, b) ? 0 : 1;
    // One pixel to the right changes each edge function by this much.
    const int64_t stepA = -static_cast<int64_t>(c.Y - b.Y) << kSubpixelBits;
    const int64_t stepB = -static_cast<int64_t>(a.Y - c.Y) << kSubpixelBits;
    const int64_t stepC = -static_cast<int64_t>(b.Y - a.Y) << kSubpixelBits;

    const double invArea = 1.0 / static_cast<double>(area);
    const double ia = a.InvW, ib = b.InvW, ic = c.InvW;
    // The colours over W, which run linearly across the picture as 1/W does.
    const double ra = a.R * ia, ga = a.G * ia, ba = a.B * ia;
    const double rb = b.R * ib, gb = b.G * ib, bb = b.B * ib;
    const double rc = c.R * ic, gc = c.G * ic, bc = c.B * ic;

    const int64_t x0 = static_cast<int64_t>(left) << kSubpixelBits;
    for (int32_t y = top; y <= bottom; ++y) {
        const int64_t py = static_cast<int64_t>(y) << kSubpixelBits;
        int64_t wA = Edge(b, c, x0, py);
        int64_t wB = Edge(c, a, x0, py);
        int64_t wC = Edge(a, b, x0, py);
        uint8_t* row = picture.ScanLine(y);
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(depth.Width);
        float* depthRow = depth.Depth.data() + rowStart;
        uint32_t* idRow = depth.Id.data() + rowStart;
        for (int32_t x = left; x <= right; ++x, wA += stepA, wB += stepB, wC += stepC) {
            if ((wA - biasA) < 0 || (wB - biasB) < 0 || (wC - biasC) < 0) continue;
            const double fa = static_cast<double>(wA);
            const double fb = static_cast<double>(wB);
            const double fc = static_cast<double>(wC);
            const double q = fa * ia + fb * ib + fc * ic;
            const float d = static_cast<float>(q * invArea);
            if (!(d > depthRow[x] || (d == depthRow[x] && id < idRow[x]))) continue;
            depthRow[x] = d;
            idRow[x] = id;
            const double toColour = 1.0 / q;
            uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = ColourByte((fa * ba + fb * bb + fc * bc) * toColour);
            pixel[1] = ColourByte((fa * ga + fb * gb + fc * gc) * toColour);
            pixel[2] = ColourByte((fa * ra + fb * rb + fc * rc) * toColour);
        }
    }
}

namespace {

// A corner of a polygon being clipped, its colour kept unrounded.
struct ClipVertex {
    double X, Y, W, R, G, B;
};

// Keeps the part of the polygon in[0..n) where plane(v) >= 0 (the plane is linear in the
// homogeneous coordinates, so cutting there is cutting in space), into out; returns its
// corner count.
template <class Plane>
int ClipPolygon(const ClipVertex* in, int n, ClipVertex* out, Plane plane) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % n];
        const double dp = plane(p);
        const double dq = plane(q);
        if (dp >= 0) out[m++] = p;
        if ((dp >= 0) != (dq >= 0)) {
            const double t = dp / (dp - dq);
            out[m++] = ClipVertex{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y),
                                  p.W + t * (q.W - p.W), p.R + t * (q.R - p.R),
                                  p.G + t * (q.G - p.G), p.B + t * (q.B - p.B)};
        }
    }
    return m;
}

SnappedCorner SnapClipped(const ClipVertex& v) {
    return Snap(DepthCorner{v.X, v.Y, v.W, ColourByte(v.R), ColourByte(v.G),
                            ColourByte(v.B)});
}

}  // namespace

bool DepthTriangle(platform::Bitmap24& picture, DepthBuffer& depth, const DepthCorner& a,
                   const DepthCorner& b, const DepthCorner& c, uint32_t id, double nearW,
                   RowBand band) {
    const int32_t width = depth.Width;
    const int32_t height = depth.Height;
    if (SnapsWithoutClipping(a, nearW, width, height) &&
        SnapsWithoutClipping(b, nearW, width, height) &&
        SnapsWithoutClipping(c, nearW, width, height)) {
        DepthTriangleSnapped(picture, depth, Snap(a), Snap(b), Snap(c), id, band);
        return true;
    }
    for (const DepthCorner* corner : {&a, &b, &c})
        if (!std::isfinite(corner->X) || !std::isfinite(corner->Y) || !std::isfinite(corner->W))
            return false;

    // Each plane adds at most one corner: 3 + 5.
    ClipVertex one[9], two[9];
    one[0] = ClipVertex{a.X, a.Y, a.W, double(a.R), double(a.G), double(a.B)};
    one[1] = ClipVertex{b.X, b.Y, b.W, double(b.R), double(b.G), double(b.B)};
    one[2] = ClipVertex{c.X, c.Y, c.W, double(c.R), double(c.G), double(c.B)};
    int n = 3;
    const double left = -kGuardBand;
    const double right = width - 1 + kGuardBand;
    const double topEdge = -kGuardBand;
    const double bottomEdge = height - 1 + kGuardBand;
    n = ClipPolygon(one, n, two, [nearW](const ClipVertex& v) { return v.W - nearW; });
    n = ClipPolygon(two, n, one, [left](const ClipVertex& v) { return v.X - left * v.W; });
    n = ClipPolygon(one, n, two, [right](const ClipVertex& v) { return right * v.W - v.X; });
    n = ClipPolygon(two, n, one, [topEdge](const ClipVertex& v) { return v.Y - topEdge * v.W; });
    n = ClipPolygon(one, n, two, [bottomEdge](const ClipVertex& v) { return bottomEdge * v.W - v.Y; });
    if (n < 3) return false;
    // A convex polygon: a fan from its first corner. The pieces share edges, which the fill
    // rule gives to one of them.
    const SnappedCorner first = SnapClipped(two[0]);
    SnappedCorner previous = SnapClipped(two[1]);
    for (int i = 2; i < n; ++i) {
        const SnappedCorner next = SnapClipped(two[i]);
        DepthTriangleSnapped(picture, depth, first, previous, next, id, band);
        previous = next;
    }
    return true;
}

}  // namespace graph3d
