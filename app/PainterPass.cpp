#include "app/PainterPass.h"

#include <utility>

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
    const float product = static_cast<float>(channel) * shade;
    // A factor computed a hair above 1 must not carry the channel past 255.
    if (!(product > 0.0f)) return 0;
    if (product >= 255.0f) return 255;
    return static_cast<uint8_t>(product);  // truncation toward zero
}

TexelColour ShadedColour(TexelColour texel, float shade) {
    return TexelColour{ShadeChannel(texel.Red, shade), ShadeChannel(texel.Green, shade),
                       ShadeChannel(texel.Blue, shade)};
}

void PaintPatches(graph3d::TDraw3D& view, int32_t count, PaintCounts& counts) {
    for (int32_t k = 1; k <= count; ++k) {
        const SurfacePatch& patch = PatchList[k];
        const TexelColour c0 = ShadedColour(patch.Texel0, patch.Shade0);
        const TexelColour c1 = ShadedColour(patch.Texel1, patch.Shade1);
        const TexelColour c2 = ShadedColour(patch.Texel2, patch.Shade2);
        const TexelColour c3 = ShadedColour(patch.Texel3, patch.Shade3);
        view.DrawTriangle(patch.P0, patch.P1, patch.P2, c0.Red, c0.Green, c0.Blue, c1.Red,
                          c1.Green, c1.Blue, c2.Red, c2.Green, c2.Blue);
        ++counts.Triangles;
        view.DrawTriangle(patch.P2, patch.P3, patch.P0, c2.Red, c2.Green, c2.Blue, c3.Red,
                          c3.Green, c3.Blue, c0.Red, c0.Green, c0.Blue);
        ++counts.Triangles;
        if (k % 100 == 0) {
            view.RepaintImage();
            ++counts.Repaints;
        }
    }
    view.RepaintImage();
    ++counts.Repaints;
}

}  // namespace app
