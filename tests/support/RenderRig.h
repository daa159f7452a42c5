#pragma once
// What the tests of the pipeline, the panel and the command line share: the bundled
// texture, a picture whose texels tell where they were read, and an observer that keeps
// everything a render tells it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/render/RenderObserver.h"
#include "platform/base/Bitmap24.h"

namespace testsupport {

inline std::string BundledTexturePath() { return std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp"; }

// A picture whose pixel (x, y) has red x and green y (modulo 256) and blue 7: the colour
// of a texel tells which column and row were read.
inline platform::Bitmap24 CoordinatePicture(int width, int height) {
    platform::Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = 7;
            row[3 * x + 1] = static_cast<uint8_t>(y);
            row[3 * x + 2] = static_cast<uint8_t>(x);
        }
    }
    return picture;
}

// Keeps every call of a render in order.
class RecordingObserver : public app::RenderObserver {
public:
    void ShowProgress(bool visible) override { shown.push_back(visible); }
    void Progress(int32_t percent) override { progress.push_back(percent); }
    void Repaint(app::PictureRect part) override { repaints.push_back(part); }

    std::vector<bool> shown;
    std::vector<int32_t> progress;
    std::vector<app::PictureRect> repaints;
};

}  // namespace testsupport
