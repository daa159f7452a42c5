#include "web/src/PageSession.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/render/Examples.h"
#include "core/scene/SceneJson.h"
#include "web/src/ErrorBox.h"

namespace web {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The page's name of a file of its folder: what the user picked or will be given.
std::string PathOfName(const std::string& name) {
    return (fs::path(kFilesFolder) / fs::path(name).filename()).string();
}

// A scene file's error names the file as the page's folder holds it: the user knows it by
// its own name.
json ErrorOfFile(const std::exception& error) {
    json box = ErrorBoxOf(error);
    const std::string prefix = std::string(kFilesFolder) + "/";
    std::string text = box["text"];
    if (text.rfind(prefix, 0) == 0) box["text"] = text.substr(prefix.size());
    return json{{"error", box}};
}

}  // namespace

PageSession::PageSession()
    : session_([this](const std::string& path) { return textures_.Load(path); },
               kBundledTexturePath) {
    // The module's file system starts with a mask that takes every permission away, so a
    // saved file (written with the usual 0666 less the mask) could not be read back; a
    // process gets the usual mask from its shell.
    umask(022);
    fs::create_directories(kFilesFolder);
}

std::string PageSession::Reply(const std::vector<std::string>& notes) const {
    const std::string& file = session_.FilePath();
    // The document's members in the scene file's order: the share link reads as the file.
    return nlohmann::ordered_json{
        {"document", nlohmann::ordered_json::parse(app::SceneDocumentText(session_.Document(), kFilesFolder))},
                {"undo", session_.CanUndo()},
                {"redo", session_.CanRedo()},
                {"texture", session_.HasTexture()},
                {"file", file.empty() ? "" : fs::path(file).filename().string()},
                {"notes", notes}}
        .dump();
}

std::string PageSession::State() const { return Reply(); }

std::string PageSession::StartDefault() {
    try {
        app::SceneDocument document;
        document.Surfaces.front().Texture = {app::TextureReference::Source::Bundled, {}};
        session_.Replace(std::move(document));
        session_.ForgetHistory();
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::Edit(const std::string& documentText) {
    try {
        app::SceneDocument document = app::ParseSceneDocument(documentText, kFilesFolder);
        session_.Edit([&](app::SceneDocument& d) { d = std::move(document); });
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::Example(const std::string& name) {
    const app::Example* example = app::FindExample(name);
    if (example == nullptr)
        return json{{"error", ErrorBox("Error", "There is no example called " + name)}}.dump();
    try {
        session_.Replace(example->Document);
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::LoadTexture(const std::string& path) {
    try {
        session_.LoadTexture(path);
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::Undo() {
    try {
        session_.Undo();
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::Redo() {
    try {
        session_.Redo();
        return Reply();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBoxOf(e)}}.dump();
    }
}

std::string PageSession::Open(const std::string& name, const std::string& text, bool startUp) {
    try {
        if (text.size() > app::kMaxSceneFileBytes)
            throw app::SceneFileError(name + ": it is larger than a scene file can be (1 MB)");
        const std::string path = PathOfName(name);
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << text;
            if (!file) throw app::SceneFileError(name + ": the page cannot keep it");
        }
        std::vector<std::string> notes = session_.Open(path);
        if (startUp) session_.ForgetHistory();
        // The user knows the page's files by their own names.
        const std::string prefix = std::string(kFilesFolder) + "/";
        for (std::string& note : notes)
            for (std::size_t at = note.find(prefix); at != std::string::npos; at = note.find(prefix, at))
                note.erase(at, prefix.size());
        return Reply(notes);
    } catch (const std::exception& e) {
        return ErrorOfFile(e).dump();
    }
}

std::string PageSession::Save(const std::string& name) {
    try {
        const std::string path = PathOfName(name);
        session_.Save(path);
        return json{{"name", fs::path(path).filename().string()}, {"text", app::ReadSceneText(path)}}
            .dump();
    } catch (const std::exception& e) {
        return ErrorOfFile(e).dump();
    }
}

}  // namespace web
