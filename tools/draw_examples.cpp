// Draws examples with the bundled texture into PNG pictures, once with the depth test and
// once with the painter's sort, to look at them side by side:
//   draw_examples OUTDIR [NAME...]   writes OUTDIR/NAME-depth.png and OUTDIR/NAME-painter.png
// for the named examples, or for every example.
#include <cstdio>
#include <string>
#include <vector>

#include "core/render/Examples.h"
#include "core/render/Render.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"

// Exit status: 2 for a missing OUTDIR, 1 for an unknown name, an unfinished render or a
// platform::Error, 0 once every picture is written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_examples OUTDIR [NAME...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> names(argv + 2, argv + argc);
    // With no names given, every example is drawn, in the order app::Examples() lists them.
    if (names.empty())
        for (const app::Example& example : app::Examples()) names.push_back(example.Name);
    try {
        const std::string self = argv[0];
        // The texture is found beside the program: for argv[0] "tools/draw_examples" this is
        // "tools/../bin/TEXTURE.bmp"; with no slash, rfind gives npos, npos + 1 is 0, and the path
        // is relative to the working folder.
        const std::string texturePath =
            self.substr(0, self.rfind('/') + 1) + "../bin/TEXTURE.bmp";
        const platform::Bitmap24 texture = platform::LoadPicture(texturePath);
        app::Renderer renderer;
        for (const std::string& name : names) {
            const app::Example* example = app::FindExample(name);
            // An unknown name stops the run, but pictures written for earlier names stay.
            if (example == nullptr) {
                std::fprintf(stderr, "draw_examples: no example is called %s\n", name.c_str());
                return 1;
            }
            for (const bool depth : {true, false}) {
                // The scene is rebuilt on each pass, so the two pictures differ only in DepthTest.
                app::Scene scene = app::SceneOf(*example);
                scene.DepthTest = depth;
                platform::Bitmap24 picture(500, 500);
                app::SilentObserver silent;
                const app::RenderResult result = renderer.Render(scene, texture, picture, silent);
                if (!result.Finished) {
                    std::fprintf(stderr, "draw_examples: %s: %s %s\n", name.c_str(),
                                 result.ErrorText.c_str(), result.Explanation.c_str());
                    return 1;
                }
                // For example OUTDIR out and NAME x give out/x-depth.png, then out/x-painter.png.
                const std::string path = folder + "/" + name + (depth ? "-depth.png" : "-painter.png");
                platform::SavePicture(picture, path);
                std::printf("%s\n", path.c_str());
            }
        }
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "draw_examples: %s\n", e.what());
        return 1;
    }
    return 0;
}
