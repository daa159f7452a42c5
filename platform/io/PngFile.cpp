#include "platform/io/PngFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace platform {

namespace {

// libdeflate's fastest level: on rendered surfaces it compresses about twice as fast as
// zlib's fastest, into files about a tenth smaller.
constexpr int kCompressionLevel = 1;
// The compressed rows go into IDAT chunks of at most this many bytes.
constexpr size_t kChunkData = size_t{1} << 20;
// PNG's row filter "Up": each byte less the byte above it.
constexpr uint8_t kFilterUp = 2;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// PNG's numbers are four bytes, most significant first.
void PutBigEndian(uint8_t* at, uint32_t value) {
    for (int b = 0; b < 4; ++b) at[b] = static_cast<uint8_t>(value >> (24 - 8 * b));
}

void AppendBigEndian(std::string& bytes, uint32_t value) {
    uint8_t word[4];
    PutBigEndian(word, value);
    bytes.append(reinterpret_cast<const char*>(word), 4);
}

// A chunk: its length, its type and data, and the CRC of the type and data.
void AppendChunk(std::string& bytes, const char (&type)[5], const uint8_t* data, size_t length) {
    AppendBigEndian(bytes, static_cast<uint32_t>(length));
    const size_t typeAt = bytes.size();
    bytes.append(type, 4);
    if (length > 0) bytes.append(reinterpret_cast<const char*>(data), length);
    const uint32_t crc = libdeflate_crc32(0, bytes.data() + typeAt, length + 4);
    AppendBigEndian(bytes, crc);
}

// In large pages, as the rasters: a fresh megabyte in small pages costs hundreds of faults.
using FilteredBytes = std::vector<uint8_t, LargeBlockAllocator<uint8_t>>;

// The rows as PNG stores them before compression: each row its filter byte, then its
// pixels red, green, blue (the raster holds blue, green, red), each byte less the one
// above it (the first row less zeros).
FilteredBytes FilteredRows(const Bitmap24& picture) {
    const size_t width = static_cast<size_t>(picture.Width());
    const size_t rowBytes = 1 + 3 * width;
    FilteredBytes rows(rowBytes * static_cast<size_t>(picture.Height()));
    const std::vector<uint8_t> zeros(3 * width, 0);
    const uint8_t* above = zeros.data();
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        uint8_t* out = rows.data() + static_cast<size_t>(y) * rowBytes;
        out[0] = kFilterUp;
        ++out;
        for (size_t x = 0; x < 3 * width; x += 3) {
            out[x] = static_cast<uint8_t>(row[x + 2] - above[x + 2]);
            out[x + 1] = static_cast<uint8_t>(row[x + 1] - above[x + 1]);
            out[x + 2] = static_cast<uint8_t>(row[x] - above[x]);
        }
        above = row;
    }
    return rows;
}

}  // namespace

std::string EncodePng(const Bitmap24& picture) {
    if (picture.Empty()) throw Error("Cannot encode the picture as PNG");
    const FilteredBytes rows = FilteredRows(picture);
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) throw std::bad_alloc();
    // Room for the worst case, most of which stays untouched and never gets a page.
    const size_t room = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    const std::unique_ptr<uint8_t[]> compressed(new uint8_t[room]);
    const size_t compressedSize = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                                           compressed.get(), room);
    // The buffer holds the worst case, so this fails only if libdeflate does.
    if (compressedSize == 0) throw Error("Cannot encode the picture as PNG");

    std::string bytes;
    bytes.reserve(compressedSize + compressedSize / kChunkData * 12 + 64);
    bytes.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13];
    PutBigEndian(header, static_cast<uint32_t>(picture.Width()));
    PutBigEndian(header + 4, static_cast<uint32_t>(picture.Height()));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // colour type: red, green, blue
    header[10] = 0;  // deflate
    header[11] = 0;  // the five row filters
    header[12] = 0;  // not interlaced
    AppendChunk(bytes, "IHDR", header, sizeof header);
    for (size_t at = 0; at < compressedSize; at += kChunkData)
        AppendChunk(bytes, "IDAT", compressed.get() + at, std::min(kChunkData, compressedSize - at));
    AppendChunk(bytes, "IEND", nullptr, 0);
    return bytes;
}

}  // namespace platform
