#pragma once
// Hints after a render that change no picture: what a new user most often meets without a
// word. Each has one line of English in one table; a program shows the lines it finds.
//
//   RenderHints hints = FindRenderHints(scene, renderer.Mesh().PatchList + 1,
//                                       result.Records, picture, declaredNames);
//   for (const std::string& line : HintLines(hints)) ...
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/render/SurfaceMesh.h"
#include "platform/base/Bitmap24.h"

namespace app {

struct RenderHints {
    // The picture's pixels the surface covers (those not of the background colour) and
    // those of them that are black, unlit. With most of them unlit (and Light Both Sides
    // off) the side in view is the one away from the light: the surface's normals point
    // away from the eye. Counted in the picture, since the painter draws the far side too
    // and only what stays in view matters; not counted over a black background.
    int64_t SurfacePixels = 0;
    int64_t UnlitPixels = 0;
    bool LightBothSides = false;
    // The letters of x, y and z that read as 0 ("x, y"), empty when there are none.
    std::string LettersReadAsZero;
    // Cells the picture cuts off at its edge, and cells behind the eye.
    int64_t CellsOutsidePicture = 0;
    int64_t CellsBehindEye = 0;
};

// The hints, each a line of the table, in the table's order.
enum class Hint { LightOtherSide, LettersReadAsZero, CellsOutsidePicture, CellsBehindEye };
std::vector<Hint> HintsFound(const RenderHints& hints);
// The line of one hint, with the hint's counts and letters in it.
std::string HintLine(Hint hint, const RenderHints& hints);
// Every line HintsFound gives, in order.
std::vector<std::string> HintLines(const RenderHints& hints);

// The variable letters of an expression that nothing sets while it is drawn: every one the
// language reads other than r, s and t (the animation's), and other than the declared
// names. In the order x, y, z, k, n, each once, lower case, joined by ", "; empty for an
// expression without them or one that does not compile.
std::string LettersReadAsZero(const std::string& expression,
                              const std::set<std::string>& declaredNames);

// The hints of a finished render: records[0..count-1] are its records (a Renderer's
// Mesh().PatchList + 1 and the result's Records), picture the picture it drew.
RenderHints FindRenderHints(const Scene& scene, const SurfacePatch* records, int32_t count,
                            const platform::Bitmap24& picture,
                            const std::set<std::string>& declaredNames = {});

}  // namespace app
