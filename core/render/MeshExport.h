#pragma once
// The walked surface as a mesh file for other 3-D programs and for printing: one vertex
// per grid position of the walk (corners shared between neighbouring cells, and points of
// the grid that coincide, such as the seam of a closed surface, joined), two triangles per
// cell wound so that their normal runs along dX/dr x dX/ds.
//
//   OBJ  positions, texture coordinates from the texels' places, vertex normals, and an MTL
//        file naming the texture picture, which the caller writes as PNG
//   STL  binary, one normal per triangle
//   PLY  binary, per-vertex normals and shaded colours
//
// A renderer that kept its walk (Renderer::KeepWalk) gives the records:
//   MeshSource source = MeshSourceOf(renderer, scene, texture);
//   MeshFiles files = ExportMesh("surface.obj", source);
//   if (!files.TexturePath.empty()) platform::SavePicture(texture, files.TexturePath);
#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "core/render/SurfaceMesh.h"
#include "core/raster/Vec3.h"

namespace app {

enum class MeshFormat { Obj, Stl, Ply };

// The format an export path's extension asks for (any case), or none.
std::optional<MeshFormat> MeshFormatOf(const std::string& path);

// Where the records came from: the walk's records in its order, how many cells each
// column of r holds, the texture window (which sets the texel places) and the size of the
// texture picture the texels were read from.
struct MeshSource {
    const SurfacePatch* Records = nullptr;
    int32_t Count = 0;
    int32_t RowsPerColumn = 0;
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    int32_t TextureWidth = 0;
    int32_t TextureHeight = 0;
};

// The cells the walk of scene makes in each column of r: its moves in s repeated without
// evaluating anything. 0 when the limits of s are equal or the grid has a single row.
int32_t WalkRowsPerColumn(const Scene& scene);
// The same for a surface whose s runs from sMin to sMax over a grid of height rows.
int32_t WalkRowsPerColumn(double sMin, double sMax, int32_t height);

// The source for the last walk of renderer, which ran for scene with texture.
MeshSource MeshSourceOf(const Renderer& renderer, const Scene& scene,
                        const platform::Bitmap24& texture);
// The sources of every surface of that walk, in the scene's order (surface 2 onward with
// its own texture where it has one). A walk that did not reach every surface gives sources
// that BuildMesh refuses; a hidden surface's source has records and a count of 0, which
// ExportMesh writes as an empty part. Raises platform::Error when every surface is hidden.
std::vector<MeshSource> MeshSourcesOf(const Renderer& renderer, const Scene& scene,
                                      const platform::Bitmap24& texture);

// The mesh in memory, before it is written.
struct IndexedMesh {
    std::vector<graph3d::Point3> Points;
    std::vector<graph3d::Point3> Normals;  // unit length, or 0 where the surface has none
    std::vector<TexelColour> Colours;      // the texel times the corner's shade
    std::vector<int32_t> Texcoords;        // per triangle corner: index into UV
    std::vector<std::array<double, 2>> UV;
    std::vector<std::array<int32_t, 3>> Triangles;
};

// Builds the mesh of source. Points that are not finite, and the triangles touching them,
// are left out, as are triangles that the joining of coinciding points collapses.
// Raises platform::Error when the records do not form whole columns.
IndexedMesh BuildMesh(const MeshSource& source);

struct MeshFiles {
    int64_t Vertices = 0;
    int64_t Triangles = 0;
    std::string MaterialPath;  // OBJ: the MTL file written beside it
    std::string TexturePath;   // OBJ: where the MTL expects the texture, written by the caller
    // OBJ of several surfaces: where the MTL expects each surface's texture (the first is
    // TexturePath), written by the caller.
    std::vector<std::string> TexturePaths;
};

// Writes source's mesh to path in the format of its extension; each file goes to a
// temporary name first. Raises platform::Error("PATH: REASON") when a file cannot be
// written or the extension is none of obj, stl, ply.
MeshFiles ExportMesh(const std::string& path, const MeshSource& source);
// Writes several surfaces to one file, each its own object: in OBJ an object "surfaceN"
// with a material of its own naming its texture (PATH_texture.png for the first,
// PATH_textureN.png for surface N); PLY and STL have no objects, so PLY's faces carry a
// property "surface" and binary STL's attribute word the surface's number, 1 upward. One
// source writes exactly what ExportMesh(path, source) writes.
MeshFiles ExportMesh(const std::string& path, const std::vector<MeshSource>& sources);

}  // namespace app
