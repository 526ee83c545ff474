#!/usr/bin/python3
"""Generates the two tile picture strips and the program icon.

usage: tileart.py OUTPUT_DIR
       tileart.py --strip I|II SCALE OUTPUT_FILE

Writes tiles107.bmp (32 x 40 pictures), tiles108.bmp (24 x 32 pictures),
icon.bmp (32 x 32) and icon16.bmp (16 x 16), all 4 bits per pixel.
With --strip, writes one strip drawn SCALE (2, 3 or 4) times finer, with the
same layout, run-length coded; the build makes these for high-density
screens and the largest tile size."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bmpfile import write_bmp4       # noqa: E402
from faces import draw_kind          # noqa: E402
from icon import icon                # noqa: E402
from palette import HIGHLIGHT, RGB, WHITE  # noqa: E402
from tilebody import LARGE, SMALL, face_canvas, tile  # noqa: E402

KINDS = 36


def upright_pictures(geometry, scale=1):
    large = geometry is LARGE
    pictures = []
    for kind in range(KINDS):
        face = face_canvas(geometry, scale)
        draw_kind(face, large, kind)
        pictures.append(tile(geometry, face, scale).px)
    return pictures


def turned(picture):
    return [list(reversed(row)) for row in reversed(picture)]


def highlighted(picture):
    return [[HIGHLIGHT if p == WHITE else p for p in row] for row in picture]


def strip(geometry, scale=1):
    """Rows of palette indices: 72 pictures across, normal row above the
    highlighted row."""
    upright = upright_pictures(geometry, scale)
    faces = upright + [turned(p) for p in upright]
    out = []
    for form in (lambda p: p, highlighted):
        for y in range(geometry.height * scale):
            out.append([i for p in faces for i in form(p)[y]])
    return out


def main(argv):
    if len(argv) == 5 and argv[1] == "--strip" and argv[2] in ("I", "II") and argv[3] in ("2", "3", "4"):
        geometry = LARGE if argv[2] == "I" else SMALL
        write_bmp4(argv[4], strip(geometry, int(argv[3])), RGB, run_length=True)
        return 0
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    write_bmp4(os.path.join(out_dir, "tiles107.bmp"), strip(LARGE), RGB)
    write_bmp4(os.path.join(out_dir, "tiles108.bmp"), strip(SMALL), RGB)
    write_bmp4(os.path.join(out_dir, "icon.bmp"), icon(32), RGB)
    write_bmp4(os.path.join(out_dir, "icon16.bmp"), icon(16), RGB)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
