#pragma once
// The command line of quorvane-render: the scene's fields as the user would type
// them, the texture, the texture window's size, the background, the output and the report.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/pipeline/Scene.h"

namespace app {

struct RenderOptions {
    // Texts for the scene's fields, by SceneField; unset keeps the panel's initial text.
    std::array<std::optional<std::string>, kSceneFieldCount> FieldTexts;
    std::string TexturePath;  // empty: TEXTURE.bmp in the program's folder
    int TextureWidth = 461;
    int TextureHeight = 304;
    bool TextureWindowGiven = false;
    // An example the scene starts from (its fields, texture window and lighting); the
    // other options change it.
    std::string Example;
    bool LightBothSides = false;  // --two-sided
    bool SkipUndefined = false;   // --skip-undefined
    bool ListExamples = false;
    std::optional<Colour> Background;
    std::string OutPath;  // empty: no picture is written
    bool Stats = false;
    bool Help = false;
};

// The one-expression mode: quorvane-render eval EXPR R S.
struct EvalOptions {
    std::string Expression;
    double R = 0;
    double S = 0;
};

// Reads the arguments after the program's name. False with a short reason in problem when
// they do not fit the usage.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& problem);
bool ParseEvalOptions(const std::vector<std::string>& args, EvalOptions& options,
                      std::string& problem);

// The SceneField of the option with this name (without "--"), or -1.
int FieldOptionIndex(const char* name);

// The field texts the options give: the panel's initial texts where an option is left out,
// and, without --y2, the top of the picture window recomputed from x1, x2 and y1 for a view
// window of clientSize by clientSize pixels, as the panel does when the user leaves those
// fields. A number beyond the float range there raises the overflow error.
SceneTexts SceneTextsOf(const RenderOptions& options, int32_t clientSize);

// The scene the options describe: the texts read as Start reads them, the texture window
// and the background. Raises as ReadSceneTexts does.
Scene SceneOf(const RenderOptions& options, const SceneTexts& texts);

extern const char* const kRenderUsage;
extern const char* const kRenderHelp;

}  // namespace app
