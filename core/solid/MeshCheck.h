#pragma once
// A mesh checked the way a slicer reads it: every edge shared by exactly two faces that
// run along it in opposite directions, no face without area, no two vertices that a file
// of 32-bit floats would make one, and a positive enclosed volume with the outermost shell
// facing out. Points are taken as a 32-bit file holds them.
#include <cstdint>
#include <string>

#include "core/solid/TriangleMesh.h"

namespace app::solid {

struct MeshCheck {
    int64_t Vertices = 0;
    int64_t Triangles = 0;
    int64_t OpenEdges = 0;           // used by one face
    int64_t OverusedEdges = 0;       // used by more than two faces
    int64_t SameDirectionEdges = 0;  // used by two faces that run along it the same way
    int64_t DegenerateFaces = 0;     // a corner repeated, or no area
    int64_t MergedVertices = 0;      // vertices at the very same 32-bit point as an earlier one
    int64_t Shells = 0;              // pieces connected through shared vertices
    double Volume = 0;               // enclosed by the faces' winding
    bool Outward = false;            // the shell enclosing the most volume faces out

    bool Sound() const {
        return Triangles > 0 && OpenEdges == 0 && OverusedEdges == 0 && SameDirectionEdges == 0 &&
               DegenerateFaces == 0 && MergedVertices == 0 && Volume > 0 && Outward;
    }
    // What is wrong, in words ("" when sound): "3 open edges, 1 face without area".
    std::string Problem() const;
};

MeshCheck CheckSolidMesh(const TriangleMesh& mesh);

}  // namespace app::solid
