/*
 * Turns the cells recorded by a renderer's walk into an indexed triangle mesh and writes it as OBJ
 * with an MTL beside it, as binary STL or as binary PLY. BuildMesh lays a grid of (columns + 1) ×
 * (rows + 1) positions from the cells' corners and estimates normals by differences. It joins
 * coinciding points through JoinCoincident, then emits two triangles per cell, each corner with
 * its own texture coordinate. ExportMesh picks the format from the extension, builds the mesh or
 * meshes and hands the writers' text or bytes to WriteFileAtomically. MeshSourceOf and
 * MeshSourcesOf gather records and sizes from renderer and scene, using WalkRowsPerColumn for the
 * cells in each column.
 */
#include "core/render/MeshExport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/render/Painter.h"
#include "core/render/WalkCell.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/base/FileExtension.h"

namespace app {

using graph3d::Point3;

namespace {

// The binary formats are little-endian, as this machine's numbers are.
static_assert(std::endian::native == std::endian::little);

Point3 Minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Plus(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 CrossOf(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Gives the zero point for a zero, NaN or infinite length; the negated comparison also catches
// NaN, which fails length > 0.
Point3 Unit(Point3 a) {
    const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (!(length > 0) || !std::isfinite(length)) return {};
    return {a.x / length, a.y / length, a.z / length};
}
bool Finite(Point3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// path without its extension, and the file name alone of a path.
std::string Stem(const std::string& path) { return path.substr(0, path.rfind('.')); }
// Only '/' counts as a separator; with none, the whole path is the name.
std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Joins grid points closer than tolerance in every coordinate: the points are bucketed by
// their coordinates over the tolerance, and each point looks for an earlier one in its own
// and the 26 neighbouring buckets. Returns, for every point, the index of the point it
// becomes.
std::vector<int32_t> JoinCoincident(const std::vector<Point3>& points, double tolerance) {
    // A bucket: each coordinate divided by the tolerance and floored.
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            // Mixes the three bucket coordinates by multiplying each by its own constant and
            // xoring; Key's equality settles any collision.
            return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    // Floor rather than truncation keeps buckets one tolerance wide across zero: with tolerance
    // 0.5, x = -0.2 gives floor(-0.4) = -1, not 0.
    auto keyOf = [tolerance](Point3 p) {
        return Key{static_cast<int64_t>(std::floor(p.x / tolerance)),
                   static_cast<int64_t>(std::floor(p.y / tolerance)),
                   static_cast<int64_t>(std::floor(p.z / tolerance))};
    };
    std::unordered_map<Key, std::vector<int32_t>, Hash> buckets;
    buckets.reserve(points.size());
    std::vector<int32_t> target(points.size());
    // Each point starts as its own target and keeps it unless an earlier point lies close enough.
    for (size_t i = 0; i < points.size(); ++i) {
        target[i] = static_cast<int32_t>(i);
        const Point3 p = points[i];
        // Non-finite points are never bucketed and never joined, which also keeps NaN and infinity
        // out of the integer casts in keyOf.
        if (!Finite(p)) continue;
        const Key key = keyOf(p);
        bool joined = false;
        // Buckets are as wide as the tolerance, so a point within tolerance on every axis lies at
        // most one bucket away on each axis.
        for (int64_t dx = -1; dx <= 1 && !joined; ++dx)
            for (int64_t dy = -1; dy <= 1 && !joined; ++dy)
                for (int64_t dz = -1; dz <= 1 && !joined; ++dz) {
                    const auto found = buckets.find(Key{key.x + dx, key.y + dy, key.z + dz});
                    if (found == buckets.end()) continue;
                    for (int32_t j : found->second) {
                        const Point3 q = points[static_cast<size_t>(j)];
                        if (std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
                            std::fabs(p.z - q.z) <= tolerance) {
                            // Only points that were not joined enter buckets, so j is always a
                            // point that targets itself and targets never form chains.
                            target[i] = j;
                            joined = true;
                            break;
                        }
                    }
                }
        if (!joined) buckets[key].push_back(static_cast<int32_t>(i));
    }
    return target;
}

// Copies raw in-memory bytes; the static_assert above makes that the little-endian order the
// binary formats need.
void Append(std::string& out, const void* bytes, size_t count) {
    out.append(static_cast<const char*>(bytes), count);
}
template <class T>
void AppendMeshValue(std::string& out, T value) {
    Append(out, &value, sizeof value);
}

// printf into a string, for the text formats.
template <class... Args>
void Print(std::string& out, const char* format, Args... args) {
    // Most lines fit in 256 bytes; on truncation snprintf returns the full length, and the second
    // pass formats into a buffer of exactly that size plus the terminator.
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // An encoding error from snprintf appends nothing.
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof line) {
        out.append(line, static_cast<size_t>(n));
        return;
    }
    std::vector<char> longer(static_cast<size_t>(n) + 1);
    std::snprintf(longer.data(), longer.size(), format, args...);
    out.append(longer.data(), static_cast<size_t>(n));
}

// (b - a) × (c - a), so the normal follows the corners' winding; collinear or non-finite corners
// give the zero point through Unit.
Point3 TriangleNormal(const IndexedMesh& mesh, const std::array<int32_t, 3>& t) {
    const Point3 a = mesh.Points[static_cast<size_t>(t[0])];
    return Unit(CrossOf(Minus(mesh.Points[static_cast<size_t>(t[1])], a),
                        Minus(mesh.Points[static_cast<size_t>(t[2])], a)));
}

// One mesh's vertices, texture coordinates, normals and faces; the faces' indices count on
// from the vertices and texture coordinates already written.
void AppendObjMesh(std::string& out, const IndexedMesh& mesh, std::size_t vertices, std::size_t texcoords) {
    // Vertices, normals and colours are parallel arrays in IndexedMesh, so a vertex's index also
    // serves as its normal's index in the faces below.
    for (const Point3& p : mesh.Points) Print(out, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
    for (const auto& uv : mesh.UV) Print(out, "vt %.9g %.9g\n", uv[0], uv[1]);
    for (const Point3& n : mesh.Normals) Print(out, "vn %.6g %.6g %.6g\n", n.x, n.y, n.z);
    for (size_t t = 0; t < mesh.Triangles.size(); ++t) {
        out += 'f';
        for (int corner = 0; corner < 3; ++corner) {
            // OBJ indices start at 1 and count over the whole file: after 100 earlier vertices,
            // corner index 0 becomes 101.
            const std::size_t v = vertices + static_cast<std::size_t>(mesh.Triangles[t][static_cast<size_t>(corner)]) + 1;
            // Texcoords holds three entries per triangle, in corner order, so triangle t's are at
            // 3t, 3t + 1 and 3t + 2.
            const std::size_t vt =
                texcoords + static_cast<std::size_t>(mesh.Texcoords[3 * t + static_cast<size_t>(corner)]) + 1;
            Print(out, " %zu/%zu/%zu", v, vt, v);
        }
        out += '\n';
    }
}

std::string ObjText(const IndexedMesh& mesh, const std::string& materialName) {
    std::string out;
    out.reserve(mesh.Points.size() * 120 + mesh.Triangles.size() * 48);
    out += "# surface mesh: one vertex per grid position, two triangles per cell\n";
    // The MTL is named without a directory, so it must sit beside the OBJ; ExportMesh derives both
    // from the same stem.
    Print(out, "mtllib %s\nusemtl surface\n", materialName.c_str());
    AppendObjMesh(out, mesh, 0, 0);
    return out;
}

std::string MtlText(const std::string& textureName) {
    std::string out = "newmtl surface\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\n";
    Print(out, "map_Kd %s\n", textureName.c_str());
    return out;
}

// Binary STL: an 80-byte header, a uint32 triangle count, then per triangle 12 floats and a uint16
// attribute, 50 bytes each, hence 84 + 50n.
std::string StlBytes(const IndexedMesh& mesh) {
    std::string out;
    out.reserve(84 + 50 * mesh.Triangles.size());
    // Zero-filled so the header's bytes after the text are zero.
    char header[80] = {};
    std::snprintf(header, sizeof header, "binary STL: a parametric surface");
    Append(out, header, sizeof header);
    AppendMeshValue(out, static_cast<uint32_t>(mesh.Triangles.size()));
    for (const auto& t : mesh.Triangles) {
        const Point3 n = TriangleNormal(mesh, t);
        for (double c : {n.x, n.y, n.z}) AppendMeshValue(out, static_cast<float>(c));
        for (int32_t v : t) {
            const Point3 p = mesh.Points[static_cast<size_t>(v)];
            for (double c : {p.x, p.y, p.z}) AppendMeshValue(out, static_cast<float>(c));
        }
        // The attribute word is 0 for a single surface.
        AppendMeshValue(out, uint16_t{0});
    }
    return out;
}

// The header lists the vertex properties in the order they are written below: six floats and three
// uchars, 27 bytes per vertex; each face is a count byte of 3 and three int32 indices.
std::string PlyBytes(const IndexedMesh& mesh) {
    std::string out;
    Print(out,
          "ply\nformat binary_little_endian 1.0\ncomment a parametric surface, shaded colours\n"
          "element vertex %zu\nproperty float x\nproperty float y\nproperty float z\n"
          "property float nx\nproperty float ny\nproperty float nz\n",
          mesh.Points.size());
    Print(out, "property uchar red\nproperty uchar green\nproperty uchar blue\n"
               "element face %zu\nproperty list uchar int vertex_indices\nend_header\n",
          mesh.Triangles.size());
    for (size_t v = 0; v < mesh.Points.size(); ++v) {
        const Point3 p = mesh.Points[v];
        // Normals and Colours have one entry per point, as vertexOf fills all three together.
        const Point3 n = mesh.Normals[v];
        for (double c : {p.x, p.y, p.z, n.x, n.y, n.z}) AppendMeshValue(out, static_cast<float>(c));
        const TexelColour colour = mesh.Colours[v];
        for (uint8_t c : {colour.Red, colour.Green, colour.Blue}) AppendMeshValue(out, c);
    }
    for (const auto& t : mesh.Triangles) {
        AppendMeshValue(out, uint8_t{3});
        for (int32_t v : t) AppendMeshValue(out, v);
    }
    return out;
}

// Several surfaces' meshes in one OBJ: each an object with its own material; the indices
// run on over all the surfaces' vertices and texture coordinates.
std::string ObjTextOfSurfaces(const std::vector<IndexedMesh>& meshes, const std::string& materialName) {
    std::string out = "# surface meshes: one object per surface, one vertex per grid position\n";
    Print(out, "mtllib %s\n", materialName.c_str());
    // Running totals over the meshes already written, so each mesh's faces index past the earlier
    // ones.
    std::size_t vertices = 0, texcoords = 0;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh& mesh = meshes[m];
        // Objects and materials count from 1 to match MtlTextOfSurfaces's names; an empty mesh
        // still gets its object and material lines.
        Print(out, "o surface%zu\nusemtl surface%zu\n", m + 1, m + 1);
        AppendObjMesh(out, mesh, vertices, texcoords);
        vertices += mesh.Points.size();
        texcoords += mesh.UV.size();
    }
    return out;
}

// Material m + 1 names textureNames[m], the same numbering ObjTextOfSurfaces uses.
std::string MtlTextOfSurfaces(const std::vector<std::string>& textureNames) {
    std::string out;
    for (std::size_t m = 0; m < textureNames.size(); ++m) {
        Print(out, "newmtl surface%zu\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nillum 1\n", m + 1);
        Print(out, "map_Kd %s\n", textureNames[m].c_str());
    }
    return out;
}

// The total is summed first because the count precedes every triangle.
std::string StlBytesOfSurfaces(const std::vector<IndexedMesh>& meshes) {
    std::size_t triangles = 0;
    for (const IndexedMesh& mesh : meshes) triangles += mesh.Triangles.size();
    std::string out;
    out.reserve(84 + 50 * triangles);
    char header[80] = {};
    std::snprintf(header, sizeof header, "binary STL: parametric surfaces, attribute = surface");
    Append(out, header, sizeof header);
    AppendMeshValue(out, static_cast<uint32_t>(triangles));
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh& mesh = meshes[m];
        for (const auto& t : mesh.Triangles) {
            const Point3 n = TriangleNormal(mesh, t);
            for (double c : {n.x, n.y, n.z}) AppendMeshValue(out, static_cast<float>(c));
            for (int32_t v : t) {
                const Point3 p = mesh.Points[static_cast<size_t>(v)];
                for (double c : {p.x, p.y, p.z}) AppendMeshValue(out, static_cast<float>(c));
            }
            // The attribute word carries the surface's number, 1 for the first mesh.
            AppendMeshValue(out, static_cast<uint16_t>(m + 1));
        }
    }
    return out;
}

// All vertices come before all faces, so each mesh's indices shift by the points of the meshes
// before it: with meshes of 10 and 8 points, the second mesh's vertex 0 is written as 10.
std::string PlyBytesOfSurfaces(const std::vector<IndexedMesh>& meshes) {
    std::size_t vertices = 0, triangles = 0;
    for (const IndexedMesh& mesh : meshes) {
        vertices += mesh.Points.size();
        triangles += mesh.Triangles.size();
    }
    std::string out;
    Print(out,
          "ply\nformat binary_little_endian 1.0\ncomment parametric surfaces, shaded colours\n"
          "element vertex %zu\nproperty float x\nproperty float y\nproperty float z\n"
          "property float nx\nproperty float ny\nproperty float nz\n",
          vertices);
    // Each face also carries a uchar "surface" property after its indices, written with the same m
    // + 1 numbering.
    Print(out, "property uchar red\nproperty uchar green\nproperty uchar blue\n"
               "element face %zu\nproperty list uchar int vertex_indices\n"
               "property uchar surface\nend_header\n",
          triangles);
    for (const IndexedMesh& mesh : meshes)
        for (size_t v = 0; v < mesh.Points.size(); ++v) {
            const Point3 p = mesh.Points[v];
            const Point3 n = mesh.Normals[v];
            for (double c : {p.x, p.y, p.z, n.x, n.y, n.z}) AppendMeshValue(out, static_cast<float>(c));
            const TexelColour colour = mesh.Colours[v];
            for (uint8_t c : {colour.Red, colour.Green, colour.Blue}) AppendMeshValue(out, c);
        }
    int32_t offset = 0;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (const auto& t : meshes[m].Triangles) {
            AppendMeshValue(out, uint8_t{3});
            for (int32_t v : t) AppendMeshValue(out, v + offset);
            AppendMeshValue(out, static_cast<uint8_t>(m + 1));
        }
        offset += static_cast<int32_t>(meshes[m].Points.size());
    }
    return out;
}

}  // namespace

// Compares the lower-cased extension, so "A.OBJ" is read as OBJ.
std::optional<MeshFormat> MeshFormatOf(const std::string& path) {
    const std::string extension = platform::LowerCaseExtension(path);
    if (extension == "obj") return MeshFormat::Obj;
    if (extension == "stl") return MeshFormat::Stl;
    if (extension == "ply") return MeshFormat::Ply;
    return std::nullopt;
}

int32_t WalkRowsPerColumn(const Scene& scene) {
    return WalkRowsPerColumn(scene.SMin, scene.SMax, scene.TextureHeight);
}

// Counts cells per column by repeating the walk's moves in s from s.Min until the position passes
// s.Max by more than a step, capped at MaxPatches; equal limits or fewer than two rows give 0,
// which BuildMesh refuses.
int32_t WalkRowsPerColumn(double sMin, double sMax, int32_t height) {
    if (sMin == sMax || height < 2) return 0;
    const ParamRange s{sMin, sMax, GridStep(sMin, sMax, height)};
    // The walk's own moves in s; those in r do not touch s, so any step serves there.
    double position = s.Min;
    for (int32_t rows = 1; rows <= MaxPatches; ++rows) {
        double r = 0;
        walk::MoveThroughCell(r, position, 0.0, s.Step, [](int) { return true; });
        // The sum is formed in long double; a NaN position also fails the comparison and ends the
        // count.
        if (!(static_cast<long double>(s.Max) + s.Step >= position)) return rows;
    }
    return MaxPatches;
}

// The window sizes come from the scene's texture grid, and the texture sizes from the picture
// itself; BuildMesh uses the first for texel places and the second for UV.
MeshSource MeshSourceOf(const Renderer& renderer, const Scene& scene,
                        const platform::Bitmap24& texture) {
    MeshSource source;
    source.Records = renderer.WalkRecords();
    source.Count = renderer.WalkRecordCount();
    source.RowsPerColumn = WalkRowsPerColumn(scene);
    source.WindowWidth = scene.TextureWidth;
    source.WindowHeight = scene.TextureHeight;
    source.TextureWidth = texture.Width();
    source.TextureHeight = texture.Height();
    return source;
}

// Refuses early when nothing is shown. ends[i] is where surface i's records stop in the walk.
std::vector<MeshSource> MeshSourcesOf(const Renderer& renderer, const Scene& scene,
                                      const platform::Bitmap24& texture) {
    bool anyShown = scene.Shown;
    for (const SceneSurface& surface : scene.MoreSurfaces) anyShown = anyShown || surface.Shown;
    if (!anyShown) throw platform::Error("Every surface is hidden: there is nothing to export");
    std::vector<MeshSource> sources{MeshSourceOf(renderer, scene, texture)};
    const std::vector<int32_t>& ends = renderer.SurfaceEnds();
    // Splitting is used only when there are records, one end per surface, and the last end
    // accounts for every record; otherwise each count is 0.
    const bool whole = renderer.WalkRecords() != nullptr &&
                       ends.size() == 1 + scene.MoreSurfaces.size() &&
                       ends.back() == renderer.WalkRecordCount();
    // With ends {40, 40, 100}, surface 1 gets records 0 to 39, surface 2 a count of 0 and surface
    // 3 records 40 to 99.
    sources[0].Count = whole ? ends[0] : 0;
    for (std::size_t i = 0; i < scene.MoreSurfaces.size(); ++i) {
        const SceneSurface& surface = scene.MoreSurfaces[i];
        // A surface without its own texture is sized against the scene's texture.
        const platform::Bitmap24& picture = surface.Texture ? *surface.Texture : texture;
        MeshSource source;
        source.Records = whole ? renderer.WalkRecords() + ends[i] : nullptr;
        source.Count = whole ? ends[i + 1] - ends[i] : 0;
        source.RowsPerColumn = WalkRowsPerColumn(surface.SMin, surface.SMax, surface.TextureHeight);
        source.WindowWidth = surface.TextureWidth;
        source.WindowHeight = surface.TextureHeight;
        source.TextureWidth = picture.Width();
        source.TextureHeight = picture.Height();
        sources.push_back(source);
    }
    return sources;
}

// The count must be whole columns: 12 records with 4 rows per column give 3 columns and a grid of
// 4 × 5 = 20 positions.
IndexedMesh BuildMesh(const MeshSource& source) {
    const int32_t rows = source.RowsPerColumn;
    if (source.Records == nullptr || source.Count <= 0 || rows <= 0 || source.Count % rows != 0 ||
        source.WindowWidth < 2 || source.WindowHeight < 2 || source.TextureWidth <= 0 ||
        source.TextureHeight <= 0)
        throw platform::Error("There is no walked surface to export");
    const int32_t columns = source.Count / rows;
    const int32_t gridRows = rows + 1;  // grid positions per column
    const size_t gridPoints = static_cast<size_t>(columns + 1) * static_cast<size_t>(gridRows);
    // Grid positions run column by column: index = i × (rows + 1) + j.
    auto gridIndex = [gridRows](int32_t i, int32_t j) {
        return static_cast<size_t>(i) * static_cast<size_t>(gridRows) + static_cast<size_t>(j);
    };
    // Records lie column after column, rows consecutive within each, in the walk's order.
    auto record = [&](int32_t i, int32_t j) -> const SurfacePatch& {
        return source.Records[static_cast<size_t>(i) * static_cast<size_t>(rows) + static_cast<size_t>(j)];
    };

    // Every grid position's point and shaded colour, from the corner of a cell that lies
    // there: P0 of its own cell, P1, P3 or P2 along the last row and column.
    std::vector<Point3> points(gridPoints);
    std::vector<TexelColour> colours(gridPoints);
    for (int32_t i = 0; i <= columns; ++i)
        for (int32_t j = 0; j <= rows; ++j) {
            // The last column and row have no cell of their own, so they take the far corners of
            // the last cell: P1 is (i, j + 1), P2 is (i + 1, j + 1) and P3 is (i + 1, j), the same
            // corners the triangles use below.
            const SurfacePatch& cell = record(std::min(i, columns - 1), std::min(j, rows - 1));
            const bool lastColumn = i == columns;
            const bool lastRow = j == rows;
            Point3 p = cell.P0;
            TexelColour colour = ShadedColour(cell.Texel0, cell.Shade0);
            if (lastColumn && lastRow) p = cell.P2, colour = ShadedColour(cell.Texel2, cell.Shade2);
            else if (lastColumn) p = cell.P3, colour = ShadedColour(cell.Texel3, cell.Shade3);
            else if (lastRow) p = cell.P1, colour = ShadedColour(cell.Texel1, cell.Shade1);
            points[gridIndex(i, j)] = p;
            colours[gridIndex(i, j)] = colour;
        }

    // Normals along dX/dr x dX/ds, by differences across each position (one-sided at the
    // edges of the grid).
    std::vector<Point3> normals(gridPoints);
    // The clamped indices make the differences central inside the grid and one-sided at its edges;
    // a non-finite neighbour makes the normal non-finite, which the summing at the end skips.
    for (int32_t i = 0; i <= columns; ++i)
        for (int32_t j = 0; j <= rows; ++j) {
            const Point3 alongR = Minus(points[gridIndex(std::min(i + 1, columns), j)],
                                        points[gridIndex(std::max(i - 1, 0), j)]);
            const Point3 alongS = Minus(points[gridIndex(i, std::min(j + 1, rows))],
                                        points[gridIndex(i, std::max(j - 1, 0))]);
            normals[gridIndex(i, j)] = CrossOf(alongR, alongS);
        }

    // Points that coincide within a billionth of the surface's size become one.
    double extent = 0;
    for (const Point3& p : points)
        if (Finite(p)) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // The tolerance scales with the largest finite coordinate: an extent of 2 gives 2e-9. The
    // 1e-300 floor keeps it above zero when every point is at the origin or non-finite, so keyOf
    // never divides by zero.
    const double tolerance = std::max(extent, 1e-300) * 1e-9;
    const std::vector<int32_t> joined = JoinCoincident(points, tolerance);

    // Texel places: column i and row j of the walk read the texel at (i mod (W - 1),
    // j mod (H - 1)), and the corners one further along; each place used gets one
    // texture coordinate, at the texel's centre, v rising upward.
    const int32_t texelColumns = source.WindowWidth;
    const int32_t texelRows = source.WindowHeight;
    // One slot per texel place of the window, -1 until that place gets a texture coordinate.
    std::vector<int32_t> uvIndex(static_cast<size_t>(texelColumns) * static_cast<size_t>(texelRows), -1);

    IndexedMesh mesh;
    // Indexed by kept grid points only; grid positions joined to one share its slot through
    // joined.
    std::vector<int32_t> written(gridPoints, -1);  // grid point -> index in the mesh
    // Vertices enter the mesh in first use, so a point that no kept triangle touches is never
    // written; its normal is filled in after all triangles exist.
    auto vertexOf = [&](size_t grid) {
        const size_t kept = static_cast<size_t>(joined[grid]);
        if (written[kept] < 0) {
            written[kept] = static_cast<int32_t>(mesh.Points.size());
            mesh.Points.push_back(points[kept]);
            mesh.Normals.push_back({});
            mesh.Colours.push_back(colours[kept]);
        }
        return written[kept];
    };
    auto texcoordOf = [&](int32_t column, int32_t row) {
        int32_t& index = uvIndex[static_cast<size_t>(column) * static_cast<size_t>(texelRows) +
                                 static_cast<size_t>(row)];
        if (index < 0) {
            index = static_cast<int32_t>(mesh.UV.size());
            // The texel's centre, with v flipped: with a texture 4 wide and 4 high, place (1, 0)
            // gives u = 0.375, v = 0.875.
            mesh.UV.push_back({(column + 0.5) / source.TextureWidth,
                               1.0 - (row + 0.5) / source.TextureHeight});
        }
        return index;
    };

    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            // P0, P1, P2, P3 of the cell, and the texel place under each.
            const size_t corners[4] = {gridIndex(i, j), gridIndex(i, j + 1), gridIndex(i + 1, j + 1),
                                       gridIndex(i + 1, j)};
            // Taken modulo W - 1 so that column + 1 stays inside the window; with W = 5, i = 6
            // reads columns 2 and 3.
            const int32_t column = i % (texelColumns - 1);
            const int32_t row = j % (texelRows - 1);
            const int32_t places[4][2] = {{column, row}, {column, row + 1}, {column + 1, row + 1},
                                          {column + 1, row}};
            // (P0, P3, P2) and (P0, P2, P1): both wound with dX/dr before dX/ds.
            static constexpr int kTriangles[2][3] = {{0, 3, 2}, {0, 2, 1}};
            for (const auto& triangle : kTriangles) {
                bool usable = true;
                size_t ends[3];
                for (int k = 0; k < 3; ++k) {
                    ends[k] = static_cast<size_t>(joined[corners[triangle[k]]]);
                    usable = usable && Finite(points[ends[k]]);
                }
                // A triangle with a non-finite corner, or two corners joined into one point, is
                // dropped with its texture coordinates.
                if (!usable || ends[0] == ends[1] || ends[1] == ends[2] || ends[0] == ends[2]) continue;
                std::array<int32_t, 3> t{};
                for (int k = 0; k < 3; ++k) {
                    // vertexOf takes the grid position and maps it through joined itself.
                    t[static_cast<size_t>(k)] = vertexOf(corners[triangle[k]]);
                    // One entry per corner, in the triangle's corner order, keeping Texcoords at
                    // three per triangle.
                    mesh.Texcoords.push_back(texcoordOf(places[triangle[k]][0], places[triangle[k]][1]));
                }
                mesh.Triangles.push_back(t);
            }
        }
    // A joined vertex takes the sum of its grid points' normals, so a seam is smooth.
    for (size_t grid = 0; grid < gridPoints; ++grid) {
        const int32_t v = written[static_cast<size_t>(joined[grid])];
        if (v >= 0 && Finite(normals[grid]))
            mesh.Normals[static_cast<size_t>(v)] = Plus(mesh.Normals[static_cast<size_t>(v)], Unit(normals[grid]));
    }
    // Unit leaves the zero point where the sums cancel or nothing was added.
    for (Point3& n : mesh.Normals) n = Unit(n);
    return mesh;
}

// The format is checked before the mesh is built, so a wrong extension fails without building.
MeshFiles ExportMesh(const std::string& path, const MeshSource& source) {
    const std::optional<MeshFormat> format = MeshFormatOf(path);
    if (!format) throw platform::Error(path + ": a mesh file ends in .obj, .stl or .ply");
    const IndexedMesh mesh = BuildMesh(source);
    MeshFiles files;
    files.Vertices = static_cast<int64_t>(mesh.Points.size());
    files.Triangles = static_cast<int64_t>(mesh.Triangles.size());
    switch (*format) {
        case MeshFormat::Obj: {
            // Both names derive from the stem: "out/a.obj" gives "out/a.mtl" and
            // "out/a_texture.png"; the texture file itself is left to the caller.
            files.MaterialPath = Stem(path) + ".mtl";
            files.TexturePath = Stem(path) + "_texture.png";
            // The MTL is written before the OBJ that names it.
            platform::WriteFileAtomically(files.MaterialPath, MtlText(NameOf(files.TexturePath)));
            platform::WriteFileAtomically(path, ObjText(mesh, NameOf(files.MaterialPath)));
            break;
        }
        case MeshFormat::Stl: platform::WriteFileAtomically(path, StlBytes(mesh)); break;
        case MeshFormat::Ply: platform::WriteFileAtomically(path, PlyBytes(mesh)); break;
    }
    return files;
}

MeshFiles ExportMesh(const std::string& path, const std::vector<MeshSource>& sources) {
    // One source goes through the single-surface path, so its files match that path's output.
    if (sources.size() == 1) return ExportMesh(path, sources[0]);
    const std::optional<MeshFormat> format = MeshFormatOf(path);
    if (!format) throw platform::Error(path + ": a mesh file ends in .obj, .stl or .ply");
    if (sources.empty()) throw platform::Error("There is no walked surface to export");
    std::vector<IndexedMesh> meshes;
    meshes.reserve(sources.size());
    MeshFiles files;
    bool anyWalked = false;
    for (const MeshSource& source : sources) {
        // A hidden surface was not walked: its object is empty, so that the others keep
        // their numbers and materials.
        const bool hidden = source.Records != nullptr && source.Count == 0;
        // Non-hidden sources go through BuildMesh, whose error ends the whole export.
        meshes.push_back(hidden ? IndexedMesh{} : BuildMesh(source));
        anyWalked = anyWalked || !hidden;
        files.Vertices += static_cast<int64_t>(meshes.back().Points.size());
        files.Triangles += static_cast<int64_t>(meshes.back().Triangles.size());
    }
    // Only sources that went through BuildMesh set anyWalked.
    if (!anyWalked) throw platform::Error("Every surface is hidden: there is nothing to export");
    switch (*format) {
        case MeshFormat::Obj: {
            files.MaterialPath = Stem(path) + ".mtl";
            std::vector<std::string> names;
            for (std::size_t m = 0; m < sources.size(); ++m) {
                const std::string texture =
                    Stem(path) + (m == 0 ? std::string("_texture.png") : "_texture" + std::to_string(m + 1) + ".png");
                files.TexturePaths.push_back(texture);
                names.push_back(NameOf(texture));
            }
            // TexturePath repeats the first entry, as in the single-surface case.
            files.TexturePath = files.TexturePaths.front();
            platform::WriteFileAtomically(files.MaterialPath, MtlTextOfSurfaces(names));
            platform::WriteFileAtomically(path, ObjTextOfSurfaces(meshes, NameOf(files.MaterialPath)));
            break;
        }
        case MeshFormat::Stl: platform::WriteFileAtomically(path, StlBytesOfSurfaces(meshes)); break;
        case MeshFormat::Ply: platform::WriteFileAtomically(path, PlyBytesOfSurfaces(meshes)); break;
    }
    return files;
}

}  // namespace app
