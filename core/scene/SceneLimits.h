#pragma once
// The defaults and limits of a scene in one place: the panel, the scene files, the
// examples, the renderer's threads and the saved pictures all take them from here.
#include <cstddef>
#include <cstdint>

namespace app {

// The texture window's size at start-up: the grid has one cell per pixel of it.
inline constexpr int32_t kDefaultGridWidth = 461;
inline constexpr int32_t kDefaultGridHeight = 304;
// The texture window's sides, as a scene file and the command line accept them.
inline constexpr int32_t kMinGridSide = 1;
inline constexpr int32_t kMaxGridSide = 100000;

// Mesh lines run along every k-th grid line, k from 1 to this (0: none): no grid is wider.
inline constexpr int32_t kMaxMeshLineEvery = kMaxGridSide;

// The most threads a render uses, the calling one included.
inline constexpr int32_t kMaxRenderThreads = 64;

// The picture on screen, square: saved as it is shown, byte for byte.
inline constexpr int32_t kShownPictureSize = 500;
// A picture drawn at a size of its own: from 16 to 8000 pixels square, drawn at most 8000
// pixels square before the averaging of antialiasing (1 to 4 times).
inline constexpr int32_t kMinPictureSize = 16;
inline constexpr int32_t kMaxPictureSize = 8000;
inline constexpr int32_t kMaxDrawnPictureSize = 8000;

// The texture the program brings, by the name scene files refer to it with.
inline constexpr const char* kBundledTextureName = "TEXTURE.bmp";

// The largest scene file read; a scene is a few hundred bytes.
inline constexpr std::size_t kMaxSceneFileBytes = 1 << 20;
// The most surfaces and named parameters a scene file may hold: far beyond what a user
// types, low enough that a hostile file cannot take the memory.
inline constexpr std::size_t kMaxSurfaces = 64;
inline constexpr std::size_t kMaxParameters = 256;

}  // namespace app
