#pragma once
// The texture pictures the page has decoded, each under the path the scene document refers
// to it by: the browser decodes picture files, so a texture reaches the module as pixels
// rather than as a file to read. The bundled texture lies under kBundledTexturePath, a
// picked file under kFilesFolder with its own name (where a scene file's relative texture
// names point). Both of the page's modules hold a shelf: the page's for its Session, the
// worker's for its renders.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/SceneDocument.h"
#include "platform/base/Bitmap24.h"

namespace web {

// The folder of the page's files: scene files opened and saved, picked textures.
inline constexpr const char* kFilesFolder = "/files";
// Where the bundled texture is kept: a folder of its own, so that a picked file of the same
// name is not taken for it.
inline constexpr const char* kBundledTexturePath = "/bundled/TEXTURE.bmp";

class TextureShelf {
public:
    // A buffer for a picture of width x height pixels, three bytes (red, green, blue) each,
    // row by row from the top; Take shelves it. Null for a size out of range.
    uint8_t* Buffer(int32_t width, int32_t height);
    // The picture in the buffer, under path (replacing one there); false when no buffer
    // was asked for.
    bool Take(const std::string& path);

    // The picture under path, or null.
    std::shared_ptr<const platform::Bitmap24> Find(const std::string& path) const;
    // The picture a document's reference names, or null (none, or not shelved).
    std::shared_ptr<const platform::Bitmap24> Find(const app::TextureReference& reference) const;
    // A copy of the picture under path, as a Session's TextureLoader gives it; raises
    // platform::Error when the page has not decoded that file.
    platform::Bitmap24 Load(const std::string& path) const;

    // The largest side of a picture taken.
    static constexpr int32_t kLargestSide = 16384;

private:
    std::map<std::string, std::shared_ptr<const platform::Bitmap24>> pictures_;
    std::vector<uint8_t> staged_;
    int32_t stagedWidth_ = 0;
    int32_t stagedHeight_ = 0;
};

}  // namespace web
