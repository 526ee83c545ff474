"""The tile body around a face: a white face with a rounded rim and a
shaded side along the bottom and the right, as if the tile were seen a
little from above and to the left."""

from canvas import Canvas
from scaled import ScaledCanvas
from palette import IVORY, MID_GREY, OUTLINE, TAN, WHITE


class Geometry:
    def __init__(self, width, height, side):
        self.width = width
        self.height = height
        self.side = side                     # thickness of the shaded side
        self.face_w = width - 2 - side       # one outline pixel each side
        self.face_h = height - 2 - side


LARGE = Geometry(32, 40, 3)
SMALL = Geometry(24, 32, 2)


def new_canvas(width, height, fill, scale):
    """A canvas in design pixels, rendered scale times finer."""
    return Canvas(width, height, fill) if scale == 1 else ScaledCanvas(width, height, fill, scale)


def tile(geometry, face, scale=1):
    """face: a canvas of face_w x face_h at the same scale, white background."""
    g = geometry
    c = new_canvas(g.width, g.height, OUTLINE, scale)
    right = g.width - 2          # last column of the side
    bottom = g.height - 2        # last row of the side
    fx1 = 1 + g.face_w - 1       # last face column
    fy1 = 1 + g.face_h - 1       # last face row
    # Side, slanted at its two far corners.
    for i in range(g.side):
        colour = TAN if i == g.side - 1 else IVORY
        c.rect(fx1 + 1 + i, 2 + i, fx1 + 1 + i, fy1 + 1 + i, colour)
        c.rect(2 + i, fy1 + 1 + i, fx1 + 1 + i, fy1 + 1 + i, colour)
    if scale == 1:
        c.paste(face, 1, 1)
    else:
        # Finer pictures place the face one fine pixel further in, so that its
        # picture's edges and the body's edges do not all fall on one grid of
        # whole design pixels: drawn finer, not enlarged.
        c.paste(face, 1, 1, nudge=1)
    # Shade on the face's own lower and right rim.
    for x in range(2, fx1 + 1):
        c.set(x, fy1, MID_GREY)
    for y in range(2, fy1 + 1):
        c.set(fx1, y, MID_GREY)
    # Rounded face corners.
    c.set(1, 1, OUTLINE)
    c.set(fx1, 1, OUTLINE)
    c.set(1, fy1, OUTLINE)
    c.set(fx1, fy1, OUTLINE)
    assert right == fx1 + g.side and bottom == fy1 + g.side
    return c


def face_canvas(geometry, scale=1):
    return new_canvas(geometry.face_w, geometry.face_h, WHITE, scale)
