#pragma once
// The size a saved picture is drawn at: the sizes File > Save Picture offers, and the
// dialog's text read into a size, with the command line's limits.
#include <cstdint>
#include <string>

#include "core/scene/SceneLimits.h"
#include "platform/ui/Ui.h"

namespace app {

// The sizes (kShownPictureSize, kMinPictureSize, kMaxPictureSize, kMaxDrawnPictureSize)
// are the scene's limits, shared with quorvane-render --size and --antialias.

struct PictureSize {
    int32_t Size = kShownPictureSize;  // the picture is Size by Size pixels
    int32_t Antialias = 1;             // drawn at Antialias times Size, then averaged
    // The picture on screen, which needs no render of its own.
    bool IsShownPicture() const { return Size == kShownPictureSize && Antialias == 1; }
};

// What the dialog shows first: 500, the other sizes offered, no antialiasing.
platform::PictureSizeChoice DefaultPictureSizeChoice();

// The dialog's answer as a size. The text may have blanks at its ends; anything but a
// whole number from 16 to 8000, or a size that times the antialiasing passes 8000, or
// antialiasing outside 1 to 4, returns false with problem saying what is wrong, e.g.
// The picture size must be a whole number from 16 to 8000, not "abc"
bool ReadPictureSize(const platform::PictureSizeChoice& choice, PictureSize& size,
                     std::string& problem);

}  // namespace app
