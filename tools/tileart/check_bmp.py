#!/usr/bin/python3
"""Checks the headers of the generated bitmaps.

usage: check_bmp.py ART_DIR"""

import os
import struct
import sys

EXPECTED = {"tiles107.bmp": (2304, 80), "tiles108.bmp": (1728, 64),
            "icon.bmp": (32, 32), "icon16.bmp": (16, 16)}


def check(path, width, height):
    data = open(path, "rb").read()
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (hsize, w, h, planes, bpp, compression, image_size, _, _, used,
     _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    stride = ((w * bpp + 31) // 32) * 4
    problems = []
    if magic != b"BM" or size != len(data):
        problems.append("file header")
    if hsize != 40 or planes != 1 or compression != 0:
        problems.append("info header")
    if (w, h) != (width, height):
        problems.append(f"size {w} x {h}")
    if bpp != 4 or used != 16:
        problems.append(f"{bpp} bpp, {used} colours")
    if offset != 14 + 40 + 64 or image_size != stride * abs(h) or offset + image_size != len(data):
        problems.append("layout")
    return problems


def main(art_dir):
    failed = False
    for name, (w, h) in EXPECTED.items():
        problems = check(os.path.join(art_dir, name), w, h)
        print(f"{name}: {'ok' if not problems else ', '.join(problems)}")
        failed |= bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
