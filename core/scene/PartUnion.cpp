/*
 * Clips each part to the picture, sorts the clipped parts by left edge into scratch, and then
 * copies every row between the highest top and the lowest bottom. In each row, the parts covering
 * that row are merged into spans, and each span is copied once.
 */
#include "core/scene/PartUnion.h"

#include <algorithm>
#include <cstring>

namespace app {

// Edges are clamped to the picture. For example, with Left -5, Width 10 and width 100, the result
// is left 0, right 5, Width 5.
PictureRect ClippedPart(PictureRect part, int32_t width, int32_t height) {
    const int32_t left = std::max(part.Left, 0);
    const int32_t top = std::max(part.Top, 0);
    // In 64 bits: a part far outside must not overflow.
    const int64_t right = std::min<int64_t>(int64_t{part.Left} + part.Width, width);
    const int64_t bottom = std::min<int64_t>(int64_t{part.Top} + part.Height, height);
    if (part.Width <= 0 || part.Height <= 0 || right <= left || bottom <= top) return {};
    return PictureRect{left, top, static_cast<int32_t>(right - left),
                       static_cast<int32_t>(bottom - top)};
}

namespace {

// Copies pixels left up to right (exclusive) of row y, at three bytes per pixel.
void CopySpan(const platform::Bitmap24& from, platform::Bitmap24& to, int32_t y, int32_t left,
              int32_t right) {
    const size_t offset = static_cast<size_t>(left) * 3;
    std::memcpy(to.ScanLine(y) + offset, from.ScanLine(y) + offset,
                static_cast<size_t>(right - left) * 3);
}

}  // namespace

void CopyUnionOfParts(const platform::Bitmap24& from, platform::Bitmap24& to,
                      const std::vector<PictureRect>& parts,
                      std::vector<PictureRect>& scratch) {
    // The clipped parts, sorted by their left edges: a row's spans then come out merged in
    // one pass.
    scratch.clear();
    // With no nonempty parts, top stays above bottom, so no row is copied.
    int32_t top = from.Height();
    int32_t bottom = 0;
    for (const PictureRect& part : parts) {
        const PictureRect inside = ClippedPart(part, from.Width(), from.Height());
        if (inside.Width == 0) continue;
        scratch.push_back(inside);
        top = std::min(top, inside.Top);
        bottom = std::max(bottom, inside.Top + inside.Height);
    }
    std::sort(scratch.begin(), scratch.end(),
              [](const PictureRect& a, const PictureRect& b) { return a.Left < b.Left; });
    for (int32_t y = top; y < bottom; ++y) {
        int32_t spanLeft = 0;
        int32_t spanRight = -1;  // no span open
        for (const PictureRect& part : scratch) {
            if (y < part.Top || y >= part.Top + part.Height) continue;
            const int32_t right = part.Left + part.Width;
            // Because parts come in order of left edge, a part starting at or before the open
            // span's right edge extends it. For example, [0,10) and [10,20) become one span
            // [0,20).
            if (spanRight >= part.Left) {
                spanRight = std::max(spanRight, right);
                continue;
            }
            // The starting values (0, -1) fail this test, so the first part only opens a span.
            if (spanRight > spanLeft) CopySpan(from, to, y, spanLeft, spanRight);
            spanLeft = part.Left;
            spanRight = right;
        }
        if (spanRight > spanLeft) CopySpan(from, to, y, spanLeft, spanRight);
    }
}

}  // namespace app
