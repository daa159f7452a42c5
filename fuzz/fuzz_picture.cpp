// Fuzz target for picture loading: the same bytes are offered under every extension the
// loader knows. Each load either fails with platform::Error or gives a raster whose rows all
// lie inside its buffer; reading every byte lets AddressSanitizer catch a short buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Bitmap24.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"

namespace {

const std::string& WorkFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_picture.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(pattern);
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "%s (%s)\n", what, path.c_str());
    std::abort();
}

void CheckRaster(const platform::Bitmap24& picture, const std::string& path) {
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    if (width < 0 || height < 0) Fail("negative raster size", path);
    if (picture.Empty()) return;
    const int64_t rowBytes = int64_t{width} * 3;
    if (picture.Stride() < rowBytes || picture.Stride() % 4 != 0 || picture.Stride() - rowBytes > 3)
        Fail("row stride does not match the width", path);
    // Rows must be consecutive in one buffer of height × stride bytes.
    const uint8_t* first = picture.ScanLine(0);
    const uint8_t* last = picture.ScanLine(height - 1);
    if (first != picture.Data() || last - first != int64_t{height - 1} * picture.Stride())
        Fail("rows are not laid out in one buffer", path);
    unsigned sum = 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* bytes = picture.ScanLine(row);
        for (int64_t i = 0; i < rowBytes; ++i) sum += bytes[i];
    }
    // Keeps the reads from being optimised away.
    if (sum == 0xFFFFFFFFu) std::fprintf(stderr, "%u\n", sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {".bmp", ".ico", ".png", ".wmf", ".emf"};
    for (const char* extension : kExtensions) {
        const std::string path = WorkFolder() + "/input" + extension;
        WriteFile(path, data, size);
        try {
            const platform::Bitmap24 picture = platform::LoadPicture(path);
            CheckRaster(picture, path);
        } catch (const platform::Error&) {
            // A refused file is an allowed outcome.
        }
        unlink(path.c_str());
    }
    return 0;
}
