#include "app/pipeline/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/FileWrite.h"

namespace app {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFormat = "quorvane-scene";
constexpr int kVersion = 1;

[[noreturn]] void Refuse(const std::string& why) { throw SceneFileError(why); }

const json* Member(const json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

int32_t WholeNumber(const json& value, const char* what, int64_t low, int64_t high) {
    if (!value.is_number_integer()) Refuse(std::string(what) + " must be a whole number");
    const int64_t number = value.get<int64_t>();
    if (number < low || number > high)
        Refuse(std::string(what) + " must be from " + std::to_string(low) + " to " +
               std::to_string(high));
    return static_cast<int32_t>(number);
}

// A pair or triple of whole numbers.
template <std::size_t N>
std::array<int32_t, N> Numbers(const json& value, const char* what, int64_t low, int64_t high) {
    if (!value.is_array() || value.size() != N)
        Refuse(std::string(what) + " must be a list of " + std::to_string(N) + " whole numbers");
    std::array<int32_t, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) numbers[i] = WholeNumber(value[i], what, low, high);
    return numbers;
}

bool Flag(const json& options, const char* name) {
    const json* value = Member(options, name);
    if (value == nullptr) return false;
    if (!value->is_boolean()) Refuse(std::string("option ") + name + " must be true or false");
    return value->get<bool>();
}

}  // namespace

SceneFile ParseSceneFile(std::string_view text, const std::string& folder) {
    if (text.size() > kMaxSceneFileBytes) Refuse("it is larger than a scene file can be (1 MB)");
    json document;
    try {
        document = json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const json::parse_error& e) {
        Refuse("it is not JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        // A number beyond the range of a 64-bit float, and the like.
        Refuse("it is not JSON that can be read (a number out of range)");
    }
    if (!document.is_object()) Refuse("it is not a scene (no JSON object)");
    const json* format = Member(document, "format");
    if (format == nullptr || !format->is_string() || format->get<std::string>() != kFormat)
        Refuse("it is not a scene (\"format\" is not \"quorvane-scene\")");
    const json* version = Member(document, "version");
    if (version == nullptr || !version->is_number_integer())
        Refuse("\"version\" must be a whole number");
    if (version->get<int64_t>() > kVersion)
        Refuse("it was written by a later version of the program (scene version " +
               std::to_string(version->get<int64_t>()) + ")");

    SceneFile scene;
    if (const json* fields = Member(document, "fields")) {
        if (!fields->is_object()) Refuse("\"fields\" must be an object of texts");
        for (int field = 0; field < kSceneFieldCount; ++field) {
            const json* value = Member(*fields, kSceneFields[field].Option);
            if (value == nullptr) continue;
            if (!value->is_string())
                Refuse(std::string("field ") + kSceneFields[field].Option + " must be a text");
            scene.Texts[field] = value->get<std::string>();
        }
    }
    if (const json* texture = Member(document, "texture")) {
        if (!texture->is_string() || texture->get<std::string>().empty())
            Refuse("\"texture\" must be a file name or null");
        const fs::path path = fs::path(texture->get<std::string>());
        scene.TexturePath = (path.is_absolute() ? path : fs::path(folder) / path).lexically_normal().string();
    }
    if (const json* window = Member(document, "texture_window")) {
        const auto size = Numbers<2>(*window, "\"texture_window\"", 1, 100000);
        scene.TextureWidth = size[0];
        scene.TextureHeight = size[1];
    }
    if (const json* background = Member(document, "background")) {
        const auto rgb = Numbers<3>(*background, "\"background\"", 0, 255);
        scene.Background = Colour{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                                  static_cast<uint8_t>(rgb[2])};
    }
    if (const json* options = Member(document, "options")) {
        if (!options->is_object()) Refuse("\"options\" must be an object");
        scene.LightBothSides = Flag(*options, "light_both_sides");
        scene.SkipUndefinedCells = Flag(*options, "skip_undefined_cells");
    }
    return scene;
}

std::string SceneFileText(const SceneFile& scene, const std::string& folder) {
    // Written in the order a reader expects: what it is, then the scene.
    using ordered = nlohmann::ordered_json;
    ordered fields = ordered::object();
    for (int field = 0; field < kSceneFieldCount; ++field)
        fields[kSceneFields[field].Option] = scene.Texts[field];
    ordered texture = nullptr;
    if (!scene.TexturePath.empty()) {
        // Relative where the texture lies in the scene's folder or below it, so that the
        // two can move together.
        const fs::path absolute = fs::absolute(fs::path(scene.TexturePath)).lexically_normal();
        const fs::path base = fs::absolute(fs::path(folder)).lexically_normal();
        const fs::path relative = absolute.lexically_relative(base);
        const bool inside = !relative.empty() && *relative.begin() != "..";
        texture = (inside ? relative : absolute).generic_string();
    }
    const ordered document = {
        {"format", kFormat},
        {"version", kVersion},
        {"fields", fields},
        {"texture", texture},
        {"texture_window", {scene.TextureWidth, scene.TextureHeight}},
        {"background", {scene.Background.Red, scene.Background.Green, scene.Background.Blue}},
        {"options",
         {{"light_both_sides", scene.LightBothSides},
          {"skip_undefined_cells", scene.SkipUndefinedCells}}},
    };
    // Invalid UTF-8 in a field is written as the replacement character, never refused.
    return document.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

SceneFile ReadSceneFile(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) Refuse(std::strerror(errno));
        std::string text;
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (text.size() > kMaxSceneFileBytes)
                Refuse("it is larger than a scene file can be (1 MB)");
        }
        const std::string folder = fs::path(path).parent_path().string();
        SceneFile scene = ParseSceneFile(text, folder.empty() ? "." : folder);
        if (!scene.TexturePath.empty() && !fs::exists(fs::path(scene.TexturePath)))
            Refuse("its texture " + scene.TexturePath + " does not exist");
        return scene;
    } catch (const SceneFileError& e) {
        throw SceneFileError(path + ": " + e.what());
    }
}

void WriteSceneFile(const std::string& path, const SceneFile& scene) {
    const std::string folder = fs::path(path).parent_path().string();
    const std::string text = SceneFileText(scene, folder.empty() ? "." : folder);
    platform::WriteFileAtomically(path, text);
}

}  // namespace app
