#include "desktop/UnitOfTexture.h"

#include "core/scene/SceneLimits.h"
#include "desktop/WindowPlacement.h"

#include <utility>

namespace app {

TextureWindow::TextureWindow(platform::Ui& ui) {
    Window = ui.CreateWindow("TexturePane");
    Window->SetCaption("Texture");
    Window->SetClientSize(kDefaultGridWidth, kDefaultGridHeight);
    PlaceOnScreen(ui, *Window, 9, 418);
    // No picture until the first load.
    TexturePicture = Window->AddFillingImage("TexturePicture");
}

void TextureWindow::SetPicture(platform::Bitmap24 picture) {
    Picture = std::move(picture);
    // The control keeps the same address but must learn that the raster changed.
    TexturePicture->SetPicture(&Picture);
}

void TextureWindow::ClearPicture() {
    TexturePicture->SetPicture(nullptr);
    Picture = platform::Bitmap24();
}

}  // namespace app
