// quorvane-render: the command line read into a scene, the texture loaded, the scene
// rendered by the core's pipeline without any window, and the picture written.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleProgress.h"
#include "app/pipeline/Examples.h"
#include "app/pipeline/Render.h"
#include "graph3d/expression/Expression.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitPanelError = 1;
constexpr int kExitUsage = 2;

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "quorvane-render: %s\n%s", problem.c_str(), app::kRenderUsage);
    return kExitUsage;
}

// A text as a JSON string: quotes, backslashes and control characters escaped; the other
// bytes, UTF-8 included, as they are.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void PrintStats(const app::RenderResult& last, const std::string* error) {
    std::printf(
        "{\"records\": %d, \"triangles\": %lld, \"repaints\": %lld, \"error\": %s, "
        "\"walk_ms\": %.3f, \"sort_ms\": %.3f, \"paint_ms\": %.3f, \"skipped\": %d}\n",
        static_cast<int>(last.Records), static_cast<long long>(last.Triangles),
        static_cast<long long>(last.Repaints), error ? JsonString(*error).c_str() : "null",
        last.WalkMs, last.SortMs, last.PaintMs, static_cast<int>(last.SkippedCells));
}

// quorvane-render eval EXPR R S
int Evaluate(const app::EvalOptions& options) {
    try {
        graph3d::PostfixProgram program;
        graph3d::ErrorText error;
        graph3d::CompileExpression(options.Expression, program, error);
        if (!error.Empty()) {
            std::fprintf(stderr, "%s\n", error.CStr());
            return kExitPanelError;
        }
        graph3d::Variables vars;
        vars.R = options.R;
        vars.S = options.S;
        const double value = graph3d::EvaluateExpression(program, vars, error);
        if (!error.Empty()) {
            std::fprintf(stderr, "%s\n", error.CStr());
            return kExitPanelError;
        }
        std::printf("%.17g\n", value);
        return kExitDone;
    } catch (const std::exception& e) {
        // As the program's error box would show it.
        std::fprintf(stderr, "%s\n", platform::ErrorBoxText(e.what()).c_str());
        return kExitPanelError;
    }
}

// The default texture where the desktop program keeps it: beside this program when run
// from its build folder, else in the user's data folder, where the bundled texture is
// copied on first use.
std::string DefaultTexturePath() {
    const std::string programFolder = platform::FolderOf(platform::ExecutablePath());
    const std::string workFolder = platform::WorkFolder(programFolder, platform::UserDataFolder());
    platform::ProvideDefaultTexture(programFolder, workFolder);
    return workFolder + "TEXTURE.bmp";
}

// The view window's client area, whose aspect the picture window takes when no top is given.
constexpr int32_t kViewClientSize = 500;
// The size of the picture.
constexpr int32_t kPictureSize = 500;

int Render(const app::RenderOptions& options) {
    // The errors in the order they arise, each text once, and what is printed after each.
    std::vector<std::string> errors;
    std::vector<std::string> details;
    auto report = [&errors, &details](const std::string& text, const std::string& detail = "") {
        if (std::find(errors.begin(), errors.end(), text) != errors.end()) return;
        errors.push_back(text);
        details.push_back(detail);
    };

    // The top of the picture window follows the left and right bounds and the bottom, as
    // on the panel, unless it is given.
    app::SceneTexts texts;
    try {
        texts = app::SceneTextsOf(options, kViewClientSize);
    } catch (const app::FieldError& e) {
        report(e.what());
    } catch (const std::exception& e) {
        report(platform::ErrorBoxText(e.what()));
    }

    const std::string texturePath =
        options.TexturePath.empty() ? DefaultTexturePath() : options.TexturePath;
    platform::Bitmap24 texture;
    try {
        texture = platform::LoadPicture(texturePath);
    } catch (const std::exception& e) {
        report(platform::ErrorBoxText(e.what()));
    }

    app::RenderResult result;
    platform::Bitmap24 picture(kPictureSize, kPictureSize);
    if (errors.empty()) {
        try {
            const app::Scene scene = app::SceneOf(options, texts);
            // On a terminal the progress is drawn as a text bar on standard error.
            app::ConsoleProgress bar(stderr);
            app::RenderObserver silent;
            const bool terminal = isatty(STDERR_FILENO) != 0;
            result = app::Render(scene, texture, picture, terminal ? bar : silent);
            bar.Finish();
        } catch (const app::FieldError& e) {
            result.Error = app::RenderError::Message;
            result.ErrorText = e.what();
        } catch (const std::exception& e) {
            result.Error = app::RenderError::Fault;
            result.ErrorText = e.what();
        }
        // An error an expression caused is told in English too, on the same line.
        const std::string explanation =
            result.Explanation.empty() ? "" : " (" + result.Explanation + ")";
        if (result.Error == app::RenderError::Message) report(result.ErrorText, explanation);
        if (result.Error == app::RenderError::Fault)
            report(platform::ErrorBoxText(result.ErrorText), explanation);
    }

    if (errors.empty() && !options.OutPath.empty()) {
        try {
            platform::SavePicture(picture, options.OutPath);
        } catch (const std::exception& e) {
            report(platform::ErrorBoxText(e.what()));
        }
    }
    if (options.Stats) PrintStats(result, errors.empty() ? nullptr : &errors.front());
    for (size_t i = 0; i < errors.size(); ++i) {
        if (details[i].empty())
            std::fprintf(stderr, "%s\n", errors[i].c_str());
        else
            std::fprintf(stderr, "quorvane-render: %s%s\n", errors[i].c_str(), details[i].c_str());
    }
    return errors.empty() ? kExitDone : kExitPanelError;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string problem;
    if (!args.empty() && args[0] == "eval") {
        app::EvalOptions options;
        if (!app::ParseEvalOptions({args.begin() + 1, args.end()}, options, problem))
            return UsageError(problem);
        return Evaluate(options);
    }
    app::RenderOptions options;
    if (!app::ParseRenderOptions(args, options, problem)) return UsageError(problem);
    if (options.Help) {
        std::fputs(app::kRenderHelp, stdout);
        return kExitDone;
    }
    if (options.ListExamples) {
        for (const app::Example& example : app::Examples())
            std::printf("%-10s %s\n", example.Name, example.Title);
        return kExitDone;
    }
    try {
        return Render(options);
    } catch (const std::exception& e) {
        // What the render itself does not report, such as running out of memory.
        std::fprintf(stderr, "%s\n", platform::ErrorBoxText(e.what()).c_str());
        return kExitPanelError;
    }
}
