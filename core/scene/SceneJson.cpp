/*
 * Reads and writes scene files as JSON. Parsing checks the size, the JSON syntax, the format tag
 * and the version, then fills a default SceneDocument. ReadVersion1 handles the flat
 * single-surface layout; ReadVersion2 handles a "surfaces" list, taking colouring, mesh, shown and
 * the overlays only from version 3 on. Every failed check throws SceneFileError through Refuse,
 * and ReadSceneDocument prefixes that message with the file's path. Writing always uses the
 * current version, with keys in a fixed order. Texture paths are stored relative to the scene
 * file's folder when they lie inside it, and resolved against that folder when read.
 */
#include "core/scene/SceneJson.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/FileWrite.h"

namespace app {

namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Checked by ParseSceneDocument and written as the first key by SceneDocumentText.
constexpr const char* kFormat = "quorvane-scene";

// The fields a surface holds; the others belong to the whole scene.
constexpr SceneField kSurfaceFields[] = {kFieldX,    kFieldY,    kFieldZ,   kFieldRMin,
                                         kFieldRMax, kFieldSMin, kFieldSMax};
// Written once under "fields"; the surface fields are written inside each surface.
constexpr SceneField kSceneWideFields[] = {kFieldX1,       kFieldX2,       kFieldY1,
                                           kFieldY2,       kFieldAlfaView, kFieldBetaView,
                                           kFieldDist,     kFieldAlfaLight, kFieldBetaLight};

// Being noreturn lets callers end a value-returning function with it, as ReadTexture does.
[[noreturn]] void Refuse(const std::string& why) { throw SceneFileError(why); }

const json* Member(const json& object, const char* name) {
    const auto found = object.find(name);
    // A member set to null counts as absent, so a null everywhere leaves the document's default in
    // place.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

int32_t WholeNumber(const json& value, const char* what, int64_t low, int64_t high) {
    // Only integers pass: 3.0 and "3" are refused.
    if (!value.is_number_integer()) Refuse(std::string(what) + " must be a whole number");
    const int64_t number = value.get<int64_t>();
    // The range is checked in 64 bits before the narrowing cast below, so the cast keeps the value
    // whenever low and high fit in 32 bits.
    if (number < low || number > high)
        Refuse(std::string(what) + " must be from " + std::to_string(low) + " to " +
               std::to_string(high));
    return static_cast<int32_t>(number);
}

// A pair or triple of whole numbers.
template <std::size_t N>
std::array<int32_t, N> Numbers(const json& value, const char* what, int64_t low, int64_t high) {
    // The length must match exactly: a list of three numbers where a pair is wanted is refused.
    if (!value.is_array() || value.size() != N)
        Refuse(std::string(what) + " must be a list of " + std::to_string(N) + " whole numbers");
    std::array<int32_t, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) numbers[i] = WholeNumber(value[i], what, low, high);
    return numbers;
}

void ReadGrid(const json& value, const char* what, SurfaceDocument& surface) {
    const auto size = Numbers<2>(value, what, kMinGridSide, kMaxGridSide);
    surface.GridWidth = size[0];
    surface.GridHeight = size[1];
}

// The texts of fields found in object, into the document (surface fields of the surface).
template <std::size_t N>
void ReadTexts(const json& object, const SceneField (&fields)[N], SceneDocument& document,
               std::size_t surface) {
    for (SceneField field : fields) {
        // Keys are the fields' Option names. An absent or null key leaves that field's current
        // text.
        const json* value = Member(object, kSceneFields[field].Option);
        if (value == nullptr) continue;
        if (!value->is_string())
            Refuse(std::string("field ") + kSceneFields[field].Option + " must be a text");
        // FieldText sends scene-wide fields to the document and surface fields to
        // Surfaces[surface].
        FieldText(document, field, surface) = value->get<std::string>();
    }
}

// Background and options are read the same way in every version. An option the file leaves out
// keeps its default, and keys outside kSceneOptions are ignored.
void ReadCommon(const json& root, SceneDocument& document) {
    if (const json* background = Member(root, "background")) {
        // Each component is limited to 0..255, so the uint8_t casts are exact.
        const auto rgb = Numbers<3>(*background, "\"background\"", 0, 255);
        document.Background = Colour{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                                     static_cast<uint8_t>(rgb[2])};
    }
    if (const json* options = Member(root, "options")) {
        if (!options->is_object()) Refuse("\"options\" must be an object");
        for (const SceneOptionInfo& option : kSceneOptions) {
            const json* value = Member(*options, option.Key);
            if (value == nullptr) continue;
            if (!value->is_boolean())
                Refuse(std::string("option ") + option.Key + " must be true or false");
            document.Options.*option.Member = value->get<bool>();
        }
    }
}

// Version 1 has a single surface, one "fields" object holding both kinds of field, and the texture
// as a plain file name.
void ReadVersion1(const json& root, const std::string& folder, SceneDocument& document) {
    if (const json* fields = Member(root, "fields")) {
        if (!fields->is_object()) Refuse("\"fields\" must be an object of texts");
        ReadTexts(*fields, kSurfaceFields, document, 0);
        ReadTexts(*fields, kSceneWideFields, document, 0);
    }
    SurfaceDocument& surface = document.Surfaces[0];
    if (const json* texture = Member(root, "texture")) {
        // An empty name is refused and null is skipped, so version 1 can only name a user file;
        // without the member the texture stays None.
        if (!texture->is_string() || texture->get<std::string>().empty())
            Refuse("\"texture\" must be a file name or null");
        surface.Texture = {TextureReference::Source::File,
                           ReadTexturePath(texture->get<std::string>(), folder)};
    }
    if (const json* window = Member(root, "texture_window"))
        ReadGrid(*window, "\"texture_window\"", surface);
    ReadCommon(root, document);
}

TextureReference ReadTexture(const json& value, const std::string& folder) {
    // Exactly one member is required, so an object with both "bundled" and "file" is refused.
    if (value.is_object() && value.size() == 1) {
        const json* bundled = Member(value, "bundled");
        if (bundled != nullptr && bundled->is_string()) {
            // Only kBundledTextureName is accepted, so the stored name never has to be looked up.
            if (bundled->get<std::string>() != kBundledTextureName)
                Refuse("the bundled texture \"" + bundled->get<std::string>() +
                       "\" is not one the program brings (" + kBundledTextureName + ")");
            return {TextureReference::Source::Bundled, {}};
        }
        const json* file = Member(value, "file");
        // The name is resolved against the scene file's folder, the same as in version 1.
        if (file != nullptr && file->is_string() && !file->get<std::string>().empty())
            return {TextureReference::Source::File, ReadTexturePath(file->get<std::string>(), folder)};
    }
    // Also reached for a non-object, an empty file name, or a value that is not a string.
    Refuse("a surface's \"texture\" must be {\"bundled\": name}, {\"file\": name} or null");
}

// A switch of the scene or a surface: true or false.
bool ReadSwitch(const json& value, const std::string& what) {
    if (!value.is_boolean()) Refuse(what + " must be true or false");
    return value.get<bool>();
}

// fallback is the SceneParameter default, so a member the file leaves out keeps it. An integer is
// accepted and read as a double.
double ParameterNumber(const json& parameter, const char* name, double fallback) {
    const json* value = Member(parameter, name);
    if (value == nullptr) return fallback;
    if (!value->is_number() || !std::isfinite(value->get<double>()))
        Refuse(std::string("a parameter's \"") + name + "\" must be a number");
    return value->get<double>();
}

// A colour as three whole numbers from 0 to 255.
Colour ReadColour(const json& value, const std::string& what) {
    const auto rgb = Numbers<3>(value, what.c_str(), 0, 255);
    return Colour{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
}

// The names a colouring's "source" and "by" are written with, in the order of their enums.
constexpr const char* kSourceNames[] = {"texture", "solid", "map"};
// A name's index is the enum's value: reading casts the index to the enum, and writing indexes
// these arrays with the enum. The arrays must stay in the enums' order.
constexpr const char* kValueNames[] = {"z", "r", "s", "expression"};

// The index of text among names, or -1.
template <std::size_t N>
int NameIndex(const json& value, const char* const (&names)[N]) {
    if (!value.is_string()) return -1;
    for (std::size_t k = 0; k < N; ++k)
        if (value.get<std::string>() == names[k]) return static_cast<int>(k);
    return -1;
}

template <std::size_t N>
std::string Alternatives(const char* const (&names)[N]) {
    std::string text;
    for (std::size_t k = 0; k < N; ++k)
        text += std::string(k == 0 ? "" : k + 1 == N ? " or " : ", ") + "\"" + names[k] + "\"";
    return text;
}

// Joins the colour map names the same way, in ColourMapName order.
std::string MapAlternatives() {
    std::string text;
    for (int k = 0; k < kColourMapCount; ++k)
        text += std::string(k == 0 ? "" : k + 1 == kColourMapCount ? " or " : ", ") +
                ColourMapText(static_cast<ColourMapName>(k));
    return text;
}

// A surface's "colouring" (version 3): every member may be left out and keeps the texture
// colouring's value. where names the surface in messages ("surface 2: ").
Colouring ReadColouring(const json& value, const std::string& where) {
    const std::string what = where + "\"colouring\"";
    if (!value.is_object()) Refuse(what + " must be an object");
    // Starts from the default Colouring, so each member the file leaves out keeps its default.
    Colouring colouring;
    if (const json* source = Member(value, "source")) {
        const int index = NameIndex(*source, kSourceNames);
        if (index < 0) Refuse(what + " \"source\" must be " + Alternatives(kSourceNames));
        colouring.Source = static_cast<ColourSource>(index);
    }
    if (const json* solid = Member(value, "solid")) colouring.Solid = ReadColour(*solid, what + " \"solid\"");
    if (const json* map = Member(value, "map")) {
        if (!map->is_string() || !ColourMapFromText(map->get<std::string>(), colouring.Map))
            Refuse(what + " \"map\" must be one of " + MapAlternatives());
    }
    if (const json* by = Member(value, "by")) {
        const int index = NameIndex(*by, kValueNames);
        if (index < 0) Refuse(what + " \"by\" must be " + Alternatives(kValueNames));
        colouring.By = static_cast<ColourValue>(index);
    }
    if (const json* expression = Member(value, "expression")) {
        if (!expression->is_string()) Refuse(what + " \"expression\" must be a text");
        colouring.Expression = expression->get<std::string>();
    }
    if (const json* range = Member(value, "range")) {
        // Both entries must be finite numbers; integers are accepted.
        if (!range->is_array() || range->size() != 2 || !(*range)[0].is_number() ||
            !(*range)[1].is_number() || !std::isfinite((*range)[0].get<double>()) ||
            !std::isfinite((*range)[1].get<double>()))
            Refuse(what + " \"range\" must be null or a list of 2 numbers");
        // A null range is skipped by Member, which leaves RangeGiven false.
        colouring.RangeGiven = true;
        colouring.RangeMin = (*range)[0].get<double>();
        colouring.RangeMax = (*range)[1].get<double>();
    }
    return colouring;
}

// A surface's "mesh" (version 3): a line every "every" cells (0: none) in "colour".
MeshLines ReadMesh(const json& value, const std::string& where) {
    const std::string what = where + "\"mesh\"";
    if (!value.is_object()) Refuse(what + " must be an object");
    MeshLines mesh;
    if (const json* every = Member(value, "every"))
        mesh.Every = WholeNumber(*every, (what + " \"every\"").c_str(), 0, kMaxMeshLineEvery);
    if (const json* colour = Member(value, "colour")) mesh.LineColour = ReadColour(*colour, what + " \"colour\"");
    return mesh;
}

void ReadVersion2(const json& root, const std::string& folder, SceneDocument& document,
                  int64_t version) {
    if (const json* surfaces = Member(root, "surfaces")) {
        // An absent "surfaces" keeps the default single surface. An empty list is refused, so the
        // document always has at least one surface.
        if (!surfaces->is_array() || surfaces->empty() || surfaces->size() > kMaxSurfaces)
            Refuse("\"surfaces\" must be a list of 1 to " + std::to_string(kMaxSurfaces) +
                   " surfaces");
        // Replaces any surfaces with fresh defaults, one per entry, before the entries fill them
        // in.
        document.Surfaces.assign(surfaces->size(), SurfaceDocument{});
        for (std::size_t i = 0; i < surfaces->size(); ++i) {
            const json& surface = (*surfaces)[i];
            if (!surface.is_object()) Refuse("each of \"surfaces\" must be an object");
            ReadTexts(surface, kSurfaceFields, document, i);
            if (const json* grid = Member(surface, "grid"))
                ReadGrid(*grid, "a surface's \"grid\"", document.Surfaces[i]);
            if (const json* texture = Member(surface, "texture"))
                document.Surfaces[i].Texture = ReadTexture(*texture, folder);
            // Version 2 had no colourings or mesh lines: such members there are unknown.
            if (version < 3) continue;
            // The message prefix counts surfaces from one: i=1 gives "surface 2: ".
            const std::string where = "surface " + std::to_string(i + 1) + ": ";
            if (const json* colouring = Member(surface, "colouring"))
                document.Surfaces[i].Colours = ReadColouring(*colouring, where);
            if (const json* mesh = Member(surface, "mesh")) document.Surfaces[i].Mesh = ReadMesh(*mesh, where);
            if (const json* shown = Member(surface, "shown"))
                document.Surfaces[i].Shown = ReadSwitch(*shown, where + "\"shown\"");
        }
    }
    if (const json* fields = Member(root, "fields")) {
        if (!fields->is_object()) Refuse("\"fields\" must be an object of texts");
        // From version 2 on, only scene-wide keys are taken from "fields"; surface keys there are
        // ignored.
        ReadTexts(*fields, kSceneWideFields, document, 0);
    }
    if (const json* parameters = Member(root, "parameters")) {
        // An empty list is allowed. Each parameter needs a non-empty name; its numbers may be left
        // out.
        if (!parameters->is_array() || parameters->size() > kMaxParameters)
            Refuse("\"parameters\" must be a list of at most " + std::to_string(kMaxParameters) +
                   " parameters");
        for (const json& parameter : *parameters) {
            const json* name = parameter.is_object() ? Member(parameter, "name") : nullptr;
            if (name == nullptr || !name->is_string() || name->get<std::string>().empty())
                Refuse("each parameter must be an object with a \"name\"");
            SceneParameter named;
            named.Name = name->get<std::string>();
            named.Value = ParameterNumber(parameter, "value", named.Value);
            named.Min = ParameterNumber(parameter, "min", named.Min);
            named.Max = ParameterNumber(parameter, "max", named.Max);
            named.Step = ParameterNumber(parameter, "step", named.Step);
            document.Parameters.push_back(std::move(named));
        }
    }
    // Versions below 3 keep the overlays off whatever the file holds.
    if (version >= 3) {
        if (const json* axes = Member(root, "axes")) document.Axes = ReadSwitch(*axes, "\"axes\"");
        if (const json* bar = Member(root, "colour_bar"))
            document.ColourBar = ReadSwitch(*bar, "\"colour_bar\"");
    }
    ReadCommon(root, document);
}

ordered TextureJson(const TextureReference& texture, const std::string& folder) {
    switch (texture.From) {
        case TextureReference::Source::Bundled: return {{"bundled", kBundledTextureName}};
        case TextureReference::Source::File:
            return {{"file", StoredTexturePath(texture.Path, folder)}};
        case TextureReference::Source::None: break;
    }
    // None is written as null, which the reader treats as absent, so the texture reads back as
    // None.
    return nullptr;
}

}  // namespace

std::string StoredTexturePath(const std::string& path, const std::string& folder) {
    // Both paths are made absolute against the current directory and normalized lexically, without
    // touching the file system.
    const fs::path absolute = fs::absolute(fs::path(path)).lexically_normal();
    const fs::path base = fs::absolute(fs::path(folder)).lexically_normal();
    const fs::path relative = absolute.lexically_relative(base);
    // Worked example: with folder /a/scenes, /a/scenes/tex/p.png gives tex/p.png, but /a/p.png
    // gives ../p.png and is stored absolute. A path on another root gives an empty relative path
    // and is also stored absolute.
    const bool inside = !relative.empty() && *relative.begin() != "..";
    // generic_string writes '/' separators whatever the platform.
    return (inside ? relative : absolute).generic_string();
}

std::string ReadTexturePath(const std::string& stored, const std::string& folder) {
    const fs::path path(stored);
    // A relative name is joined to the folder: tex/p.png with /a/scenes gives /a/scenes/tex/p.png.
    // An absolute name is only normalized.
    return (path.is_absolute() ? path : fs::path(folder) / path).lexically_normal().string();
}

SceneDocument ParseSceneDocument(std::string_view text, const std::string& folder) {
    // The size is checked before parsing, so an oversized text is never parsed.
    if (text.size() > kMaxSceneFileBytes) Refuse("it is larger than a scene file can be (1 MB)");
    json root;
    try {
        // Exceptions are on and comments are not ignored, so a comment in the file is a parse
        // error.
        root = json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const json::parse_error& e) {
        Refuse("it is not JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        // A number beyond the range of a 64-bit float, and the like.
        Refuse("it is not JSON that can be read (a number out of range)");
    }
    if (!root.is_object()) Refuse("it is not a scene (no JSON object)");
    const json* format = Member(root, "format");
    if (format == nullptr || !format->is_string() || format->get<std::string>() != kFormat)
        Refuse("it is not a scene (\"format\" is not \"quorvane-scene\")");
    const json* version = Member(root, "version");
    if (version == nullptr || !version->is_number_integer())
        Refuse("\"version\" must be a whole number");
    const int64_t number = version->get<int64_t>();
    // Only later versions are refused. Version 1, 0 and negative numbers all take the version 1
    // path.
    if (number > kSceneFormatVersion)
        Refuse("it was written by a later version of the program (scene version " +
               std::to_string(number) + ")");

    // The readers overwrite only what the file names; everything else keeps SceneDocument's
    // defaults.
    SceneDocument document;
    if (number <= 1)
        ReadVersion1(root, folder, document);
    else
        ReadVersion2(root, folder, document, number);
    return document;
}

std::string SceneDocumentText(const SceneDocument& document, const std::string& folder) {
    // Written in the order a reader expects: what it is, then the scene.
    ordered surfaces = ordered::array();
    for (std::size_t i = 0; i < document.Surfaces.size(); ++i) {
        const SurfaceDocument& surface = document.Surfaces[i];
        ordered entry = ordered::object();
        // Surface fields of surface i are read through FieldText, the same lookup the reader
        // writes through.
        for (SceneField field : kSurfaceFields)
            entry[kSceneFields[field].Option] = FieldText(document, field, i);
        entry["grid"] = {surface.GridWidth, surface.GridHeight};
        entry["texture"] = TextureJson(surface.Texture, folder);
        const Colouring& c = surface.Colours;
        entry["colouring"] = {
            {"source", kSourceNames[static_cast<int>(c.Source)]},
            {"solid", {c.Solid.Red, c.Solid.Green, c.Solid.Blue}},
            {"map", ColourMapText(c.Map)},
            {"by", kValueNames[static_cast<int>(c.By)]},
            {"expression", c.Expression},
            {"range", c.RangeGiven ? ordered{c.RangeMin, c.RangeMax} : ordered(nullptr)},
        };
        const MeshLines& m = surface.Mesh;
        entry["mesh"] = {{"every", m.Every},
                         {"colour", {m.LineColour.Red, m.LineColour.Green, m.LineColour.Blue}}};
        // Written only for a hidden surface, so that a scene of shown ones keeps its text.
        if (!surface.Shown) entry["shown"] = false;
        surfaces.push_back(std::move(entry));
    }
    ordered fields = ordered::object();
    for (SceneField field : kSceneWideFields)
        fields[kSceneFields[field].Option] = FieldText(document, field);
    ordered options = ordered::object();
    for (const SceneOptionInfo& option : kSceneOptions)
        options[option.Key] = document.Options.*option.Member;
    ordered parameters = ordered::array();
    for (const SceneParameter& p : document.Parameters)
        parameters.push_back({{"name", p.Name}, {"value", p.Value}, {"min", p.Min},
                              {"max", p.Max}, {"step", p.Step}});
    const Colour& b = document.Background;
    ordered root = {
        {"format", kFormat},
        {"version", kSceneFormatVersion},
        {"surfaces", surfaces},
        {"fields", fields},
        {"background", {b.Red, b.Green, b.Blue}},
        {"options", options},
        {"parameters", parameters},
    };
    // The overlays only when asked for, so that a scene without them keeps its text.
    if (document.Axes) root["axes"] = true;
    if (document.ColourBar) root["colour_bar"] = true;
    // Invalid UTF-8 in a field is written as the replacement character, never refused.
    return root.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

std::string ReadSceneText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The message is the system's text for the failed open.
    if (!in) Refuse(std::strerror(errno));
    std::string text;
    char buffer[4096];
    // A final partial chunk fails read but leaves gcount above zero, so it is still appended. The
    // loop ends when a read yields nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so reading stops at most one chunk past the limit.
        if (text.size() > kMaxSceneFileBytes) Refuse("it is larger than a scene file can be (1 MB)");
    }
    return text;
}

namespace {
std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    // A bare file name has an empty parent, so "." is used and relative texture paths resolve
    // against the current directory.
    return folder.empty() ? "." : folder;
}
}  // namespace

SceneDocument ReadSceneDocument(const std::string& path) {
    try {
        return ParseSceneDocument(ReadSceneText(path), FolderOf(path));
    } catch (const SceneFileError& e) {
        // Only SceneFileError gets the path prefix; other exceptions pass through unchanged.
        throw SceneFileError(path + ": " + e.what());
    }
}

void WriteSceneDocument(const std::string& path, const SceneDocument& document) {
    // The folder is taken from the target path, so relative texture paths are measured from where
    // the file is written.
    platform::WriteFileAtomically(path, SceneDocumentText(document, FolderOf(path)));
}

std::vector<std::string> ReplaceMissingTextures(SceneDocument& document) {
    std::vector<std::string> notes;
    // Only File textures are checked. The error_code overload does not throw, and a failed check
    // counts as missing. Each missing file gets one note and is switched to the bundled texture,
    // with its path cleared.
    for (SurfaceDocument& surface : document.Surfaces) {
        TextureReference& texture = surface.Texture;
        if (texture.From != TextureReference::Source::File) continue;
        std::error_code error;
        if (fs::is_regular_file(fs::path(texture.Path), error)) continue;
        notes.push_back("The scene's texture " + texture.Path +
                        " does not exist; the bundled texture is used in its place.");
        texture = {TextureReference::Source::Bundled, {}};
    }
    return notes;
}

}  // namespace app
