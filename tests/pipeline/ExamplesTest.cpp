// Every example draws at once as it should look: without an error, whole inside the
// picture, and lit over most of what shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/render/Examples.h"
#include "core/render/Render.h"
#include "support/ReadBmp.h"

namespace {

TEST(Examples, EachDrawsWholeAndMostlyLit) {
    const platform::Bitmap24 texture =
        testsupport::ReadBmp24(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
    app::Renderer renderer;
    std::set<std::string> names;
    for (const app::Example& example : app::Examples()) {
        SCOPED_TRACE(example.Name);
        EXPECT_TRUE(names.insert(example.Name).second) << "two examples share a name";
        // FindExample must return the address of the very entry in Examples(), not a copy with the
        // same name.
        EXPECT_EQ(app::FindExample(example.Name), &example);
        const app::Scene scene = app::SceneOf(example);
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        const app::RenderResult result = renderer.Render(scene, texture, picture, silent);
        ASSERT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;

        int shown = 0, lit = 0, onBorder = 0;
        for (int32_t y = 0; y < picture.Height(); ++y) {
            const uint8_t* row = picture.ScanLine(y);
            for (int32_t x = 0; x < picture.Width(); ++x) {
                const uint8_t* p = row + 3 * x;
                // Only exact white counts as background, so a surface pixel that happens to be
                // pure white would also be skipped.
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;  // background
                ++shown;
                // A pixel counts as lit when its brightest channel reaches 48.
                if (std::max({p[0], p[1], p[2]}) >= 48) ++lit;
                if (x == 0 || y == 0 || x == picture.Width() - 1 || y == picture.Height() - 1)
                    ++onBorder;
            }
        }
        // 500*500/20 is 12500 pixels, one twentieth of the picture.
        EXPECT_GT(shown, 500 * 500 / 20) << "the surface fills a good part of the picture";
        // Any drawn pixel in the outermost row or column suggests the surface reaches the edge and
        // may be cut off.
        EXPECT_EQ(onBorder, 0) << "the whole surface lies inside the picture";
        // Integer division: with 20000 shown pixels, more than 15000 must be lit.
        EXPECT_GT(lit, shown * 3 / 4) << "most of what shows is lit";
    }
    EXPECT_GE(names.size(), 10u);
    // A name not among the examples yields a null pointer.
    EXPECT_EQ(app::FindExample("no such surface"), nullptr);
}

}  // namespace
