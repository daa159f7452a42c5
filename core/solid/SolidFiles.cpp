/*
 * Writes a triangle mesh, already in millimetres, as a binary STL, an OBJ text or a 3MF package,
 * chosen by the path's extension. WriteSolid builds the whole file in memory first, checks the
 * stop flag, and only then hands the bytes to WriteFileDurably, so a stopped export never touches
 * the file on disk. A mesh with Parts becomes one object per part in OBJ and 3MF, while STL keeps
 * every triangle in its single list. The 3MF bytes come from lib3mf, whose handles Lib3mfObject
 * releases on every exit path, and whose failures Require turns into platform::Error messages.
 */
#include "core/solid/SolidFiles.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/solid/Geometry.h"
#include "core/solid/ThreeMfLibrary.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/base/LargePages.h"
#include "platform/base/FileExtension.h"

namespace app::solid {

namespace {

// Binary STL stores its count and floats little-endian, and FillStl copies native values byte for
// byte, so the layout only matches on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

template <class T>
void AppendValue(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// lib3mf's objects, released when the writing ends however it ends.
class Lib3mfObject {
public:
    explicit Lib3mfObject(const ThreeMfLibrary& library) : library_(library) {}
    // Copying is forbidden so that each handle is released exactly once, by its own destructor.
    Lib3mfObject(const Lib3mfObject&) = delete;
    Lib3mfObject& operator=(const Lib3mfObject&) = delete;
    ~Lib3mfObject() {
        if (handle_ != nullptr) library_.Release(handle_);
    }
    NMR::PLib3MFBase* Get() const { return handle_; }
    // lib3mf's create and query calls write the new handle through this pointer, and the
    // destructor then releases it.
    NMR::PLib3MFBase** Out() { return &handle_; }

private:
    const ThreeMfLibrary& library_;
    NMR::PLib3MFBase* handle_ = nullptr;
};

// Any result other than LIB3MF_OK becomes an error that names the step, e.g. "the 3MF library
// failed to store the mesh: ". The library's own message is added when an object is given and
// reports one; model creation passes null and gets the step alone.
void Require(const ThreeMfLibrary& library, LIB3MFRESULT result, NMR::PLib3MFBase* object, const char* step) {
    if (result == LIB3MF_OK) return;
    std::string reason = "the 3MF library failed to ";
    reason += step;
    DWORD code = 0;
    LPCSTR message = nullptr;
    if (object != nullptr && library.GetLastError(object, &code, &message) == LIB3MF_OK &&
        message != nullptr)
        reason += std::string(": ") + message;
    throw platform::Error(reason);
}

// lib3mf asks on its way through the writing whether to go on: not once stop is true.
bool GoOnUnlessStopped(int, NMR::ProgressIdentifier, void* stop) noexcept {
    // Returning false makes lib3mf abort the writing. With no flag it always goes on, and a
    // relaxed load is enough because only the flag's value is read.
    return stop == nullptr || !static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed);
}

}  // namespace

// The extension is lower-cased, so "Torus.STL" is an STL file; any other extension gives nullopt,
// which callers turn into an error.
std::optional<SolidFormat> SolidFormatOf(const std::string& path) {
    const std::string extension = platform::LowerCaseExtension(path);
    if (extension == "stl") return SolidFormat::Stl;
    if (extension == "3mf") return SolidFormat::ThreeMf;
    if (extension == "obj") return SolidFormat::Obj;
    return std::nullopt;
}

// 80 header bytes, a 4-byte count, then 50 bytes per triangle (twelve floats and a 2-byte
// attribute): 1000 triangles take 50,084 bytes.
size_t StlSize(const TriangleMesh& mesh) { return 84 + 50 * mesh.Triangles.size(); }

// The STL file into out, StlSize(mesh) bytes, every one of them written (the buffer of a
// default grid's solid is about 28 MB and is not cleared first).
void FillStl(const TriangleMesh& mesh, char* out) {
    // The header is zero-padded to its full 80 bytes, and snprintf truncates any longer text.
    char header[80] = {};
    std::snprintf(header, sizeof header, "binary STL: a printable solid, millimetres");
    std::memcpy(out, header, sizeof header);
    const uint32_t count = static_cast<uint32_t>(mesh.Triangles.size());
    std::memcpy(out + 80, &count, 4);
    char* at = out + 84;
    for (const auto& t : mesh.Triangles) {
        // Record layout: the normal in floats 0 to 2, then the three corners in 3 to 11.
        float record[12] = {};
        Point3 corner[3];
        for (size_t k = 0; k < 3; ++k) {
            const Point3 p = mesh.Points[static_cast<size_t>(t[k])];
            record[3 + 3 * k] = static_cast<float>(p.x);
            record[4 + 3 * k] = static_cast<float>(p.y);
            record[5 + 3 * k] = static_cast<float>(p.z);
            // Each corner is rebuilt from its rounded floats, so the normal below is computed from
            // exactly what the file stores.
            corner[k] = Point3{record[3 + 3 * k], record[4 + 3 * k], record[5 + 3 * k]};
        }
        // The normal of the triangle as the file holds it, from the corners rounded to 32
        // bits: a reader recomputes it from those, and a small triangle near a pole would
        // otherwise point a little elsewhere than its stored normal.
        const Point3 n = UnitOf(CrossOf(Sub(corner[1], corner[0]), Sub(corner[2], corner[0])));
        record[0] = static_cast<float>(n.x);
        record[1] = static_cast<float>(n.y);
        record[2] = static_cast<float>(n.z);
        std::memcpy(at, record, sizeof record);
        // The attribute byte count is written explicitly, so all 50 bytes of each record are set.
        const uint16_t attributes = 0;
        std::memcpy(at + 48, &attributes, 2);
        at += 50;
    }
}

std::string StlBytes(const TriangleMesh& mesh) {
    std::string out(StlSize(mesh), '\0');
    FillStl(mesh, out.data());
    return out;
}

std::string ObjText(const TriangleMesh& mesh) {
    std::string out;
    // Rough sizes per line avoid repeated growth; the result is correct even if the guess is
    // short.
    out.reserve(mesh.Points.size() * 40 + mesh.Triangles.size() * 24 + mesh.Parts.size() * 16);
    out += "# a printable solid, millimetres\n";
    char line[128];
    // A mesh of several parts: each an object of its own, named by its number, with its
    // points and faces.
    const std::vector<MeshPartEnd> parts =
        mesh.Parts.empty() ? std::vector<MeshPartEnd>{{mesh.Points.size(), mesh.Triangles.size()}} : mesh.Parts;
    // Parts holds the cumulative end of each part's points and triangles, so each part runs from
    // the previous end to its own. With no parts, the single entry spans the whole mesh.
    MeshPartEnd from;
    for (size_t part = 0; part < parts.size(); ++part) {
        if (!mesh.Parts.empty()) {
            // Object lines are written only for a mesh of several parts.
            const int n = std::snprintf(line, sizeof line, "o surface_%zu\n", part + 1);
            out.append(line, static_cast<size_t>(n));
        }
        for (size_t v = from.Points; v < parts[part].Points; ++v) {
            const Point3& p = mesh.Points[v];
            // The same 32-bit values the other formats hold, written so they read back exactly.
            const int n = std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", AsFloat(p.x), AsFloat(p.y),
                                        AsFloat(p.z));
            out.append(line, static_cast<size_t>(n));
        }
        for (size_t t = from.Triangles; t < parts[part].Triangles; ++t) {
            const auto& f = mesh.Triangles[t];
            // OBJ indices count from 1 across the whole file, so they keep their global numbering
            // and only shift by one.
            const int n = std::snprintf(line, sizeof line, "f %d %d %d\n", f[0] + 1, f[1] + 1, f[2] + 1);
            out.append(line, static_cast<size_t>(n));
        }
        from = parts[part];
    }
    return out;
}

// Builds a millimetre model with one mesh object and one build item per part. It then measures the
// stream and writes it into a buffer of that size. Handles are destroyed in reverse order (writer,
// then objects and items, then model).
std::string ThreeMfBytes(const TriangleMesh& mesh, const std::atomic<bool>* stop) {
    const ThreeMfLibrary& lib = LoadThreeMfLibrary();
    Lib3mfObject model(lib);
    Require(lib, lib.CreateModel(model.Out()), nullptr, "make a model");
    Require(lib, lib.SetUnit(model.Get(), NMR::MODELUNIT_MILLIMETER), model.Get(), "set the unit");
    // A mesh of several parts: each an object of its own with its own build item.
    const std::vector<MeshPartEnd> parts =
        mesh.Parts.empty() ? std::vector<MeshPartEnd>{{mesh.Points.size(), mesh.Triangles.size()}} : mesh.Parts;
    std::vector<NMR::MODELMESHVERTEX> vertices;
    std::vector<NMR::MODELMESHTRIANGLE> triangles;
    // Each object's and item's handle is kept until the file is written.
    std::vector<std::unique_ptr<Lib3mfObject>> handles;
    MeshPartEnd from;
    for (size_t part = 0; part < parts.size(); ++part) {
        // Each handle lives on the heap, so its address, handed to lib3mf through Out(), stays put
        // as the vector grows.
        Lib3mfObject& object = *handles.emplace_back(std::make_unique<Lib3mfObject>(lib));
        Require(lib, lib.AddMeshObject(model.Get(), object.Out()), model.Get(), "add the mesh");
        const std::string name = mesh.Parts.empty() ? "surface solid" : "surface " + std::to_string(part + 1);
        Require(lib, lib.SetName(object.Get(), name.c_str()), object.Get(), "name the mesh");
        vertices.resize(parts[part].Points - from.Points);
        for (size_t v = 0; v < vertices.size(); ++v) {
            const Point3& p = mesh.Points[from.Points + v];
            vertices[v] = {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}};
        }
        triangles.resize(parts[part].Triangles - from.Triangles);
        // Each 3MF object has its own vertex list, so indices are made relative to the part's
        // first point: a part starting at point 5000 turns (5000, 5001, 5002) into (0, 1, 2).
        const auto first = static_cast<int64_t>(from.Points);
        for (size_t t = 0; t < triangles.size(); ++t)
            for (size_t k = 0; k < 3; ++k)
                triangles[t].m_nIndices[k] = static_cast<DWORD>(mesh.Triangles[from.Triangles + t][k] - first);
        Require(lib, lib.SetGeometry(object.Get(), vertices.data(), static_cast<DWORD>(vertices.size()),
                                     triangles.data(), static_cast<DWORD>(triangles.size())),
                object.Get(), "store the mesh");
        Lib3mfObject& item = *handles.emplace_back(std::make_unique<Lib3mfObject>(lib));
        Require(lib, lib.AddBuildItem(model.Get(), object.Get(), nullptr, item.Out()), model.Get(), "place the mesh");
        from = parts[part];
    }
    Lib3mfObject writer(lib);
    Require(lib, lib.QueryWriter(model.Get(), "3mf", writer.Out()), model.Get(), "make a writer");
    if (stop != nullptr)
        Require(lib, lib.SetProgressCallback(writer.Get(), GoOnUnlessStopped, const_cast<std::atomic<bool>*>(stop)),
                writer.Get(), "watch the writing");
    ULONG64 size = 0;
    const LIB3MFRESULT measured = lib.GetStreamSize(writer.Get(), &size);
    // A stop in the callback makes lib3mf fail; checking the flag first reports SolidStopped
    // instead of a library error.
    StopPoint(stop);  // before lib3mf's failure, which a stop in the callback causes
    Require(lib, measured, writer.Get(), "measure the file");
    std::string bytes(static_cast<size_t>(size), '\0');
    const LIB3MFRESULT written = lib.WriteToBuffer(writer.Get(), reinterpret_cast<BYTE*>(bytes.data()), size);
    StopPoint(stop);
    Require(lib, written, writer.Get(), "write the file");
    return bytes;
}

void WriteSolid(const std::string& path, const TriangleMesh& mesh, const std::atomic<bool>* stop) {
    const std::optional<SolidFormat> format = SolidFormatOf(path);
    if (!format) throw platform::Error(path + ": a solid's file ends in .stl, .3mf or .obj");
    if (*format == SolidFormat::Stl) {
        const size_t size = StlSize(mesh);
        // Every byte is then overwritten by FillStl.
        const platform::ZeroedArray<char> bytes(size);  // in 2 MB pages
        FillStl(mesh, bytes.Data());
        // The check comes after the buffer is built and before the write, so a stop leaves the old
        // file unchanged.
        StopPoint(stop);
        platform::WriteFileDurably(path, std::string_view(bytes.Data(), size));
        return;
    }
    std::string bytes;
    try {
        switch (*format) {
            case SolidFormat::Stl: break;
            case SolidFormat::ThreeMf: bytes = ThreeMfBytes(mesh, stop); break;
            case SolidFormat::Obj: bytes = ObjText(mesh); break;
        }
    } catch (const SolidStopped&) {
        throw;
    } catch (const platform::Error& error) {
        throw platform::Error(path + ": " + error.what());
    }
    StopPoint(stop);
    platform::WriteFileDurably(path, bytes);
}

}  // namespace app::solid
