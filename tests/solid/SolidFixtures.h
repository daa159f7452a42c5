#pragma once
// Surfaces the solid tests share: the examples' scenes, a scene from three expressions,
// and the sheet of a grid as a mesh.
#include <string>

#include "core/render/Examples.h"
#include "core/solid/Sheet.h"

namespace solidtest {

inline app::Scene ExampleScene(const std::string& name) {
    const app::Example* example = app::FindExample(name);
    if (example == nullptr) throw std::runtime_error("no example " + name);
    return app::SceneOf(*example);
}

inline app::Scene SurfaceScene(const char* x, const char* y, const char* z, double rMin, double rMax,
                               double sMin, double sMax, int32_t columns = 60, int32_t rows = 40) {
    app::Scene scene;
    scene.X = x;
    scene.Y = y;
    scene.Z = z;
    scene.RMin = rMin;
    scene.RMax = rMax;
    scene.SMin = sMin;
    scene.SMax = sMax;
    scene.TextureWidth = columns;
    scene.TextureHeight = rows;
    return scene;
}

}  // namespace solidtest
