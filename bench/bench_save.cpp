// What flushing a saved file costs: the default picture (the panel's first scene on the
// bundled texture, 500 by 500) encoded as PNG and saved the way every save goes, with the
// file and its folder flushed to the disk, against the same steps without the two flushes
// (the way saves went before). A scene file (the start-up scene as the desktop saves it,
// about a kilobyte), the same two ways. The files go to a folder beside this program, on
// the disk the build is on.
//
//   build/bench/bench_save --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "core/scene/SceneJson.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string path = platform::FolderOf(platform::ExecutablePath()) + "save-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

const std::string& DefaultPng() {
    static const std::string bytes = [] {
        const platform::Bitmap24 texture = platform::LoadPicture(
            platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
        platform::Bitmap24 picture(500, 500);
        app::SilentObserver silent;
        app::Render(app::Scene{}, texture, picture, silent);
        return platform::EncodePicture(picture, "default.png");
    }();
    return bytes;
}

const std::string& SceneText() {
    static const std::string text = [] {
        app::SceneDocument document;
        document.Surfaces[0].Texture = {app::TextureReference::Source::Bundled, {}};
        return app::SceneDocumentText(document, Folder());
    }();
    return text;
}

// The steps of a save without the flushes: a temporary name, the bytes, the rename.
void WriteUnflushed(const std::string& path, const std::string& bytes) {
    std::string name = path + ".XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    fchmod(fd, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) break;
        done += static_cast<size_t>(written);
    }
    close(fd);
    rename(pattern.data(), path.c_str());
}

void SavePicture(benchmark::State& state) {
    const std::string path = Folder() + "/default.png";
    const bool flushed = state.range(0) != 0;
    for (auto _ : state) {
        if (flushed)
            platform::WriteFileAtomically(path, DefaultPng());
        else
            WriteUnflushed(path, DefaultPng());
    }
    state.SetLabel(flushed ? "flushed" : "not flushed");
    state.counters["bytes"] = static_cast<double>(DefaultPng().size());
}
BENCHMARK(SavePicture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveScene(benchmark::State& state) {
    const std::string path = Folder() + "/scene.json";
    const bool flushed = state.range(0) != 0;
    for (auto _ : state) {
        if (flushed)
            platform::WriteFileAtomically(path, SceneText());
        else
            WriteUnflushed(path, SceneText());
    }
    state.SetLabel(flushed ? "flushed" : "not flushed");
}
BENCHMARK(SaveScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole save the command line makes of the default picture: encoding and the flushed
// write, for the share the flush has in it.
void EncodeAndSavePicture(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(
        platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
    platform::Bitmap24 picture(500, 500);
    app::SilentObserver silent;
    app::Render(app::Scene{}, texture, picture, silent);
    const std::string path = Folder() + "/encoded.png";
    for (auto _ : state) platform::WriteFileAtomically(path, platform::EncodePicture(picture, path));
}
BENCHMARK(EncodeAndSavePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
