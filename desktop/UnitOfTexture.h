#pragma once
// The texture window: shows the loaded picture at its natural size from the top-left
// corner. Its image area, not the picture, sets the fineness of the Start command's grid.
#include <cstdint>

#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

class TextureWindow {  // earlier name: TFormOfTexture
public:
    // Creates the window hidden, at left 9 top 418 with a 461 by 304 client area.
    explicit TextureWindow(platform::Ui& ui);

    // Takes a newly loaded picture and shows it in TexturePicture.
    void SetPicture(platform::Bitmap24 picture);
    // Back to no picture, as before the first load.
    void ClearPicture();

    // Width and height of TexturePicture, which fills the client area: W and H of the grid.
    int32_t ImageWidth() const { return TexturePicture->Geometry().width; }
    int32_t ImageHeight() const { return TexturePicture->Geometry().height; }

    platform::Window* Window = nullptr;
    platform::ImageControl* TexturePicture = nullptr;  // earlier name: Image1
    // The last picture loaded; empty until the first load.
    platform::Bitmap24 Picture;
};

}  // namespace app
