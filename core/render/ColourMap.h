#pragma once
// Colour maps: a value from 0 to 1 to a colour, by linear interpolation between control
// points sampled from the published tables of each map (every 8th entry of the 256-entry
// perceptual maps and the last, every 16th of the 510-entry cyclic one and the last, the 11
// entries of the diverging one), and a table of 1024 colours made from a map once per render, which the colouring
// of a surface's corners reads.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/render/SurfaceMesh.h"

namespace app {

enum class ColourMapName : uint8_t {
    Viridis,
    Plasma,
    Magma,
    Inferno,
    Cividis,
    RdBu,      // diverging: dark red, white in the middle, dark blue
    Grey,      // black to white
    Twilight,  // cyclic: its two ends are the same colour, for angles
};

inline constexpr int kColourMapCount = 8;

// The map's name as typed (lower case: "viridis", "rdbu", "grey", ...).
const char* ColourMapText(ColourMapName map);
// The map of a typed name, in either case; "gray" reads as grey, "diverging" as rdbu and
// "cyclic" as twilight. False for any other name.
bool ColourMapFromText(std::string_view text, ColourMapName& map);

// The colour of the map at t, its channels from 0 to 1 interpolated linearly between the
// control points around t and rounded to the nearest of 0..255. t below 0 (or NaN) takes
// the first colour, t above 1 the last.
TexelColour ColourAt(ColourMapName map, double t);

// A map sampled at 1024 evenly spaced places from 0 to 1, for mapping many values fast.
struct ColourTable {
    static constexpr int kSize = 1024;
    std::array<TexelColour, kSize> Colours{};
    void Fill(ColourMapName map);
    // The colour of the nearest place to t; t outside 0..1 (or NaN) as ColourAt takes it.
    TexelColour At(double t) const {
        double place = t * (kSize - 1) + 0.5;
        place = place > 0.0 ? place : 0.0;  // NaN fails the test too
        place = place < kSize - 1 ? place : kSize - 1;
        return Colours[static_cast<int>(place)];
    }
};

}  // namespace app
