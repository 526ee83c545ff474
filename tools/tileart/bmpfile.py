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
    return _bmp4_file(width, height, rgb, b"".join(rows), compression=0)


def _bmp4_file(width, height, rgb, image, compression):
    """The file around image: headers and the 16-colour palette."""
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in rgb)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, compression, len(image),
                       2835, 2835, 16, 16)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + info + palette + image


def _rle4_row(row):
    """One row as (count, colour) runs: the finer strips are mostly long
    runs of one colour. Each row ends with the end-of-line escape."""
    out = bytearray()
    x = 0
    while x < len(row):
        colour = row[x]
        n = 1
        while x + n < len(row) and row[x + n] == colour and n < 255:
            n += 1
        out += bytes((n, colour << 4 | colour))
        x += n
    return bytes(out + b"\x00\x00")


def encode_bmp4_rle(pixels, rgb):
    """As encode_bmp4, with the pixels run-length coded (BI_RLE4)."""
    height = len(pixels)
    width = len(pixels[0])
    for row in pixels:
        if len(row) != width or any(not 0 <= i < 16 for i in row):
            raise ValueError("ragged picture or palette index out of range")
    image = b"".join(_rle4_row(row) for row in reversed(pixels))[:-2] + b"\x00\x01"
    return _bmp4_file(width, height, rgb, image, compression=2)


def write_bmp4(path, pixels, rgb, run_length=False):
    data = encode_bmp4_rle(pixels, rgb) if run_length else encode_bmp4(pixels, rgb)
    with open(path, "wb") as f:
        f.write(data)
