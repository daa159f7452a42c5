// Writes the solids the admesh check reads: examples that close (torus, sphere,
// ellipsoid), one that is one-sided (the Möbius strip) and an open sheet (a saddle), each as
// binary STL, and the torus also as 3MF and OBJ; the sphere through a torus (two surfaces,
// a solid each) in all three. Prints one line per file: its path, and the shells,
// triangles and surfaces the export counted.
//
//   write_solid_samples FOLDER
#include <cstdio>
#include <exception>
#include <string>

#include "core/render/Examples.h"
#include "core/solid/SolidExport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_solid_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Sample {
        const char* example;
        const char* file;
        const char* thickness;
        const char* size;
    };
    const Sample samples[] = {
        {"torus", "torus.stl", "2mm", "80mm"},      {"torus", "torus.3mf", "2mm", "80mm"},
        {"torus", "torus.obj", "2mm", "80mm"},      {"sphere", "sphere.stl", "1.5mm", "60mm"},
        {"ellipsoid", "ellipsoid.stl", "1.5mm", "70mm"}, {"moebius", "moebius.stl", "2mm", "90mm"},
        {"saddle", "saddle.stl", "0.15", ""},
        {"sphere-torus", "sphere-torus.stl", "1mm", "80mm"}, {"sphere-torus", "sphere-torus.3mf", "1mm", "80mm"},
        {"sphere-torus", "sphere-torus.obj", "1mm", "80mm"},
    };
    try {
        for (const Sample& sample : samples) {
            const app::Scene scene = app::SceneOf(*app::FindExample(sample.example));
            const std::string path = folder + "/" + sample.file;
            const app::solid::SolidResult result = app::solid::ExportSolid(scene, path, {sample.thickness, sample.size});
            std::printf("%s %lld %lld %lld\n", path.c_str(), static_cast<long long>(result.Shells),
                        static_cast<long long>(result.Triangles), static_cast<long long>(result.Surfaces));
            for (const std::string& warning : result.Warnings) std::fprintf(stderr, "%s: %s\n", path.c_str(), warning.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_solid_samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
