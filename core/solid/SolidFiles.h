#pragma once
// A solid's mesh as a file for a slicer, in millimetres: binary STL, 3MF (with its unit
// set to millimetres) or OBJ. Each file goes to a temporary name, is flushed to the disk
// and renamed, so a reader never sees half of one.
#include <atomic>
#include <optional>
#include <string>

#include "core/solid/TriangleMesh.h"
#include "core/solid/SolidStop.h"

namespace app::solid {

enum class SolidFormat { Stl, ThreeMf, Obj };

// The format a path's extension (any case) asks for: .stl, .3mf, .obj; or none.
std::optional<SolidFormat> SolidFormatOf(const std::string& path);

// The file's bytes.
std::string StlBytes(const TriangleMesh& mesh);
std::string ObjText(const TriangleMesh& mesh);
// stop, when given, is read while lib3mf writes: once it is true the writing ends with
// SolidStopped.
std::string ThreeMfBytes(const TriangleMesh& mesh, const std::atomic<bool>* stop = nullptr);

// Writes mesh to path in the format of its extension. Raises platform::Error("PATH:
// REASON") when the extension is none of them or the file cannot be written, and
// SolidStopped, with path as it was, when stop became true before the file was complete.
void WriteSolid(const std::string& path, const TriangleMesh& mesh, const std::atomic<bool>* stop = nullptr);

}  // namespace app::solid
