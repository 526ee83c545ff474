"""Writes 4-bit palette BMP files: BITMAPFILEHEADER + BITMAPINFOHEADER,
16-entry palette, bottom-up rows padded to 4 bytes."""

import struct


def encode_bmp4(pixels, rgb):
    """pixels: rows (top first) of palette indices 0..15; rgb: 16 (r, g, b)."""
    height = len(pixels)
    width = len(pixels[0])
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for row in reversed(pixels):
        if len(row) != width:
            raise ValueError("ragged picture")
        data = bytearray(stride)
        for x, index in enumerate(row):
            if not 0 <= index < 16:
                raise ValueError("palette index out of range")
            data[x // 2] |= index << 4 if x % 2 == 0 else index
        rows.append(bytes(data))
    image = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in rgb)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(image),
                       2835, 2835, 16, 16)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + info + palette + image


def write_bmp4(path, pixels, rgb):
    with open(path, "wb") as f:
        f.write(encode_bmp4(pixels, rgb))
