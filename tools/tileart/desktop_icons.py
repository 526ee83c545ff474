"""The program icon for desktop menus: hicolor PNGs at 16..256 pixels and a
scalable SVG, drawn like icon.py (two tiles joined by a line over the top).
16 and 32 are the program's own icon pictures; the larger sizes redraw the
32-pixel design at whole-pixel positions so every size stays crisp.

    /usr/bin/python3 tools/tileart/desktop_icons.py desktop/icons
"""

import os
import struct
import sys
import zlib

from canvas import Canvas
from icon import icon
from palette import (DARK_GREEN, DARK_RED, IVORY, OUTLINE, RED, RGB, TAN,
                     WHITE, YELLOW)

SIZES = (16, 32, 48, 64, 128, 256)
NAME = "plimo"


def _scaled(size):
    k = size / 32
    q = lambda v: int(round(v * k))
    c = Canvas(size, size, DARK_GREEN)
    edge = max(1, q(1))
    tw, th, side, top, line, y_line = q(13), q(18), q(2), q(12), q(2), q(3)
    centres = []
    for left in (q(1), q(17)):
        c.rect(left, top, left + tw - 1, top + th - 1, OUTLINE)
        fw, fh = tw - 2 * edge - side, th - 2 * edge - side
        fx, fy = left + edge, top + edge
        # The side: ivory, its outermost band tan, below and to the right of the face.
        c.rect(fx + side, fy + side, fx + fw + side - 1, fy + fh + side - 1, IVORY)
        shade = max(1, side // 2)
        c.rect(fx + fw + side - shade, fy + side, fx + fw + side - 1, fy + fh + side - 1, TAN)
        c.rect(fx + side, fy + fh + side - shade, fx + fw + side - 1, fy + fh + side - 1, TAN)
        c.rect(fx, fy, fx + fw - 1, fy + fh - 1, WHITE)
        d = fw - 2 * edge
        x0, y0 = fx + (fw - d) // 2, fy + (fh - d) // 2
        r = d / 2
        for i, colour in enumerate((DARK_RED, RED, RED, WHITE)):
            limit = (r - i * k) ** 2 + 0.35
            for y in range(d):
                for x in range(d):
                    if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= limit:
                        c.set(x0 + x, y0 + y, colour)
        centres.append(fx + fw // 2)
    a, b = centres
    h = line // 2
    c.rect(a - h, y_line, a - h + line - 1, top - 1, YELLOW)
    c.rect(b - h, y_line, b - h + line - 1, top - 1, YELLOW)
    c.rect(a - h, y_line, b - h + line - 1, y_line + line - 1, YELLOW)
    return c.px


def png(px):
    height, width = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for i in row for v in RGB[i]) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    hexc = lambda i: "#%02x%02x%02x" % RGB[i]
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
             '<rect width="32" height="32" fill="%s"/>' % hexc(DARK_GREEN)]
    for left in (1, 17):
        parts += [
            '<rect x="%d" y="12" width="13" height="18" fill="%s"/>' % (left, hexc(OUTLINE)),
            '<rect x="%d" y="15" width="10" height="14" fill="%s"/>' % (left + 3, hexc(TAN)),
            '<rect x="%d" y="14" width="10" height="14" fill="%s"/>' % (left + 2, hexc(IVORY)),
            '<rect x="%d" y="13" width="9" height="13" fill="%s"/>' % (left + 1, hexc(WHITE)),
            '<circle cx="%.1f" cy="19.5" r="3.5" fill="%s"/>' % (left + 5.5, hexc(DARK_RED)),
            '<circle cx="%.1f" cy="19.5" r="2.5" fill="%s"/>' % (left + 5.5, hexc(RED)),
            '<circle cx="%.1f" cy="19.5" r="0.9" fill="%s"/>' % (left + 5.5, hexc(WHITE)),
        ]
    parts.append('<path d="M6.5 12V4H22.5V12" fill="none" stroke="%s" stroke-width="2"/>' % hexc(YELLOW))
    parts.append("</svg>\n")
    return "\n".join(parts)


def main(out):
    for size in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        px = icon(size) if size in (16, 32) else _scaled(size)
        with open(os.path.join(folder, NAME + ".png"), "wb") as f:
            f.write(png(px))
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, NAME + ".svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "desktop/icons")
