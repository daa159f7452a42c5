// The command line read into a scene, the texture loaded, the scene rendered by the core's
// pipeline without any window, and the pictures, the animation or the mesh written. Every
// file is checked for a folder before the render starts and is written under a temporary
// name first.
#include "cli/RenderCommand.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "cli/AnimationFile.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleProgress.h"
#include "cli/OptionDocs.h"
#include "core/render/PictureOverlays.h"
#include "core/render/ErrorDescription.h"
#include "core/render/Examples.h"
#include "core/render/MeshExport.h"
#include "core/render/Render.h"
#include "core/render/RenderPicture.h"
#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"
#include "core/solid/SolidExport.h"
#include "core/expression/Expression.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"
#include "quorvane/Version.h"

namespace app {

namespace {

constexpr char kProgram[] = "quorvane-render";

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

std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

// The report, one JSON object on one line.
std::string StatsText(const RenderResult& last, const std::string* error,
                      const RenderOptions& options) {
    return "{\"records\": " + std::to_string(last.Records) +
           ", \"triangles\": " + std::to_string(last.Triangles) +
           ", \"repaints\": " + std::to_string(last.Repaints) +
           ", \"error\": " + (error ? JsonString(*error) : std::string("null")) +
           ", \"walk_ms\": " + Milliseconds(last.WalkMs) +
           ", \"sort_ms\": " + Milliseconds(last.SortMs) +
           ", \"paint_ms\": " + Milliseconds(last.PaintMs) +
           ", \"size\": " + std::to_string(options.Size) +
           ", \"antialias\": " + std::to_string(options.Antialias) +
           ", \"frames\": " + std::to_string(std::max(options.Frames, 1)) +
           ", \"out\": " + JsonPathOrNull(options.OutPath) +
           ", \"export\": " + JsonPathOrNull(options.ExportPath) +
           ", \"skipped\": " + std::to_string(last.SkippedCells) + "}\n";
}

// quorvane-render eval EXPR R S: the value, or the error the expression gives there.
int Evaluate(const EvalOptions& options, std::ostream& out, std::ostream& err) {
    try {
        graph3d::PostfixProgram program;
        graph3d::ErrorText error;
        graph3d::CompileExpression(graph3d::RemoveBlanks(options.Expression), program, error);
        if (!error.Empty()) {
            // The error's text, then in English where and why.
            const graph3d::CompileProblem problem = graph3d::ExplainCompileError(options.Expression);
            if (problem.Position > 0) {
                err << error.CStr() << "\ncharacter " << problem.Position << ": "
                    << problem.Explanation << '\n';
            } else {
                err << error.CStr() << '\n' << problem.Explanation << '\n';
            }
            return kExitFailed;
        }
        graph3d::Variables vars;
        vars.R = options.R;
        vars.S = options.S;
        const double value = graph3d::EvaluateExpression(program, vars, error);
        if (!error.Empty()) {
            err << error.CStr() << '\n' << graph3d::ExplanationOf(error.Code()) << '\n';
            return kExitFailed;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.17g\n", value);
        out << text;
        return kExitDone;
    } catch (const std::exception& e) {
        // As the program's error box would show it, then in English.
        const char* words = graph3d::ExplanationOfFault(e.what());
        err << platform::ErrorBoxText(e.what()) << '\n';
        if (*words != '\0') err << words << '\n';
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
void CheckOutputFolders(const RenderOptions& options) {
    std::vector<std::string> paths;
    switch (OutKindOf(options)) {
        case OutKind::None:
        case OutKind::Stdout: break;
        case OutKind::FramePattern: paths.push_back(FramePath(options.OutPath, 0)); break;
        default: paths.push_back(options.OutPath);
    }
    if (!options.ExportPath.empty()) paths.push_back(options.ExportPath);
    if (!options.SolidPath.empty()) paths.push_back(options.SolidPath);
    if (!options.DomainMapPath.empty()) paths.push_back(options.DomainMapPath);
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

// A render's error as the failure the run reports.
void ThrowIfFailed(const RenderResult& result) {
    const ErrorDescription error = DescribeError(result);
    if (!error.Empty()) throw Failure{error.Text, error.Explanation};
}

// One render run: the scene, the texture, the frames and the files.
class RenderRun {
public:
    RenderRun(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
        : options_(options), out_(out), err_(err), errIsTerminal_(errIsTerminal),
          renderer_(options.Threads), bar_(err) {}

    int Go() {
        std::optional<std::string> error;
        std::string explanation;
        try {
            Draw();
        } catch (const Failure& f) {
            error = f.Text;
            explanation = f.Explanation.empty() ? "" : " (" + f.Explanation + ")";
        } catch (const FieldError& e) {
            error = e.what();
        } catch (const SceneFileError& e) {
            error = std::string("cannot read the scene file ") + e.what();
        } catch (const std::exception& e) {
            error = platform::ErrorBoxText(e.what());
        }
        // The bar's line is ended before the report and the error's line.
        if (progress_) progress_->Finish(!error);
        for (const std::string& note : notes_) err_ << kProgram << ": note: " << note << '\n';
        for (const std::string& warning : warnings_) err_ << kProgram << ": warning: " << warning << '\n';
        if (options_.Stats)
            (options_.OutPath == "-" ? err_ : out_) << StatsText(last_, error ? &*error : nullptr, options_);
        if (error) err_ << kProgram << ": " << *error << explanation << '\n';
        err_.flush();
        return error ? kExitFailed : kExitDone;
    }

private:
    void Draw() {
        // The top of the picture window follows the left and right bounds and the bottom,
        // as on the panel, unless it is given.
        const SceneDocument document = DocumentOf(options_, kViewClientSize);
        CheckOutputFolders(options_);
        // A run that writes only a solid or a domain map needs neither the textures nor a
        // render; any other run renders as it always has.
        const bool solidOnly = (!options_.SolidPath.empty() || !options_.DomainMapPath.empty()) &&
                               options_.OutPath.empty() && options_.ExportPath.empty() && !options_.Stats;
        const SurfaceTextures textures = solidOnly ? SurfaceTextures{} : LoadTextures(document);
        const platform::Bitmap24 none;
        const platform::Bitmap24& texture = solidOnly ? none : *textures.front();
        Scene scene = RenderSceneOf(document);
        // A further surface whose picture is the first one's draws with the render's texture.
        for (std::size_t i = 1; i < textures.size() && i <= scene.MoreSurfaces.size(); ++i)
            if (textures[i] != textures.front()) scene.MoreSurfaces[i - 1].Texture = textures[i];
        if (!options_.SaveScenePath.empty()) WriteSceneDocument(options_.SaveScenePath, document);
        if (!solidOnly) Render(scene, texture);
        WriteSolidAndMap(scene);
    }

    using SurfaceTextures = std::vector<std::shared_ptr<const platform::Bitmap24>>;

    // Each surface's texture in the order of the surfaces, a picture named twice loaded
    // once (and shared); the bundled one from where the program keeps it.
    static SurfaceTextures LoadTextures(const SceneDocument& document) {
        std::vector<std::string> paths;
        SurfaceTextures textures;
        std::string bundled;
        for (const SurfaceDocument& surface : document.Surfaces) {
            std::string path = surface.Texture.Path;
            if (surface.Texture.From != TextureReference::Source::File) {
                if (bundled.empty()) bundled = DefaultTexturePath();
                path = bundled;
            }
            const auto known = std::find(paths.begin(), paths.end(), path);
            textures.push_back(known != paths.end()
                                   ? textures[static_cast<std::size_t>(known - paths.begin())]
                                   : std::make_shared<const platform::Bitmap24>(LoadTexture(path)));
            paths.push_back(std::move(path));
        }
        return textures;
    }

    void Render(const Scene& scene, const platform::Bitmap24& texture) {
        const int frames = std::max(options_.Frames, 1);
        // On a terminal the progress is drawn as a text bar on standard error.
        const bool showBar = !options_.Quiet && errIsTerminal_;
        progress_.emplace(showBar ? &bar_ : nullptr, frames,
                          static_cast<int64_t>(scene.TextureWidth) * scene.TextureHeight);

        PictureDrawing drawing({options_.Size, options_.Antialias});
        const platform::Bitmap24& picture = drawing.Picture();

        const OutKind out = OutKindOf(options_);
        std::unique_ptr<AnimationEncoder> animation;
        if (out == OutKind::Webp || out == OutKind::Gif)
            animation = MakeAnimationEncoder(options_.OutPath, options_.Size, options_.Size, kFrameMs,
                                             {scene.Background.Red, scene.Background.Green,
                                              scene.Background.Blue});

        // A frame that differs from the one before only in its view is drawn from the kept
        // walk: new depth keys, the sort and the paint.
        const bool walkEachFrame = SurfaceChangesByFrame(options_) || options_.LightFollows;
        renderer_.KeepWalk = (frames > 1 && !walkEachFrame) || !options_.ExportPath.empty();
        for (int frame = 0; frame < frames; ++frame) {
            const Scene frameScene = FrameScene(options_, scene, frame);
            const bool walks = frame == 0 || walkEachFrame;
            progress_->StartFrame(frame, walks);
            last_ = drawing.Draw(renderer_, frameScene, texture, *progress_,
                                 walks ? PictureDrawing::Walk::Afresh : PictureDrawing::Walk::Kept);
            ThrowIfFailed(last_);
            const platform::Bitmap24& shown = Overlaid(frameScene, picture);

            if (out == OutKind::Picture)
                WriteFile(options_.OutPath, platform::EncodePicture(shown, options_.OutPath));
            else if (out == OutKind::Stdout)
                WriteStdout(platform::EncodePicture(shown, "out.png"));
            else if (out == OutKind::FramePattern) {
                const std::string path = FramePath(options_.OutPath, frame);
                WriteFile(path, platform::EncodePicture(shown, path));
            } else if (animation) {
                animation->AddFrame(shown);
            }
        }
        if (animation) WriteFile(options_.OutPath, animation->Finish());
        if (!options_.ExportPath.empty()) Export(scene, texture);
    }

    // The picture as it is written: the drawing itself, or a copy with the crossings, the
    // axes and the colour bar (of --colour-bar or the scene file) drawn over it.
    const platform::Bitmap24& Overlaid(const Scene& frameScene, const platform::Bitmap24& picture) {
        if (!options_.ShowCrossings && !frameScene.ColourBar && !frameScene.Axes) return picture;
        overlay_ = picture;
        if (options_.ShowCrossings) DrawCrossings(frameScene, overlay_);
        const bool barDrawn = DrawPictureOverlays(overlay_, frameScene, renderer_.Mesh().PatchList + 1,
                                                  last_.Records, last_);
        // A scene without a surface coloured through a map draws no bar and says so once.
        if (!barDrawn && !barMissing_)
            warnings_.push_back("--colour-bar: no surface is coloured through a colour map "
                                "(--colour-map or --colour-by), so no bar is drawn");
        barMissing_ = barMissing_ || !barDrawn;
        return overlay_;
    }

    // The crossings of the frame's surface. They are searched once, or on every frame when
    // t or a parameter changes the surface.
    void DrawCrossings(const Scene& frameScene, platform::Bitmap24& picture) {
        if (!crossings_ || SurfaceChangesByFrame(options_)) crossings_ = Crossings(frameScene);
        solid::DrawCrossingsOver(frameScene, crossings_->Report, picture);
    }

    static solid::CrossingMap Crossings(const Scene& scene) {
        try {
            return solid::MapCrossings(scene);
        } catch (const std::exception& e) {
            throw Failure{e.what()};
        }
    }

    // The solid, refused with the places where the surface crosses itself, and the domain
    // map, which shows those places (the refusal's own map when there is one).
    void WriteSolidAndMap(const Scene& scene) {
        std::optional<solid::CrossingMap> refused;
        std::optional<Failure> failure;
        if (!options_.SolidPath.empty()) {
            try {
                const solid::SolidResult result =
                    solid::ExportSolid(scene, options_.SolidPath, {options_.Thickness, options_.PrintSize});
                warnings_.insert(warnings_.end(), result.Warnings.begin(), result.Warnings.end());
            } catch (const solid::SurfaceCrossesItself& refusal) {
                refused = refusal.Crossings();
                failure = Failure{refusal.what(), options_.DomainMapPath.empty()
                                                      ? "--domain-map FILE.png draws where"
                                                      : options_.DomainMapPath + " shows where"};
            } catch (const std::exception& e) {
                throw Failure{e.what()};
            }
        }
        if (!options_.DomainMapPath.empty()) {
            if (!refused) refused = crossings_ && !SurfaceChangesByFrame(options_) ? *crossings_ : Crossings(scene);
            WriteFile(options_.DomainMapPath, platform::EncodePicture(refused->Map, options_.DomainMapPath));
        }
        if (failure) throw *failure;
    }

    void WriteStdout(const std::string& bytes) {
        errno = 0;
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out_.flush();
        if (!out_)
            throw Failure{std::string("standard output: ") +
                          (errno != 0 ? std::strerror(errno) : "cannot be written")};
    }

    // Every surface of the scene, each its own object of the file; an OBJ's material names
    // each surface's picture, written beside it.
    void Export(const Scene& scene, const platform::Bitmap24& texture) {
        try {
            const MeshFiles files = ExportMesh(options_.ExportPath, MeshSourcesOf(renderer_, scene, texture));
            if (files.TexturePaths.empty() && !files.TexturePath.empty())
                platform::WriteFileAtomically(files.TexturePath,
                                              platform::EncodePicture(texture, files.TexturePath));
            for (std::size_t i = 0; i < files.TexturePaths.size(); ++i) {
                const std::string& path = files.TexturePaths[i];
                platform::WriteFileAtomically(path, platform::EncodePicture(PictureOf(scene, i, texture), path));
            }
        } catch (const std::exception& e) {
            throw Failure{e.what()};
        }
    }

    // The picture surface i of scene is drawn with, counted from 0.
    static const platform::Bitmap24& PictureOf(const Scene& scene, std::size_t i, const platform::Bitmap24& texture) {
        if (i == 0 || i > scene.MoreSurfaces.size() || !scene.MoreSurfaces[i - 1].Texture) return texture;
        return *scene.MoreSurfaces[i - 1].Texture;
    }

    // An animation's frame time: 25 frames a second.
    static constexpr int kFrameMs = 40;

    const RenderOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    bool errIsTerminal_;
    Renderer renderer_;
    RenderResult last_;
    ConsoleProgress bar_;
    std::optional<DrawingProgress> progress_;
    std::optional<solid::CrossingMap> crossings_;  // of the scene, for --show-crossings
    platform::Bitmap24 overlay_;                   // a frame with its crossings drawn over
    std::vector<std::string> notes_;               // printed after the progress bar's line,
    std::vector<std::string> warnings_;            // notes first
    bool barMissing_ = false;                      // --colour-bar found no colour map
};

}  // namespace

int RenderCommand::Run(const std::vector<std::string>& args) {
    const auto usageError = [&](const std::string& problem) {
        err_ << kProgram << ": " << problem << '\n' << RenderUsageText() << std::flush;
        return kExitUsage;
    };
    try {
        if (args.empty()) {
            err_ << RenderUsageText() << std::flush;
            return kExitUsage;
        }
        std::string problem;
        if (args[0] == "eval") {
            EvalOptions options;
            if (!ParseEvalOptions({args.begin() + 1, args.end()}, options, problem))
                return usageError(problem);
            const int status = Evaluate(options, out_, err_);
            out_.flush();
            return status;
        }
        RenderOptions options;
        if (!ParseRenderOptions(args, options, problem)) return usageError(problem);
        if (options.Help) {
            out_ << RenderHelpText() << std::flush;
            return kExitDone;
        }
        if (options.Version) {
            out_ << kProgram << ' ' << quorvane::kVersion << '\n' << std::flush;
            return kExitDone;
        }
        if (options.ListExamples) {
            for (const Example& example : Examples()) {
                std::string name = example.Name;
                if (name.size() < 10) name.resize(10, ' ');
                out_ << name << ' ' << example.Title << '\n';
            }
            out_.flush();
            return kExitDone;
        }
        if (const std::string refusal = OutputRefusal(options, OutIsTerminal); !refusal.empty())
            return usageError(refusal);
        const int status = RenderRun(options, out_, err_, ErrIsTerminal).Go();
        out_.flush();
        return status;
    } catch (const std::exception& e) {
        // What the run itself does not report, such as running out of memory.
        err_ << kProgram << ": " << platform::ErrorBoxText(e.what()) << '\n' << std::flush;
        return kExitFailed;
    }
}

}  // namespace app
