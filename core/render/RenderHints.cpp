/*
 * Finds, after a render, the conditions worth a hint and words them. FindRenderHints fills a
 * RenderHints from three sources: the finished picture's pixels, the scene's expressions compiled
 * to see which letters they read, and the surface places of the records. HintsFound then picks the
 * hints that apply, and HintLine puts each hint's count or letters between the fixed words of
 * kHintTexts. HintLines joins the two, so a caller passes the result of FindRenderHints and gets
 * the lines in table order.
 */
#include "core/render/RenderHints.h"

#include "core/render/SceneParameters.h"
#include "core/render/SurfacePlaces.h"
#include "core/expression/Expression.h"
#include "platform/base/Error.h"

namespace app {

namespace {

// The table of hints: when each is shown is HintsFound's; the words are here alone.
struct HintText {
    Hint Which;
    const char* Before;  // the words before the count or the letters
    const char* After;
};
constexpr HintText kHintTexts[] = {
    {Hint::LightOtherSide, "",
     " pixels of the surface in view are unlit: the light falls on the surface's other side. "
     "Options > Light Both Sides lights both sides (or swap r and s to turn the surface "
     "over)"},
    {Hint::LettersReadAsZero, "the expressions use ",
     ", which are always 0 here: a surface is drawn over r and s alone"},
    {Hint::CellsOutsidePicture, "",
     " cells cross the picture's edge and are left out whole, which cuts the surface's edge "
     "into steps: widen the picture window to see them"},
    {Hint::CellsBehindEye, "",
     " cells lie behind the eye and are drawn mirrored: move the eye further out (a larger "
     "centre distance)"},
};

// More than half of the drawn cells.
bool MostOf(int64_t part, int64_t whole) { return whole > 0 && 2 * part > whole; }

}  // namespace

std::vector<Hint> HintsFound(const RenderHints& hints) {
    std::vector<Hint> found;
    // The test is strictly more than half: 1200 unlit of 2000 gives 2400 > 2000 and the hint,
    // while 1000 of 2000 does not. With no surface pixels, as over a black background, the hint
    // never shows, and it is left out while Light Both Sides is already on.
    if (!hints.LightBothSides && MostOf(hints.UnlitPixels, hints.SurfacePixels))
        found.push_back(Hint::LightOtherSide);
    if (!hints.LettersReadAsZero.empty()) found.push_back(Hint::LettersReadAsZero);
    if (hints.CellsOutsidePicture > 0) found.push_back(Hint::CellsOutsidePicture);
    if (hints.CellsBehindEye > 0) found.push_back(Hint::CellsBehindEye);
    return found;
}

std::string HintLine(Hint hint, const RenderHints& hints) {
    std::string middle;
    switch (hint) {
        case Hint::LightOtherSide:
            // The counts go in as unlit of surface, e.g. "1200 of 2000", ahead of the table's
            // words about unlit pixels.
            middle = std::to_string(hints.UnlitPixels) + " of " + std::to_string(hints.SurfacePixels);
            break;
        case Hint::LettersReadAsZero: middle = hints.LettersReadAsZero; break;
        case Hint::CellsOutsidePicture: middle = std::to_string(hints.CellsOutsidePicture); break;
        case Hint::CellsBehindEye: middle = std::to_string(hints.CellsBehindEye); break;
    }
    for (const HintText& text : kHintTexts)
        if (text.Which == hint) return text.Before + middle + text.After;
    // Reached only for a Hint value without a table entry; the line is then the middle part alone.
    return middle;
}

std::vector<std::string> HintLines(const RenderHints& hints) {
    std::vector<std::string> lines;
    for (Hint hint : HintsFound(hints)) lines.push_back(HintLine(hint, hints));
    return lines;
}

namespace {

// The letters checked, in the order the hint lists them; their positions index every used[] array.
constexpr char kLettersReadAsZero[] = {'x', 'y', 'z', 'k', 'n'};

// Marks in used[] the letters of kLettersReadAsZero that expression's program reads.
void MarkLettersUsed(const std::string& expression, bool (&used)[sizeof kLettersReadAsZero]) {
    graph3d::PostfixProgram program;
    graph3d::ErrorText error;
    try {
        // Compiled with blanks removed. An expression that throws or reports an error marks
        // nothing, so an expression that does not compile yields no letters.
        graph3d::CompileExpression(graph3d::RemoveBlanks(expression), program, error);
    } catch (const platform::Error&) {
        return;
    }
    if (!error.Empty()) return;
    for (const graph3d::PostfixItem& item : program.Items) {
        // Stops at the first '%' item: letters read after it are not counted.
        if (item.Symbol == '%') break;
        // Each symbol is compared with the upper-case letter: 'x' - 'a' + 'A' is 'X', so an item
        // with symbol 'X' marks used[0], and a lower-case symbol marks nothing.
        for (size_t k = 0; k < sizeof kLettersReadAsZero; ++k)
            if (item.Symbol == static_cast<unsigned char>(kLettersReadAsZero[k] - 'a' + 'A'))
                used[k] = true;
    }
}

std::string JoinLetters(const bool (&used)[sizeof kLettersReadAsZero],
                        const std::set<std::string>& declaredNames) {
    std::string letters;
    for (size_t k = 0; k < sizeof kLettersReadAsZero; ++k) {
        const std::string letter(1, kLettersReadAsZero[k]);
        // A letter the caller declared as a name is left out even when the expression reads it.
        if (!used[k] || declaredNames.count(letter) != 0) continue;
        if (!letters.empty()) letters += ", ";
        letters += letter;
    }
    return letters;
}

}  // namespace

std::string LettersReadAsZero(const std::string& expression,
                              const std::set<std::string>& declaredNames) {
    bool used[sizeof kLettersReadAsZero] = {};
    MarkLettersUsed(expression, used);
    return JoinLetters(used, declaredNames);
}

RenderHints FindRenderHints(const Scene& scene, const SurfacePatch* records, int32_t count,
                            const platform::Bitmap24& picture,
                            const std::set<std::string>& declaredNames) {
    RenderHints hints;
    hints.LightBothSides = scene.LightBothSides;
    const Colour background = scene.Background;
    // Over a black background an unlit black pixel cannot be told from the background, so the
    // pixel loop is skipped and both counts stay 0.
    const bool blackBackground = background == Colour{0, 0, 0};
    for (int32_t y = 0; y < picture.Height() && !blackBackground; ++y) {
        const uint8_t* pixel = picture.ScanLine(y);
        // Each row is fetched with ScanLine on its own and read three bytes a pixel, in blue,
        // green, red order.
        for (int32_t x = 0; x < picture.Width(); ++x, pixel += 3) {
            if (pixel[2] == background.Red && pixel[1] == background.Green &&
                pixel[0] == background.Blue)
                continue;
            ++hints.SurfacePixels;
            // Only pure black counts as unlit; a dimly lit pixel counts as surface and lit.
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) ++hints.UnlitPixels;
        }
    }
    // Each letter once, over each surface's expressions (its colour expression too), as
    // they are compiled: the scene's parameters put in. In a scene of several surfaces
    // each surface's letters are followed by its number: "x, y (surface 1), k (surface 3)".
    const std::size_t surfaces = 1 + scene.MoreSurfaces.size();
    for (std::size_t i = 0; i < surfaces; ++i) {
        // Surface 0 is the scene's own expressions and settings; surface i above 0 is
        // MoreSurfaces[i - 1].
        const SceneSurface* more = i == 0 ? nullptr : &scene.MoreSurfaces[i - 1];
        // A hidden surface's letters draw nothing.
        if (!(more ? more->Shown : scene.Shown)) continue;
        const Colouring& colouring = more ? more->Colouring : scene.Colouring;
        std::vector<const std::string*> texts = {more ? &more->X : &scene.X,
                                                 more ? &more->Y : &scene.Y,
                                                 more ? &more->Z : &scene.Z};
        // A colour expression is read only when it decides the colour, that is, for a colour map
        // driven by an expression.
        if (colouring.Source == ColourSource::Map && colouring.By == ColourValue::Expression)
            texts.push_back(&colouring.Expression);
        bool used[sizeof kLettersReadAsZero] = {};
        for (const std::string* expression : texts)
            MarkLettersUsed(scene.Parameters.empty() ? *expression
                                                     : ExpressionWithParameters(scene, *expression),
                            used);
        const std::string letters = JoinLetters(used, declaredNames);
        // A surface that reads none of the letters adds nothing, not even its number.
        if (letters.empty()) continue;
        if (!hints.LettersReadAsZero.empty()) hints.LettersReadAsZero += ", ";
        hints.LettersReadAsZero += letters;
        // Numbers count from 1 and include hidden surfaces, so they follow the scene's list of
        // surfaces.
        if (surfaces > 1) hints.LettersReadAsZero += " (surface " + std::to_string(i + 1) + ")";
    }
    // The depth test draws cells that cross the picture's edge up to it and cuts away what
    // lies behind the eye: neither hint applies there.
    if (scene.DepthTest) return hints;
    try {
        const SurfacePlaces places =
            FindSurfacePlaces(scene, records, count, picture.Width(), picture.Height());
        hints.CellsOutsidePicture = places.OutsidePicture;
        hints.CellsBehindEye = places.BehindEye;
    } catch (const platform::Error&) {
        // A view that cannot be set up drew nothing to give hints about.
    }
    return hints;
}

}  // namespace app
