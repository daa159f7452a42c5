/*
 * Turns a render's failures into English lines. A fixed table pairs each platform error text with
 * each render stage, and a lookup needs both to match. Two builders spell out a grid that a
 * texture or a surface cannot hold, with the numbers put in. Nothing here keeps state: each
 * function builds its string from its arguments alone.
 */
#include "core/render/RenderExplanations.h"

#include <cstring>

#include "platform/base/Error.h"

namespace app {

namespace {

// One line per platform error and stage. The texts of the errors themselves stay as the
// program has always shown them; these lines say what they mean here.
struct PlatformErrorLine {
    // Compared by content with the caller's text, so the caller's string need not be the same
    // object as the platform constant.
    const char* Text;
    RenderStage Stage;
    const char* Line;
};

// Twelve lines: four error texts, each given once for each of the three stages.
constexpr PlatformErrorLine kPlatformErrorLines[] = {
    {platform::kOverflowText, RenderStage::Setup,
     "a number beyond the range of 64-bit numbers (about 1.8e308) while setting up the view: "
     "the picture window, the view or light angles or the centre distance are too large"},
    {platform::kOverflowText, RenderStage::Walk,
     "a number beyond the range of 64-bit numbers (about 1.8e308) while sampling the surface: "
     "the surface's values or the centre distance are too large (each cell's depth is its "
     "squared distance from the eye)"},
    {platform::kOverflowText, RenderStage::Paint,
     "a number beyond the range of 64-bit numbers (about 1.8e308) while painting: the surface "
     "lies too far out for this view, or a point lies in the plane of the eye"},
    {platform::kDivisionByZeroText, RenderStage::Setup,
     "a division by zero while setting up: a texture window one pixel across or down, a "
     "picture window with equal edges, or a centre distance of 0"},
    {platform::kDivisionByZeroText, RenderStage::Walk,
     "a division by zero while sampling the surface: the light's direction or a normal of "
     "the surface has no length"},
    {platform::kDivisionByZeroText, RenderStage::Paint,
     "a division by zero while painting: a point of the surface lies in the plane of the eye"},
    {platform::kInvalidOperationText, RenderStage::Setup,
     "a computation without a defined result (such as 0/0) while setting up: a texture "
     "window one pixel across or down over equal limits, or view angles out of range"},
    {platform::kInvalidOperationText, RenderStage::Walk,
     "a computation without a defined result (such as 0/0 or infinity minus infinity) while "
     "sampling the surface: the surface's values are out of range"},
    {platform::kInvalidOperationText, RenderStage::Paint,
     "a computation without a defined result while painting: a corner of the surface maps "
     "to a pixel position beyond 32 bits; narrow the surface or widen the picture window"},
    {platform::kScanLineText, RenderStage::Setup,
     "a texture pixel outside the texture picture was to be read: the texture is smaller "
     "than the texture window"},
    {platform::kScanLineText, RenderStage::Walk,
     "a texture pixel outside the texture picture was to be read: the texture is smaller "
     "than the texture window; make the texture window smaller or load a larger texture"},
    {platform::kScanLineText, RenderStage::Paint,
     "a row outside the picture was to be drawn"},
};

}  // namespace

// Scans the table in order and returns the first line whose stage and text both match. A text the
// table holds only for other stages, or one the table does not hold at all, gives the empty
// string.
std::string ExplainPlatformError(const std::string& text, RenderStage stage) {
    for (const PlatformErrorLine& line : kPlatformErrorLines)
        if (line.Stage == stage && text == line.Text) return line.Line;
    return {};
}

std::string ExplainSmallTexture(int32_t gridWidth, int32_t gridHeight, int32_t textureWidth,
                                int32_t textureHeight) {
    // Each size goes in as std::to_string writes it: plain decimal, with a minus sign for a
    // negative value and no grouping of digits, so 1200 stays 1200.
    return "the grid is " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) +
           " cells but the texture has " + std::to_string(textureWidth) + " x " +
           std::to_string(textureHeight) +
           " pixels: make the texture window smaller or load a larger texture";
}

// For example, 3000, 2000 and 5000000 give "a texture window of 3000 x 2000 pixels over these
// limits of r and s makes more than 5000000 cells, ...". The needed cell count itself is not in
// the line, only the grid's sides and the capacity.
std::string ExplainTooManyCells(int32_t gridWidth, int32_t gridHeight, int64_t capacity) {
    return "a texture window of " + std::to_string(gridWidth) + " x " +
           std::to_string(gridHeight) + " pixels over these limits of r and s makes more than " +
           std::to_string(capacity) +
           " cells, the most a surface can hold: make the texture window smaller";
}

}  // namespace app
