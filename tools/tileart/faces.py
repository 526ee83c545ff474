"""The 36 tile faces, drawn for each of the two picture sizes.

Each function draws kind-specific art onto a white face canvas. Sizes are
tuned per picture size rather than scaled, so that every edge is on a
pixel."""

import glyphdata as G
from palette import (BLUE, BROWN, DARK_BLUE, DARK_GREEN, DARK_RED, GREEN,
                     PINK, RED, WHITE, YELLOW)

# Characters -----------------------------------------------------------------

def _size(text):
    rows = text.strip("\n").splitlines()
    return len(rows[0]), len(rows)


def characters(face, large, n):
    numeral = (G.NUMERALS_L if large else G.NUMERALS_S)[n - 1]
    man = G.MAN_L if large else G.MAN_S
    top = 3 if large else 2
    w, _ = _size(numeral)
    face.glyph(numeral, (face.width - 1 - w) // 2, top, DARK_BLUE)
    mw, mh = _size(man)
    face.glyph(man, (face.width - 1 - mw) // 2, face.height - 2 - mh, RED)


# Circles --------------------------------------------------------------------

BLUE_DOT = (DARK_BLUE, BLUE)
GREEN_DOT = (DARK_GREEN, GREEN)
RED_DOT = (DARK_RED, RED)


def _dot(face, cx, cy, d, colours):
    """Dot of diameter d centred on (cx, cy) given in face pixels."""
    face.disc(round(cx - d / 2), round(cy - d / 2), d, list(colours))
    if d >= 7:
        # A white eye in the middle, as on painted dots.
        c = round(cx - 0.5), round(cy - 0.5)
        face.set(c[0], c[1], WHITE)
        if d % 2 == 0:
            face.set(c[0] + 1, c[1], WHITE)
            face.set(c[0], c[1] + 1, WHITE)
            face.set(c[0] + 1, c[1] + 1, WHITE)


# Dot layouts on a usable area; positions are fractions of it.
CIRCLE_LAYOUTS = {
    2: [(0.5, 0.25, GREEN_DOT), (0.5, 0.75, BLUE_DOT)],
    3: [(0.22, 0.2, BLUE_DOT), (0.5, 0.5, RED_DOT), (0.78, 0.8, GREEN_DOT)],
    4: [(0.27, 0.25, BLUE_DOT), (0.73, 0.25, GREEN_DOT),
        (0.27, 0.75, GREEN_DOT), (0.73, 0.75, BLUE_DOT)],
    5: [(0.24, 0.2, BLUE_DOT), (0.76, 0.2, GREEN_DOT), (0.5, 0.5, RED_DOT),
        (0.24, 0.8, GREEN_DOT), (0.76, 0.8, BLUE_DOT)],
    6: [(0.27, 0.15, GREEN_DOT), (0.73, 0.15, GREEN_DOT),
        (0.27, 0.55, RED_DOT), (0.73, 0.55, RED_DOT),
        (0.27, 0.85, RED_DOT), (0.73, 0.85, RED_DOT)],
    7: [(0.2, 0.1, GREEN_DOT), (0.5, 0.2, GREEN_DOT), (0.8, 0.3, GREEN_DOT),
        (0.27, 0.6, RED_DOT), (0.73, 0.6, RED_DOT),
        (0.27, 0.88, RED_DOT), (0.73, 0.88, RED_DOT)],
    8: [(x, y, BLUE_DOT) for y in (0.12, 0.38, 0.62, 0.88) for x in (0.27, 0.73)],
    9: [(x, y, c) for y, c in ((0.16, BLUE_DOT), (0.5, RED_DOT), (0.84, GREEN_DOT))
        for x in (0.18, 0.5, 0.82)],
}

CIRCLE_DIAMETERS = {  # (large, small)
    2: (11, 9), 3: (9, 7), 4: (10, 8), 5: (9, 7), 6: (8, 6),
    7: (7, 5), 8: (7, 5), 9: (7, 5),
}


def circles(face, large, n):
    w, h = face.width - 1, face.height - 1   # last row and column are rim
    if n == 1:
        d = 23 if large else 17
        x0, y0 = (w - d) // 2, (h - d) // 2
        rings = [DARK_BLUE, GREEN, GREEN, WHITE, RED, RED, DARK_RED, WHITE, WHITE, BLUE]
        if not large:
            rings = [DARK_BLUE, GREEN, WHITE, RED, RED, DARK_RED, WHITE, BLUE]
        face.disc(x0, y0, d, rings)
        return
    d = CIRCLE_DIAMETERS[n][0 if large else 1]
    margin = 2 if large else 1
    ax0, ay0 = margin + d / 2, margin + d / 2
    aw, ah = w - 2 * margin - d, h - 2 * margin - d
    for fx, fy, colours in CIRCLE_LAYOUTS[n]:
        _dot(face, ax0 + fx * aw, ay0 + fy * ah, d, colours)


# Bamboo ---------------------------------------------------------------------

def _stick(face, x0, y0, height, width, body, edge):
    """A bamboo stick: dark outline, a joint across the middle with a knob
    on either side, dark caps at both ends."""
    face.rect(x0, y0, x0 + width - 1, y0 + height - 1, edge)
    face.rect(x0 + 1, y0 + 1, x0 + width - 2, y0 + height - 2, body)
    mid = y0 + height // 2
    face.rect(x0 - 1, mid, x0 + width, mid, edge)


G_STICK = (GREEN, DARK_GREEN)
R_STICK = (RED, DARK_RED)
B_STICK = (BLUE, DARK_BLUE)

# Rows of sticks, top to bottom; each row is a list of stick colours.
BAMBOO_ROWS = {
    2: [[G_STICK], [B_STICK]],
    3: [[G_STICK], [B_STICK, B_STICK]],
    4: [[G_STICK, B_STICK], [B_STICK, G_STICK]],
    5: [[G_STICK, None, B_STICK], [None, R_STICK, None], [B_STICK, None, G_STICK]],
    6: [[G_STICK] * 3, [B_STICK] * 3],
    7: [[R_STICK], [G_STICK] * 3, [B_STICK] * 3],
    8: [[G_STICK, B_STICK, B_STICK, G_STICK], [G_STICK, B_STICK, B_STICK, G_STICK]],
    9: [[G_STICK, R_STICK, B_STICK]] * 3,
}


def bamboo(face, large, n):
    if n == 1:
        return bird(face, large)
    w, h = face.width - 1, face.height - 1
    rows = BAMBOO_ROWS[n]
    stick_w = 4 if large else 3
    top, bottom = (2, h - 2) if large else (1, h - 1)
    gap = 2 if large else 1
    if n == 5:
        # Corners in two rows, the red stick across the middle.
        stick_h = (bottom - top - gap) // 2
        cols = [round(w * f) - 1 for f in (0.22, 0.5, 0.78)]
        for (row, y) in ((0, top), (2, top + stick_h + gap)):
            for i, colours in enumerate(rows[row]):
                if colours:
                    _stick(face, cols[i], y, stick_h, stick_w, *colours)
        mid_y = (top + bottom - stick_h) // 2
        _stick(face, cols[1], mid_y, stick_h, stick_w, *R_STICK)
        return
    count = len(rows)
    stick_h = (bottom - top - gap * (count - 1)) // count
    used = stick_h * count + gap * (count - 1)
    y = top + (bottom - top - used) // 2
    for row in rows:
        k = len(row)
        spacing = {1: 0, 2: 10, 3: 8, 4: 6}[k] if large else {1: 0, 2: 7, 3: 5, 4: 4}[k]
        span = spacing * (k - 1) + stick_w
        x = (w - span) // 2
        for colours in row:
            _stick(face, x, y, stick_h, stick_w, *colours)
            x += spacing
        y += stick_h + gap


BIRD_L = """
..........rr.......
.........rRRr......
.........rRRr......
....gg..gGGGGg.....
...gGGggGGGgWg.....
...gGGGGGGGgKgyy...
....gGGGGGGGgyy....
.....gGGGGGGGg.....
..rr..gGGGGGGGg....
.rRRr.gGGGGGGGg....
.rRRRrgGGGbGGGg....
..rRRRgGGbbGGGg....
...rrRGGbbGGGg.....
....gGGbbGGGGg.....
...gGGbbGGGGg......
..gGGbbGGGGg.......
..gGbbGGGgg........
..gGbGGgg..........
...ggg..y..y.......
........y..y.......
.......yy.yy.......
"""

BIRD_S = """
........rr....
.......rRRr...
.....ggGGGg...
..gggGGGgWg...
..gGGGGGGgKgyy
...gGGGGGGgyy.
.rr.gGGGGGGg..
rRRrgGGGbGGg..
rRRRgGGbbGGg..
.rrRGGbbGGg...
..gGGbbGGGg...
.gGGbbGGGg....
.gGbbGGgg.....
..ggg.y.y.....
......y.y.....
.....yy.yy....
"""

_BIRD_COLOURS = {"g": DARK_GREEN, "G": GREEN, "r": DARK_RED, "R": RED,
                 "b": BLUE, "W": WHITE, "K": DARK_BLUE, "y": YELLOW}


def bird(face, large):
    art = (BIRD_L if large else BIRD_S).strip("\n").splitlines()
    w = max(len(r) for r in art)
    x0 = (face.width - 1 - w) // 2
    y0 = (face.height - 1 - len(art)) // 2
    face.pixmap(art, _BIRD_COLOURS, x0, y0)


# Honours --------------------------------------------------------------------

WINDS_L = [G.EAST_L, G.SOUTH_L, G.WEST_L, G.NORTH_L]
WINDS_S = [G.EAST_S, G.SOUTH_S, G.WEST_S, G.NORTH_S]


def _centred(face, text, colour):
    w, h = _size(text)
    face.glyph(text, (face.width - 1 - w) // 2, (face.height - 1 - h) // 2, colour)


def wind(face, large, i):
    _centred(face, (WINDS_L if large else WINDS_S)[i], DARK_BLUE)


def white_dragon(face, large):
    w, h = face.width - 1, face.height - 1
    m = 3 if large else 2
    face.frame(m, m, w - 1 - m, h - 1 - m, 2, BLUE)
    i = m + (4 if large else 3)
    face.frame(i, i, w - 1 - i, h - 1 - i, 1, DARK_BLUE)


def green_dragon(face, large):
    _centred(face, G.GREEN_L if large else G.GREEN_S, GREEN)


def red_dragon(face, large):
    _centred(face, G.RED_L if large else G.RED_S, RED)


FLOWER_L = """
......p.....p......
.....pPp...pPp.....
....pPyPp.pPyPp....
.....pPp...pPp.....
......p.g.g.p......
....g...g.g...g....
...gGg..g.g..gGg...
....gGg.g.g.gGg....
.....g..gpg..g.....
........pPp........
.......pPyPp.......
........pPp........
.........g.........
.........g.........
..kkkkkkkkkkkkkkk..
..kbbbbbbbbbbbbbk..
...kBBBBBBBBBBBk...
...kbbbbbbbbbbbk...
....kBBBBBBBBBk....
....kBBBBBBBBBk....
.....kkkkkkkkk.....
"""

FLOWER_S = """
....p.....p....
...pPp...pPp...
..pPyPp.pPyPp..
...pPp...pPp...
....p.g.g.p....
..g...g.g...g..
.gGg..gpg..gGg.
..gGg.pPp.gGg..
...g.pPyPp.g...
......pPp......
.......g.......
.kkkkkkkkkkkkk.
.kbbbbbbbbbbbk.
..kBBBBBBBBBk..
..kbbbbbbbbbk..
...kkkkkkkkk...
"""

_FLOWER_COLOURS = {"p": RED, "P": PINK, "y": YELLOW, "g": DARK_GREEN,
                   "G": GREEN, "k": DARK_RED, "b": BROWN, "B": BROWN}


def flower(face, large):
    art = (FLOWER_L if large else FLOWER_S).strip("\n").splitlines()
    w = max(len(r) for r in art)
    x0 = (face.width - 1 - w) // 2
    y0 = (face.height - 1 - len(art)) // 2
    face.pixmap(art, _FLOWER_COLOURS, x0, y0)


def diamonds(face, large):
    """Red and green diamonds in a checker, with darker rims."""
    w, h = face.width - 1, face.height - 1
    a, b = (4.5, 5.5) if large else (3.5, 4.5)
    cols = 3 if large else 3
    rows = 3 if large else 3
    sx = (w - 2) / cols
    sy = (h - 2) / rows
    for j in range(rows):
        for i in range(cols):
            cx = 1 + sx * (i + 0.5)
            cy = 1 + sy * (j + 0.5)
            fill, rim = (RED, DARK_RED) if (i + j) % 2 == 0 else (GREEN, DARK_GREEN)

            def shade(x, y, cx=cx, cy=cy, fill=fill, rim=rim):
                t = abs(x - cx) / a + abs(y - cy) / b
                if t > 1.0:
                    return None
                return fill if t <= 0.62 else rim
            face.field(0, 0, w, h, shade)


def draw_kind(face, large, kind):
    if kind < 9:
        characters(face, large, kind + 1)
    elif kind < 18:
        bamboo(face, large, kind - 8)
    elif kind < 27:
        circles(face, large, kind - 17)
    elif kind < 31:
        wind(face, large, kind - 27)
    elif kind == 31:
        white_dragon(face, large)
    elif kind == 32:
        green_dragon(face, large)
    elif kind == 33:
        red_dragon(face, large)
    elif kind == 34:
        flower(face, large)
    else:
        diamonds(face, large)
