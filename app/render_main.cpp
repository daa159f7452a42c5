// The headless renderer: drives the real control panel through the headless backend, as a
// user would (typing the fields, loading the texture through its button and dialog, sizing
// the texture window, choosing the background, pressing Start), and writes the picture.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ConsoleProgress.h"
#include "app/RenderOptions.h"
#include "graph3d/Expression.h"
#include "platform/Error.h"
#include "platform/Picture.h"
#include "platform/ProgramPath.h"
#include "platform/headless/HeadlessUi.h"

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

void PrintStats(const app::StartStatistics& last, const std::string* error) {
    std::printf(
        "{\"records\": %d, \"triangles\": %lld, \"repaints\": %lld, \"error\": %s, "
        "\"walk_ms\": %.3f, \"sort_ms\": %.3f, \"paint_ms\": %.3f}\n",
        static_cast<int>(last.Records), static_cast<long long>(last.Triangles),
        static_cast<long long>(last.Repaints), error ? JsonString(*error).c_str() : "null",
        last.WalkMs, last.SortMs, last.PaintMs);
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
        graph3d::ViewState state;
        state.ParamR.Value = options.R;
        state.ParamS.Value = options.S;
        const double value = graph3d::EvaluateExpression(program, state, error);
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

int Render(const app::RenderOptions& options) {
    platform::headless::HeadlessUi ui;
    app::ApplicationOptions startup;
    startup.ExecutablePath = platform::ExecutablePath();
    // The renderer works with files that are there; it never goes to the network.
    startup.DownloadDefaultTexture = false;
    app::Application application(ui, startup);
    app::TControl_Panel& panel = *application.Control_Panel;

    // On a terminal the gauge is mirrored by a text bar on standard error.
    std::optional<app::ConsoleProgress> progress;
    if (isatty(STDERR_FILENO)) {
        progress.emplace(*panel.Gauge1, stderr);
        panel.Gauge1 = &*progress;
    }

    for (size_t i = 0; i < app::kFieldOptions.size(); ++i)
        if (options.FieldTexts[i]) (panel.*app::kFieldOptions[i].Field)->SetText(*options.FieldTexts[i]);
    const bool topGiven = options.FieldTexts[static_cast<size_t>(app::FieldOptionIndex("y2"))].has_value();
    if (!topGiven) {
        // As a user who typed the fields and then left the left bound of the picture window:
        // its exit event recomputes the top.
        ui.SetFocus(panel.EditX1);
        ui.SetFocus(panel.EditY2);
    }

    const std::string texture =
        options.TexturePath.empty() ? application.ProgramFolder + "TEXTURE.bmp" : options.TexturePath;
    ui.openDialogAnswers.push_back(texture);
    ui.Click(panel.LoadingButton);
    ui.ResizeWindow(application.FormOfTexture->Window, options.TextureWidth, options.TextureHeight);
    if (options.Background) {
        ui.colourAnswers.push_back(*options.Background);
        ui.Click(panel.Button1);
    }
    // Start stays disabled when the texture could not be loaded; the error is reported below.
    ui.Click(panel.Start_Button);
    if (progress) progress->Finish();

    std::vector<std::string> errors;
    std::set<std::string> seen;
    for (const auto& box : ui.ErrorBoxes())
        if (seen.insert(box.text).second) errors.push_back(box.text);

    if (errors.empty() && !options.OutPath.empty()) {
        try {
            platform::SavePicture(application.Draw3D.Image, options.OutPath);
        } catch (const std::exception& e) {
            errors.push_back(platform::ErrorBoxText(e.what()));
        }
    }
    if (options.Stats) PrintStats(panel.LastStart, errors.empty() ? nullptr : &errors.front());
    for (const std::string& text : errors) std::fprintf(stderr, "%s\n", text.c_str());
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
    try {
        return Render(options);
    } catch (const std::exception& e) {
        // Only start-up runs outside the panel's event guard.
        std::fprintf(stderr, "%s\n", platform::ErrorBoxText(e.what()).c_str());
        return kExitPanelError;
    }
}
