/*
 * Stages a picture the caller fills with red, green, blue bytes, then turns it into a blue, green,
 * red bitmap kept under a path, where Find and Load look it up. Buffer must come before Take. Take
 * empties the staging buffer, so a second Take without a new Buffer returns false. Entries are
 * shared pointers, so a replaced picture stays alive for whoever still holds it.
 */
#include "web/src/TextureShelf.h"

#include "platform/base/Error.h"

namespace web {

uint8_t* TextureShelf::Buffer(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return nullptr;
    stagedWidth_ = width;
    stagedHeight_ = height;
    // Zero-filled, three bytes a pixel: a 2 by 3 picture takes 18 bytes. Multiplying as size_t
    // keeps 16384 by 16384 by 3 from overflowing int.
    staged_.assign(static_cast<std::size_t>(width) * height * 3, 0);
    return staged_.data();
}

bool TextureShelf::Take(const std::string& path) {
    if (staged_.empty()) return false;
    auto picture = std::make_shared<platform::Bitmap24>(stagedWidth_, stagedHeight_);
    // The bitmap's rows hold blue, green, red, as the picture files the desktop reads.
    const uint8_t* from = staged_.data();
    for (int32_t y = 0; y < stagedHeight_; ++y) {
        uint8_t* row = picture->ScanLine(y);
        for (int32_t x = 0; x < stagedWidth_; ++x, from += 3) {
            // Swaps the first and third bytes: an input pixel 10, 20, 30 is stored as 30, 20, 10.
            row[3 * x] = from[2];
            row[3 * x + 1] = from[1];
            row[3 * x + 2] = from[0];
        }
    }
    // Frees the staging memory and leaves it empty, so Take fails until Buffer is called again.
    staged_ = {};
    pictures_[path] = std::move(picture);
    return true;
}

std::shared_ptr<const platform::Bitmap24> TextureShelf::Find(const std::string& path) const {
    const auto found = pictures_.find(path);
    return found == pictures_.end() ? nullptr : found->second;
}

std::shared_ptr<const platform::Bitmap24> TextureShelf::Find(
    const app::TextureReference& reference) const {
    switch (reference.From) {
        case app::TextureReference::Source::Bundled: return Find(kBundledTexturePath);
        case app::TextureReference::Source::File: return Find(reference.Path);
        // None, and any other value, falls through to null.
        case app::TextureReference::Source::None: break;
    }
    return nullptr;
}

platform::Bitmap24 TextureShelf::Load(const std::string& path) const {
    const auto picture = Find(path);
    if (!picture) throw platform::Error("The page has not read the picture " + path);
    // Copies the shared picture for the caller; the shelved one is unchanged.
    return *picture;
}

}  // namespace web
