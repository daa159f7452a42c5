#!/usr/bin/env python3
"""Writes the small seed pictures of fuzz/corpus/fuzz_picture: bitmaps of several pixel
formats, a PNG and an icon, each a few pixels large, plus some damaged variants."""
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_picture")


def bmp(width, height, bits, top_down=False, palette=None, compression=0, pixels=None,
        masks=None):
    row = ((width * bits + 31) // 32) * 4
    if pixels is None:
        pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(height) for x in range(row))
    colours = palette or b""
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks else b""
    offset = 14 + 40 + len(extra) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                       compression, len(pixels), 2835, 2835, len(colours) // 4, 0)
    return header + info + extra + colours + pixels


def png(width, height):
    raw = b"".join(b"\0" + bytes((x * 50 + y * 30) & 0xFF for x in range(width * 3))
                   for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(width, height):
    image = bmp(width, height * 2, 32)[14:]  # an icon holds a bitmap without its file header
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def main():
    os.makedirs(OUT, exist_ok=True)
    grey = b"".join(bytes((i, i, i, 0)) for i in range(256))
    seeds = {
        "bmp24_3x2": bmp(3, 2, 24),
        "bmp24_1x1": bmp(1, 1, 24),
        "bmp24_topdown": bmp(4, 3, 24, top_down=True),
        "bmp8_palette": bmp(5, 3, 8, palette=grey),
        "bmp4_palette": bmp(5, 3, 4, palette=grey[:64]),
        "bmp1_mono": bmp(9, 2, 1, palette=b"\0\0\0\0\xff\xff\xff\0"),
        "bmp16": bmp(3, 3, 16),
        "bmp16_bitfields": bmp(3, 3, 16, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
        "bmp32": bmp(2, 2, 32),
        "bmp8_rle": bmp(4, 2, 8, palette=grey, compression=1,
                        pixels=bytes((4, 7, 0, 0, 2, 9, 2, 3, 0, 1))),
        "bmp_truncated": bmp(8, 8, 24)[:70],
        "bmp_huge_header": bmp(100000, 100000, 24, pixels=b"\0" * 12),
        "png_3x2": png(3, 2),
        "ico_2x2": ico(2, 2),
        "empty": b"",
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
