#include "platform/io/Picture.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/FileWrite.h"
#include "platform/io/PngFile.h"
#include "platform/io/QtPictures.h"

namespace platform {

namespace {

// Pictures larger than this are refused before their pixels are allocated.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxRasterBytes = 64LL * 1024 * 1024;
// Metafiles are read whole into memory for their converters; larger files are refused.
constexpr int64_t kMaxMetafileBytes = 64LL * 1024 * 1024;

enum class PictureKind { Bitmap, Icon, Png, Jpeg, Gif, Metafile, Unknown };

struct Extension {
    std::string asWritten;  // for the error texts
    PictureKind kind = PictureKind::Unknown;
};

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The text after the file name's last ".", empty when the name has none.
Extension ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    Extension extension;
    if (dot != std::string::npos && dot >= nameStart) extension.asWritten = path.substr(dot + 1);
    const std::string lower = AsciiLower(extension.asWritten);
    if (lower == "bmp") extension.kind = PictureKind::Bitmap;
    else if (lower == "ico") extension.kind = PictureKind::Icon;
    else if (lower == "png") extension.kind = PictureKind::Png;
    else if (lower == "jpg" || lower == "jpeg") extension.kind = PictureKind::Jpeg;
    else if (lower == "gif") extension.kind = PictureKind::Gif;
    else if (lower == "wmf" || lower == "emf") extension.kind = PictureKind::Metafile;
    return extension;
}

[[noreturn]] void RaiseUnknownExtension(const Extension& extension) {
    throw Error("Unknown picture file extension (." + extension.asWritten + ")");
}

[[noreturn]] void RaiseNotValid(PictureKind kind) {
    switch (kind) {
    case PictureKind::Icon: throw Error("Icon image is not valid");
    case PictureKind::Png: throw Error("PNG image is not valid");
    case PictureKind::Jpeg: throw Error("JPEG image is not valid");
    case PictureKind::Gif: throw Error("GIF image is not valid");
    case PictureKind::Metafile: throw Error("Metafile image is not valid");
    default: throw Error("Bitmap image is not valid");
    }
}

const char* DecoderFormat(PictureKind kind) {
    switch (kind) {
    case PictureKind::Icon: return "ico";
    case PictureKind::Png: return "png";
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Gif: return "gif";
    default: return "bmp";
    }
}

bool SizeIsAcceptable(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const int64_t stride = (width * 3 + 3) & ~int64_t{3};
    return stride * height <= kMaxRasterBytes;
}

// Opens a regular file for reading. Non-blocking, so that a named pipe cannot stall the
// program; the flag has no effect on the regular files that are accepted.
int OpenRegularFile(const std::string& path, int64_t& size) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    size = static_cast<int64_t>(info.st_size);
    return fd;
}

// Reads up to count bytes from offset into target; returns how many there were.
size_t ReadAt(int fd, uint8_t* target, size_t count, int64_t offset) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, target + done, count - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// Reads the file's first bytes, as many as there are up to count.
std::vector<uint8_t> ReadPrefix(int fd, size_t count) {
    std::vector<uint8_t> bytes(count);
    bytes.resize(ReadAt(fd, bytes.data(), count, 0));
    return bytes;
}

// What a bitmap file's headers declare, read before any pixel is decoded.
struct BmpLayout {
    bool valid = false;
    int64_t width = 0;
    int64_t height = 0;  // rows, whatever their order
    bool topDown = false;
    // Rows of blue, green, red bytes, each padded to four bytes, stored uncompressed after
    // the plain 40-byte header: the layout this program reads itself.
    bool plain24 = false;
    int64_t pixelOffset = 0;
};

constexpr size_t kBmpHeaderPrefixBytes = 14 + 40;

uint32_t ReadLe(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Checks a bitmap's headers against the file's size: a known header, a known pixel layout,
// and, for rows stored uncompressed, every row present in the file. The decoder itself
// fills missing rows silently, which would pass a truncated file off as a picture.
BmpLayout ParseBmpHeader(const std::vector<uint8_t>& bytes, int64_t fileSize) {
    BmpLayout layout;
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return layout;
    const int64_t pixelOffset = ReadLe(bytes, 10, 4);
    const int64_t headerSize = ReadLe(bytes, 14, 4);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        if (bytes.size() < 26) return layout;
        width = ReadLe(bytes, 18, 2);
        height = ReadLe(bytes, 20, 2);
        planes = ReadLe(bytes, 22, 2);
        bitsPerPixel = ReadLe(bytes, 24, 2);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        if (bytes.size() < 54) return layout;
        width = static_cast<int32_t>(ReadLe(bytes, 18, 4));
        height = static_cast<int32_t>(ReadLe(bytes, 22, 4));
        planes = ReadLe(bytes, 26, 2);
        bitsPerPixel = ReadLe(bytes, 28, 2);
        compression = ReadLe(bytes, 30, 4);
    } else {
        return layout;
    }
    if (planes != 1 || width <= 0 || height == 0) return layout;
    const bool topDown = height < 0;
    if (topDown) height = -height;

    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                            bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!knownDepth) return layout;
    const bool runLength = compression == 1 || compression == 2;  // 8-bit and 4-bit runs
    const bool masks = compression == 3 || compression == 6;      // bit-field channels
    if (compression == 1 && bitsPerPixel != 8) return layout;
    if (compression == 2 && bitsPerPixel != 4) return layout;
    if (masks && bitsPerPixel != 16 && bitsPerPixel != 32) return layout;
    if (compression != 0 && !runLength && !masks) return layout;
    if (runLength && topDown) return layout;

    if (pixelOffset < 14 + headerSize || pixelOffset > fileSize) return layout;
    if (!runLength) {
        if (width > kMaxSide || height > kMaxSide) return layout;  // keeps the product small
        const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        if (pixelOffset + rowBytes * height > fileSize) return layout;
    } else if (pixelOffset >= fileSize) {
        return layout;
    }
    layout.valid = true;
    layout.width = width;
    layout.height = height;
    layout.topDown = topDown;
    layout.plain24 = headerSize == 40 && bitsPerPixel == 24 && compression == 0;
    layout.pixelOffset = pixelOffset;
    return layout;
}

// The pixels of a plain 24-bit bitmap, whose rows are a raster's rows as they are (both
// padded to four bytes), bottom row first unless the height was negative. The header
// check has made sure every row is in the file; one that shrank since gives an empty
// raster.
Bitmap24 ReadPlainBitmap(int fd, const BmpLayout& layout) {
    Bitmap24 picture(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height));
    const size_t stride = static_cast<size_t>(picture.Stride());
    const size_t bytes = stride * static_cast<size_t>(picture.Height());
    if (ReadAt(fd, picture.Data(), bytes, layout.pixelOffset) != bytes) return {};
    if (!layout.topDown) {
        for (size_t top = 0, bottom = bytes - stride; top < bottom; top += stride, bottom -= stride)
            std::swap_ranges(picture.Data() + top, picture.Data() + top + stride,
                             picture.Data() + bottom);
    }
    // The file's padding bytes are whatever its writer left; a raster's are white.
    const size_t pixels = 3 * static_cast<size_t>(picture.Width());
    if (pixels != stride) {
        for (size_t row = 0; row < bytes; row += stride)
            std::fill(picture.Data() + row + pixels, picture.Data() + row + stride, uint8_t{255});
    }
    return picture;
}

// Reads the whole metafile and closes fd; the renderer needs all of its bytes at once.
Bitmap24 LoadMetafile(int fd, int64_t fileSize, const Extension& extension) {
    std::vector<uint8_t> bytes;
    if (fileSize <= kMaxMetafileBytes) bytes = ReadPrefix(fd, static_cast<size_t>(fileSize));
    close(fd);
    // Too large, or shorter than the size the file had when it was opened.
    if (fileSize > kMaxMetafileBytes || static_cast<int64_t>(bytes.size()) != fileSize)
        RaiseNotValid(PictureKind::Metafile);
    const MetafileKind kind = AsciiLower(extension.asWritten) == "wmf" ? MetafileKind::Windows
                                                                       : MetafileKind::Enhanced;
    return qtpictures::DrawMetafile(std::move(bytes), kind, &SizeIsAcceptable);
}

}  // namespace

Bitmap24 LoadPicture(const std::string& path) {
    const Extension extension = ExtensionOf(path);
    if (extension.kind == PictureKind::Unknown) RaiseUnknownExtension(extension);

    int64_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize);
    if (fd < 0) throw Error("Cannot open file " + path);
    if (extension.kind == PictureKind::Metafile) return LoadMetafile(fd, fileSize, extension);

    if (extension.kind == PictureKind::Bitmap) {
        // The decoder accepts truncated pixel data; the header says how much there must be.
        const BmpLayout layout = ParseBmpHeader(ReadPrefix(fd, kBmpHeaderPrefixBytes), fileSize);
        if (!layout.valid || !SizeIsAcceptable(layout.width, layout.height)) {
            close(fd);
            RaiseNotValid(extension.kind);
        }
        if (layout.plain24) {
            Bitmap24 picture = ReadPlainBitmap(fd, layout);
            close(fd);
            if (picture.Empty()) RaiseNotValid(extension.kind);
            return picture;
        }
    }
    // Closes fd.
    Bitmap24 picture = qtpictures::DecodeImage(fd, DecoderFormat(extension.kind), &SizeIsAcceptable);
    if (picture.Empty()) RaiseNotValid(extension.kind);
    return picture;
}

void SavePicture(const Bitmap24& picture, const std::string& path) {
    const std::string bytes = EncodePicture(picture, path);
    try {
        WriteFileAtomically(path, bytes);
    } catch (const Error& e) {
        // The writer's text names the file and the system's reason: "PATH: REASON".
        throw Error(std::string("Cannot write file ") + e.what());
    }
}

std::string EncodePicture(const Bitmap24& picture, const std::string& path) {
    const Extension extension = ExtensionOf(path);
    if (extension.kind != PictureKind::Png && extension.kind != PictureKind::Bitmap)
        RaiseUnknownExtension(extension);
    if (picture.Empty()) throw Error("Cannot write an empty picture to " + path);
    if (extension.kind == PictureKind::Png) return EncodePng(picture);
    return qtpictures::EncodeBmp(picture);
}

}  // namespace platform
