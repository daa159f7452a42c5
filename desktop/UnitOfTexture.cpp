#include "desktop/UnitOfTexture.h"

#include "core/scene/SceneLimits.h"

#include <utility>

namespace app {

TFormOfTexture::TFormOfTexture(platform::Ui& ui) {
    Window = ui.CreateWindow("FormOfTexture");
    Window->SetCaption("Texture");
    Window->Move(9, 418);
    Window->SetClientSize(kDefaultGridWidth, kDefaultGridHeight);
    // No picture until the first load.
    Image1 = Window->AddFillingImage("Image1");
}

void TFormOfTexture::SetPicture(platform::Bitmap24 picture) {
    Picture = std::move(picture);
    // The control keeps the same address but must learn that the raster changed.
    Image1->SetPicture(&Picture);
}

void TFormOfTexture::ClearPicture() {
    Image1->SetPicture(nullptr);
    Picture = platform::Bitmap24();
}

}  // namespace app
