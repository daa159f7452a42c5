#pragma once
// The English line that goes with a render's error: what the exact text (the heading the
// error box and the command line show first) means for this render, and what to change.
#include <cstdint>
#include <string>

namespace app {

// Where in a render a platform error arose.
enum class RenderStage {
    Setup,  // the pixel mapping, the camera, the light, the grid's steps
    Walk,   // the surface sampled into records
    Paint,  // depth keys, the sort, the projection and the triangles
};

// The English line for a platform error's text (e.g. "Floating point overflow") raised in
// stage, or empty for a text the table does not know.
std::string ExplainPlatformError(const std::string& text, RenderStage stage);

// A texture picture smaller than the grid it is to cover, e.g. "the grid is 461 x 304
// cells but the texture has 256 x 256 pixels: make the texture window smaller or load a
// larger texture".
std::string ExplainSmallTexture(int32_t gridWidth, int32_t gridHeight, int32_t textureWidth,
                                int32_t textureHeight);

// A grid that needs more cells than a render holds.
std::string ExplainTooManyCells(int32_t gridWidth, int32_t gridHeight, int64_t capacity);

}  // namespace app
