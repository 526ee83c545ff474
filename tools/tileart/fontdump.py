#!/usr/bin/python3
"""Prints characters from a CJK font as '#' text at a pixel size, as a
starting point for the hand-made glyphs in glyphdata.py.

usage: fontdump.py CHARACTERS PIXEL_SIZE"""

import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SHARP = 1  # the face of the collection with hand-tuned bitmaps


def dump(ch, size):
    font = ImageFont.truetype(FONT_PATH, size, index=SHARP)
    im = Image.new("1", (size * 2, size * 2), 0)
    draw = ImageDraw.Draw(im)
    draw.fontmode = "1"
    draw.text((size // 2, size // 2), ch, font=font, fill=1)
    im = im.crop(im.getbbox())
    px = im.load()
    return "\n".join("".join("#" if px[x, y] else "." for x in range(im.width))
                     for y in range(im.height))


if __name__ == "__main__":
    for ch in sys.argv[1]:
        print(dump(ch, int(sys.argv[2])), end="\n\n")
