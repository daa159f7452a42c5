#include "platform/io/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace platform {

namespace {

struct Sink {
    std::string& Bytes;
    bool OutOfMemory = false;
};

// libpng reports its failures by calling back and never returning; the call jumps back
// into EncodeInto, which holds no object with a destructor between setjmp and the jump.
// The jump is made outside the catch, so no exception is left half handled.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->Bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        sink->OutOfMemory = true;
    }
    if (sink->OutOfMemory) png_error(png, "out of memory");
}

void NoFlush(png_structp) {}

void Quiet(png_structp, png_const_charp) {}

// Returns false when libpng failed.
bool EncodeInto(const Bitmap24& picture, Sink& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    // zlib's fastest level: a picture is written several times faster than at the default
    // level, for a file about a fifth larger; a poster of thousands of pixels a side is
    // written in seconds less.
    png_set_compression_level(png, 1);
    // Each row predicted from the row above alone: half the time of trying the five filters
    // on every row, for files a few percent larger (measured on rendered surfaces and on a
    // smooth texture: 0.5 to 1.04 of the size, 0.47 to 0.54 of the time).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);  // the raster's rows hold blue, green, red
    for (int32_t y = 0; y < picture.Height(); ++y)
        png_write_row(png, picture.Data() + static_cast<size_t>(y) * static_cast<size_t>(picture.Stride()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string EncodePng(const Bitmap24& picture) {
    std::string bytes;
    // Half the rows and room for the headers: most pictures compress to less.
    bytes.reserve(static_cast<size_t>(picture.Stride()) * static_cast<size_t>(picture.Height()) / 2 + 256);
    Sink sink{bytes};
    if (!EncodeInto(picture, sink)) {
        if (sink.OutOfMemory) throw std::bad_alloc();
        throw Error("Cannot encode the picture as PNG");
    }
    return bytes;
}

}  // namespace platform
