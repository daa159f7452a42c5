/*
 * Builds BMP, PNG and ICO files byte by byte in memory, taking each pixel's colour from a Pattern,
 * along with header-only variants and plain file reading and writing. Little-endian helpers write
 * the BMP and ICO fields and big-endian ones write the PNG fields. Set32 patches fields such as
 * file size and pixel offset once the bytes they count are in place. PNG chunks go through
 * PutChunk, which adds the length and CRC, and PNG pixel rows go through ZlibStored, which wraps
 * them without compressing.
 */
#include "PictureFiles.h"

#include <algorithm>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace picture_files {

namespace {

// Appends the low 16 bits of v, low byte first, and drops the higher bits, so Put16(out, 0x12345)
// writes 0x45 then 0x23.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// Writes the most significant byte first, which PNG fields and the zlib trailer need.
void Put32BigEndian(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
// Overwrites four bytes at offset at, little-endian, in bytes already written, so at + 4 must not
// pass out.size().
void Set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// This is the reflected CRC-32 that PNG chunks carry. Inverting on entry and exit lets an earlier
// result be passed as crc to continue over more bytes.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The value 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for odd values, with no branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts only the data, but the CRC covers the four type bytes and the data, so both
// are copied into one buffer first.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    Put32BigEndian(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32BigEndian(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes ZlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    // A do-while, so empty input still gives one final block of length zero. An input of 70000
    // bytes gives a block of 65535 not marked last, then a block of 4465 marked last.
    do {
        const size_t size = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        // Writes LEN and then its ones' complement NLEN, both little-endian, as stored blocks
        // require.
        Put16(out, static_cast<uint32_t>(size));
        Put16(out, static_cast<uint32_t>(~size & 0xffff));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + size));
        at += size;
    } while (at < raw.size());
    // Computes the Adler-32 checksum of the uncompressed bytes, which is stored big-endian after
    // the blocks.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32BigEndian(out, (b << 16) | a);
    return out;
}

const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Writes the signature followed by the IHDR chunk: width, height, bit depth 8, the colour type,
// and then zero for the compression, filter and interlace methods.
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t colourType) {
    Bytes out(std::begin(kPngSignature), std::end(kPngSignature));
    Bytes header;
    Put32BigEndian(header, width);
    Put32BigEndian(header, height);
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    return out;
}

}  // namespace

// The casts make each channel wrap modulo 256. At (1, 0) the colour is red 40, green 193, blue 5;
// at (0, 5) green is 200 - 250 = -50, which becomes 206.
Colour Stripes(int x, int y) {
    return Colour{static_cast<uint8_t>(40 * x + 3 * y), static_cast<uint8_t>(200 - 7 * x - 50 * y),
                  static_cast<uint8_t>(11 * x * y + 5), 255};
}

Bytes MakeBmp(int width, int height, BmpKind kind, const Pattern& pattern, bool topDown) {
    // Picks bits per pixel by kind; any kind other than the first three gets 32.
    const int bits = kind == BmpKind::Rgb24 ? 24 : kind == BmpKind::Palette8 ? 8
                   : kind == BmpKind::Rgb555 ? 16 : 32;
    const uint32_t headerSize = kind == BmpKind::Argb32 ? 124 : 40;

    std::vector<Colour> palette;
    // Maps red, green and blue, ignoring alpha, to a palette index. Emplace keeps the first index
    // for a repeated colour, so each distinct colour gets the next index in scan order.
    std::map<uint32_t, uint8_t> indexOf;
    auto key = [](Colour c) { return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue; };
    if (kind == BmpKind::Palette8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Colour c = pattern(x, y);
                if (indexOf.emplace(key(c), static_cast<uint8_t>(palette.size())).second)
                    palette.push_back(c);
            }
        // The index cast to uint8_t wraps past 255, but this throw comes before any such index is
        // used.
        if (palette.size() > 256) throw std::logic_error("too many colours for a palette");
    }

    Bytes out = {'B', 'M'};
    Put32(out, 0);  // file size, set below
    Put32(out, 0);
    Put32(out, 0);  // pixel offset, set below
    Put32(out, headerSize);
    Put32(out, static_cast<uint32_t>(width));
    // A negative height marks rows stored top to bottom.
    Put32(out, static_cast<uint32_t>(topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    // Compression 3 says bit masks follow; the other kinds are written uncompressed.
    Put32(out, kind == BmpKind::Argb32 ? 3 : 0);  // bit fields for the alpha version
    Put32(out, 0);
    Put32(out, 2835);
    Put32(out, 2835);
    // This is the count of colours used, which is zero for the kinds without a palette.
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    if (kind == BmpKind::Argb32) {
        Put32(out, 0x00ff0000);  // red, green, blue and alpha masks
        Put32(out, 0x0000ff00);
        Put32(out, 0x000000ff);
        Put32(out, 0xff000000);
        Put32(out, 0x73524742);  // "sRGB"
        // Zero-fills the rest of the 124-byte header after the masks and colour-space tag, so the
        // pixels start at offset 138.
        out.resize(14 + headerSize, 0);
    }
    // Each palette entry is blue, green, red and then a zero byte.
    for (const Colour& c : palette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
    // The pixel offset is known only once the header and palette are in place.
    Set32(out, 10, static_cast<uint32_t>(out.size()));

    // Pads rows to a multiple of four bytes. Width 7 at 24 bits gives (168 + 31) / 32 * 4 = 24
    // bytes, of which 21 are pixels and 3 are padding.
    const size_t rowBytes = static_cast<size_t>((width * bits + 31) / 32 * 4);
    for (int row = 0; row < height; ++row) {
        // Bottom-up files write pattern row height - 1 first.
        const int y = topDown ? row : height - 1 - row;
        Bytes line;
        for (int x = 0; x < width; ++x) {
            const Colour c = pattern(x, y);
            switch (kind) {
            case BmpKind::Rgb24: line.insert(line.end(), {c.blue, c.green, c.red}); break;
            case BmpKind::Palette8: line.push_back(indexOf.at(key(c))); break;
            case BmpKind::Rgb555:
                // Keeps the top five bits of each channel, with red in bits 10 to 14, so white
                // gives 0x7fff.
                Put16(line, (uint32_t{c.red} >> 3) << 10 | (uint32_t{c.green} >> 3) << 5 | c.blue >> 3);
                break;
            case BmpKind::Argb32: line.insert(line.end(), {c.blue, c.green, c.red, c.alpha}); break;
            }
        }
        line.resize(rowBytes, 0);
        out.insert(out.end(), line.begin(), line.end());
    }
    // The file size is written last because it counts every byte.
    Set32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

// Cuts a 1 by 1 bitmap down to its 54 bytes of file and info header, then rewrites the width and
// height.
Bytes MakeBmpHeaderOnly(int32_t width, int32_t height) {
    Bytes out = MakeBmp(1, 1, BmpKind::Rgb24, Stripes);
    out.resize(54);
    Set32(out, 18, static_cast<uint32_t>(width));
    Set32(out, 22, static_cast<uint32_t>(height));
    return out;
}

Bytes MakePng(int width, int height, PngKind kind, const Pattern& pattern) {
    // Colour types 2, 6 and 3 are PNG's truecolour, truecolour with alpha, and indexed.
    const uint8_t colourType = kind == PngKind::Rgb ? 2 : kind == PngKind::Rgba ? 6 : 3;
    Bytes out = PngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), colourType);

    std::vector<Colour> palette;
    if (kind == PngKind::Palette) {
        // Every pixel gets its own palette entry, duplicates included, so width * height must be
        // at most 256. Pixel (x, y) then uses index y * width + x.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) palette.push_back(pattern(x, y));
        if (palette.size() > 256) throw std::logic_error("too many colours for a palette");
        Bytes entries;
        for (const Colour& c : palette) entries.insert(entries.end(), {c.red, c.green, c.blue});
        PutChunk(out, "PLTE", entries);
    }

    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each scanline starts with its filter-type byte.
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const Colour c = pattern(x, y);
            if (kind == PngKind::Palette) raw.push_back(static_cast<uint8_t>(y * width + x));
            else raw.insert(raw.end(), {c.red, c.green, c.blue});
            if (kind == PngKind::Rgba) raw.push_back(c.alpha);
        }
    }
    PutChunk(out, "IDAT", ZlibStored(raw));
    PutChunk(out, "IEND", {});
    return out;
}

// Uses colour type 2, and no IDAT or IEND chunk follows.
Bytes MakePngHeaderOnly(uint32_t width, uint32_t height) { return PngHeader(width, height, 2); }

Bytes MakeIco(int width, int height, const Pattern& pattern) {
    Bytes image;
    Put32(image, 40);
    Put32(image, static_cast<uint32_t>(width));
    Put32(image, static_cast<uint32_t>(2 * height));  // colour rows and mask rows
    Put16(image, 1);
    Put16(image, 32);
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    // Writes rows bottom-up, four bytes per pixel in blue, green, red, alpha order.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const Colour c = pattern(x, y);
            image.insert(image.end(), {c.blue, c.green, c.red, c.alpha});
        }
    // The AND mask has one bit per pixel with rows padded to four bytes, and it is left all zero.
    const size_t maskRow = static_cast<size_t>((width + 31) / 32 * 4);
    image.resize(image.size() + maskRow * static_cast<size_t>(height), 0);

    Bytes out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, 1);  // one image
    // The directory entry stores sizes in one byte, so a width of 256 is stored as 0.
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(image.size()));
    // Image data begins after the 6-byte file header and the single 16-byte entry.
    Put32(out, 22);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check after the write covers both a failed open and a failed write, because either
    // leaves the stream failed.
    if (!file) throw std::runtime_error("cannot write test file " + path);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads every byte as it is; a file that cannot be opened gives empty bytes rather than an
    // error.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace picture_files
