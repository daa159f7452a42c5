#pragma once
// Animated pictures: the frames of a turntable or a morph gathered into one file, WebP
// through libwebp's animation encoder (lossless) or GIF through giflib (one 256-colour
// palette per frame, chosen and dithered by libimagequant). Kept out of the core, which
// links no picture library.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Bitmap24.h"

namespace app {

class AnimationEncoder {
public:
    virtual ~AnimationEncoder() = default;
    // Adds a frame; every frame has the first one's size. Raises platform::Error.
    virtual void AddFrame(const platform::Bitmap24& frame) = 0;
    // The whole file's bytes once the last frame is in. Raises platform::Error.
    virtual std::string Finish() = 0;
};

// A colour that a GIF frame's palette holds exactly: the background, so that the picture's
// flat ground comes out as drawn.
struct ExactColour {
    uint8_t Red = 255;
    uint8_t Green = 255;
    uint8_t Blue = 255;
};

// An encoder for the extension of path (webp or gif, any case), showing each frame for
// frameMs milliseconds and looping forever; null for any other extension.
std::unique_ptr<AnimationEncoder> MakeAnimationEncoder(const std::string& path, int width,
                                                       int height, int frameMs,
                                                       ExactColour background = {});

}  // namespace app
