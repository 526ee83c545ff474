#!/usr/bin/python3
"""Renders PNG previews of the strips for checking by eye.

usage: preview.py ART_DIR OUT_DIR

For each strip: all 72 pictures of both rows at their own size, and the 36
upright pictures scaled nearest-neighbour to 18 x 24 and 64 x 80 cells,
the way the board scales them. Everything is then enlarged 3 times."""

import os
import sys

from PIL import Image


def cells(strip, w, h, row, first, count):
    return [strip.crop(((first + i) * w, row * h, (first + i + 1) * w, (row + 1) * h))
            for i in range(count)]


def sheet(pictures, per_row, cw, ch, gap=2):
    rows = (len(pictures) + per_row - 1) // per_row
    out = Image.new("RGB", (per_row * (cw + gap) + gap, rows * (ch + gap) + gap), (40, 110, 70))
    for i, p in enumerate(pictures):
        out.paste(p.resize((cw, ch), Image.NEAREST),
                  (gap + (i % per_row) * (cw + gap), gap + (i // per_row) * (ch + gap)))
    return out


def main(art_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, (w, h) in (("tiles107", (32, 40)), ("tiles108", (24, 32))):
        strip = Image.open(os.path.join(art_dir, name + ".bmp")).convert("RGB")
        for tag, row, first in (("normal", 0, 0), ("turned", 0, 36), ("highlight", 1, 0)):
            s = sheet(cells(strip, w, h, row, first, 36), 12, w, h)
            s.resize((s.width * 3, s.height * 3), Image.NEAREST).save(
                os.path.join(out_dir, f"{name}_{tag}.png"))
        for cw, ch in ((18, 24), (64, 80)):
            s = sheet(cells(strip, w, h, 0, 0, 36), 12, cw, ch, gap=0)
            k = 3 if cw == 18 else 1
            s.resize((s.width * k, s.height * k), Image.NEAREST).save(
                os.path.join(out_dir, f"{name}_{cw}x{ch}.png"))
    for name in ("icon", "icon16"):
        im = Image.open(os.path.join(art_dir, name + ".bmp")).convert("RGB")
        im.resize((im.width * 6, im.height * 6), Image.NEAREST).save(
            os.path.join(out_dir, name + ".png"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
