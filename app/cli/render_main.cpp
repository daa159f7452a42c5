// quorvane-render: the command line read into a scene, the texture loaded, the scene
// rendered by the core's pipeline without any window, and the pictures, the animation or
// the mesh written. Every file is checked for a folder before the render starts and is
// written under a temporary name first.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/AnimationFile.h"
#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleProgress.h"
#include "app/pipeline/Antialias.h"
#include "app/pipeline/Examples.h"
#include "app/pipeline/MeshExport.h"
#include "app/pipeline/Render.h"
#include "graph3d/expression/Expression.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"
#include "quorvane/Version.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr char kProgram[] = "quorvane-render";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, problem.c_str(), app::kRenderUsage);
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

std::string JsonPathOrNull(const std::string& path) {
    return path.empty() ? std::string("null") : JsonString(path);
}

// The report goes to standard error when the picture itself goes to standard output.
void PrintStats(const app::RenderResult& last, const std::string* error,
                const app::RenderOptions& options) {
    std::FILE* out = options.OutPath == "-" ? stderr : stdout;
    std::fprintf(out,
                 "{\"records\": %d, \"triangles\": %lld, \"repaints\": %lld, \"error\": %s, "
                 "\"walk_ms\": %.3f, \"sort_ms\": %.3f, \"paint_ms\": %.3f, \"size\": %d, "
                 "\"antialias\": %d, \"frames\": %d, \"out\": %s, \"export\": %s, "
                 "\"skipped\": %d}\n",
                 static_cast<int>(last.Records), static_cast<long long>(last.Triangles),
                 static_cast<long long>(last.Repaints),
                 error ? JsonString(*error).c_str() : "null", last.WalkMs, last.SortMs,
                 last.PaintMs, options.Size, options.Antialias, std::max(options.Frames, 1),
                 JsonPathOrNull(options.OutPath).c_str(),
                 JsonPathOrNull(options.ExportPath).c_str(), static_cast<int>(last.SkippedCells));
}

// quorvane-render eval EXPR R S: the value, or the error the expression gives there.
int Evaluate(const app::EvalOptions& options) {
    try {
        graph3d::PostfixProgram program;
        graph3d::ErrorText error;
        graph3d::CompileExpression(graph3d::RemoveBlanks(options.Expression), program, error);
        if (!error.Empty()) {
            // The error's text, then in English where and why.
            const graph3d::CompileProblem problem = graph3d::ExplainCompileError(options.Expression);
            const std::string where =
                problem.Position > 0 ? "character " + std::to_string(problem.Position) + ": " : "";
            std::fprintf(stderr, "%s\n%s%s\n", error.CStr(), where.c_str(),
                         problem.Explanation.c_str());
            return kExitFailed;
        }
        graph3d::Variables vars;
        vars.R = options.R;
        vars.S = options.S;
        const double value = graph3d::EvaluateExpression(program, vars, error);
        if (!error.Empty()) {
            std::fprintf(stderr, "%s\n%s\n", error.CStr(), graph3d::ExplanationOf(error.Code()));
            return kExitFailed;
        }
        std::printf("%.17g\n", value);
        return kExitDone;
    } catch (const std::exception& e) {
        // As the program's error box would show it, then in English.
        const char* words = graph3d::ExplanationOfFault(e.what());
        std::fprintf(stderr, "%s\n%s", platform::ErrorBoxText(e.what()).c_str(),
                     *words != '\0' ? (std::string(words) + "\n").c_str() : "");
        return kExitFailed;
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

// A failure of the run: the text for --stats and the line for standard error, which adds
// the explanation in English where an expression caused it.
struct Failure {
    std::string Text;
    std::string Explanation = {};
};

// Standard error pointed at /dev/null while a decoder runs: some (libpng's default error
// handler) print their complaints themselves, and the run reports the failure in one line
// of its own.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// The texture, or the failure "PATH: REASON" with the system's reason when the file
// cannot be opened.
platform::Bitmap24 LoadTexture(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Failure{path + ": " + std::strerror(errno)};
    close(fd);
    try {
        const QuietStandardError quiet;
        return platform::LoadPicture(path);
    } catch (const std::exception& e) {
        throw Failure{path + ": " + e.what()};
    }
}

// Every file the run will write must have a folder it can write to before the render starts.
void CheckOutputFolders(const app::RenderOptions& options) {
    std::vector<std::string> paths;
    switch (app::OutKindOf(options)) {
        case app::OutKind::None:
        case app::OutKind::Stdout: break;
        case app::OutKind::FramePattern: paths.push_back(app::FramePath(options.OutPath, 0)); break;
        default: paths.push_back(options.OutPath);
    }
    if (!options.ExportPath.empty()) paths.push_back(options.ExportPath);
    for (const std::string& path : paths) {
        const std::string problem = platform::FolderProblem(path);
        if (!problem.empty()) throw Failure{path + ": " + problem};
    }
}

void WriteFile(const std::string& path, const std::string& bytes) {
    try {
        platform::WriteFileAtomically(path, bytes);
    } catch (const std::exception& e) {
        throw Failure{e.what()};
    }
}

void WriteStdout(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw Failure{std::string("standard output: ") + std::strerror(errno)};
        done += static_cast<size_t>(written);
    }
}

// A render's error as the failure the run reports.
void ThrowIfFailed(const app::RenderResult& result) {
    if (result.Error == app::RenderError::Message)
        throw Failure{result.ErrorText, result.Explanation};
    if (result.Error == app::RenderError::Fault)
        throw Failure{platform::ErrorBoxText(result.ErrorText), result.Explanation};
}

class Run {
public:
    explicit Run(const app::RenderOptions& options) : options_(options), renderer_(options.Threads) {}

    int Go() {
        std::optional<std::string> error;
        std::string explanation;
        try {
            Draw();
        } catch (const Failure& f) {
            error = f.Text;
            explanation = f.Explanation.empty() ? "" : " (" + f.Explanation + ")";
        } catch (const app::FieldError& e) {
            error = e.what();
        } catch (const app::SceneFileError& e) {
            error = std::string("cannot read the scene file ") + e.what();
        } catch (const std::exception& e) {
            error = platform::ErrorBoxText(e.what());
        }
        if (progress_) progress_->Finish();
        if (options_.Stats) PrintStats(last_, error ? &*error : nullptr, options_);
        if (error) std::fprintf(stderr, "%s: %s%s\n", kProgram, error->c_str(), explanation.c_str());
        return error ? kExitFailed : kExitDone;
    }

private:
    void Draw() {
        // The top of the picture window follows the left and right bounds and the bottom,
        // as on the panel, unless it is given.
        const app::SceneFile start = app::StartingScene(options_);
        const app::SceneTexts texts = app::SceneTextsOf(options_, start, kViewClientSize);
        CheckOutputFolders(options_);
        const std::string texturePath = !options_.TexturePath.empty() ? options_.TexturePath
                                        : !start.TexturePath.empty()  ? start.TexturePath
                                                                      : DefaultTexturePath();
        const platform::Bitmap24 texture = LoadTexture(texturePath);
        const app::Scene scene = app::SceneOf(options_, start, texts);
        if (!options_.SaveScenePath.empty())
            app::WriteSceneFile(options_.SaveScenePath, app::SceneFileOf(scene, texts, texturePath));

        const int frames = std::max(options_.Frames, 1);
        // On a terminal the progress is drawn as a text bar on standard error.
        const bool showBar = !options_.Quiet && isatty(STDERR_FILENO) != 0;
        progress_.emplace(showBar ? &bar_ : nullptr, frames,
                          static_cast<int64_t>(scene.TextureWidth) * scene.TextureHeight);

        const int drawnSize = options_.Size * options_.Antialias;
        platform::Bitmap24 drawn(drawnSize, drawnSize);
        platform::Bitmap24 smooth;
        if (options_.Antialias > 1) smooth.SetSize(options_.Size, options_.Size);
        platform::Bitmap24& picture = options_.Antialias > 1 ? smooth : drawn;

        const app::OutKind out = app::OutKindOf(options_);
        std::unique_ptr<app::AnimationEncoder> animation;
        if (out == app::OutKind::Webp || out == app::OutKind::Gif)
            animation = app::MakeAnimationEncoder(options_.OutPath, options_.Size, options_.Size,
                                                  kFrameMs);

        // A frame that differs from the one before only in its view is drawn from the kept
        // walk: new depth keys, the sort and the paint.
        const double step = app::AngleStepOf(options_);
        const bool walkEachFrame = options_.TRange.has_value() || options_.LightFollows;
        renderer_.KeepWalk = (frames > 1 && !walkEachFrame) || !options_.ExportPath.empty();
        for (int frame = 0; frame < frames; ++frame) {
            app::Scene frameScene = scene;
            frameScene.AlfaView = scene.AlfaView + frame * step;
            if (options_.LightFollows) frameScene.AlfaLight = scene.AlfaLight + frame * step;
            frameScene.T = app::TOfFrame(options_, frame);
            const bool walks = frame == 0 || walkEachFrame;
            progress_->StartFrame(frame, walks);
            last_ = walks ? renderer_.Render(frameScene, texture, drawn, *progress_)
                          : renderer_.RenderView(frameScene, drawn, *progress_);
            ThrowIfFailed(last_);
            if (options_.Antialias > 1) app::DownsampleBlocks(drawn, options_.Antialias, smooth);

            if (out == app::OutKind::Picture)
                WriteFile(options_.OutPath, platform::EncodePicture(picture, options_.OutPath));
            else if (out == app::OutKind::Stdout)
                WriteStdout(platform::EncodePicture(picture, "out.png"));
            else if (out == app::OutKind::FramePattern) {
                const std::string path = app::FramePath(options_.OutPath, frame);
                WriteFile(path, platform::EncodePicture(picture, path));
            } else if (animation) {
                animation->AddFrame(picture);
            }
        }
        if (animation) WriteFile(options_.OutPath, animation->Finish());
        if (!options_.ExportPath.empty()) Export(scene, texture);
    }

    void Export(const app::Scene& scene, const platform::Bitmap24& texture) {
        try {
            const app::MeshFiles files =
                app::ExportMesh(options_.ExportPath, app::MeshSourceOf(renderer_, scene, texture));
            if (!files.TexturePath.empty())
                platform::WriteFileAtomically(files.TexturePath,
                                              platform::EncodePicture(texture, files.TexturePath));
        } catch (const std::exception& e) {
            throw Failure{e.what()};
        }
    }

    // An animation's frame time: 25 frames a second.
    static constexpr int kFrameMs = 40;

    const app::RenderOptions& options_;
    app::Renderer renderer_;
    app::RenderResult last_;
    app::ConsoleProgress bar_{stderr};
    std::optional<app::DrawingProgress> progress_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(app::kRenderUsage, stderr);
        return kExitUsage;
    }
    std::string problem;
    if (args[0] == "eval") {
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
    if (options.Version) {
        std::printf("%s %s\n", kProgram, quorvane::kVersion);
        return kExitDone;
    }
    if (options.ListExamples) {
        for (const app::Example& example : app::Examples())
            std::printf("%-10s %s\n", example.Name, example.Title);
        return kExitDone;
    }
    try {
        return Run(options).Go();
    } catch (const std::exception& e) {
        // What the run itself does not report, such as running out of memory.
        std::fprintf(stderr, "%s: %s\n", kProgram, platform::ErrorBoxText(e.what()).c_str());
        return kExitFailed;
    }
}
