"""The tile design drawn at a whole multiple of its own size.

ScaledCanvas takes the same drawing calls as Canvas, in the same design
pixels, and renders them scale times finer: rectangles cover whole blocks,
discs and diamonds are worked out for every finer pixel, and hand-made pixel
art (glyphs, the bird, the flower) is enlarged with the Scale2x / Scale3x
rules, which round its stair steps instead of repeating them. Colours stay
those of the 16-colour palette; nothing is blended."""

from glyphs import CentredGlyphs, from_ascii


def _scale2x(grid):
    h, w = len(grid), len(grid[0])
    out = [[None] * (2 * w) for _ in range(2 * h)]
    for y in range(h):
        for x in range(w):
            e = grid[y][x]
            b = grid[y - 1][x] if y > 0 else None
            h_ = grid[y + 1][x] if y + 1 < h else None
            d = grid[y][x - 1] if x > 0 else None
            f = grid[y][x + 1] if x + 1 < w else None
            e0 = e1 = e2 = e3 = e
            if b != h_ and d != f:
                e0 = d if d == b else e
                e1 = f if b == f else e
                e2 = d if d == h_ else e
                e3 = f if h_ == f else e
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = e0, e1
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = e2, e3
    return out


def _scale3x(grid):
    h, w = len(grid), len(grid[0])

    def at(x, y):
        return grid[y][x] if 0 <= x < w and 0 <= y < h else None

    out = [[None] * (3 * w) for _ in range(3 * h)]
    for y in range(h):
        for x in range(w):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, h_, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            block = [e] * 9
            if b != h_ and d != f:
                block[0] = d if d == b else e
                block[1] = b if (d == b and e != c) or (b == f and e != a) else e
                block[2] = f if b == f else e
                block[3] = d if (d == b and e != g) or (d == h_ and e != a) else e
                block[5] = f if (b == f and e != i) or (h_ == f and e != c) else e
                block[6] = d if d == h_ else e
                block[7] = h_ if (d == h_ and e != i) or (h_ == f and e != g) else e
                block[8] = f if h_ == f else e
            for k, colour in enumerate(block):
                out[3 * y + k // 3][3 * x + k % 3] = colour
    return out


def _trim_thick_strokes(grid, scale):
    """Takes one fine pixel off the right and the lower edge of every stroke
    at least two design pixels thick. Thick strokes would otherwise keep
    every edge on the coarse grid, the doubled look at a finer size; thin
    strokes keep their full weight."""
    h, w = len(grid), len(grid[0])
    thick = 2 * scale

    def run_left(x, y):
        n = 0
        while x - n >= 0 and grid[y][x - n] is not None and n < thick:
            n += 1
        return n

    def run_up(x, y):
        n = 0
        while y - n >= 0 and grid[y - n][x] is not None and n < thick:
            n += 1
        return n

    trimmed = [list(r) for r in grid]
    for y in range(h):
        for x in range(w):
            if grid[y][x] is None:
                continue
            right_open = x + 1 >= w or grid[y][x + 1] is None
            below_open = y + 1 >= h or grid[y + 1][x] is None
            if (right_open and run_left(x, y) >= thick) or (below_open and run_up(x, y) >= thick):
                trimmed[y][x] = None
    return trimmed


def enlarge_pixel_art(grid, scale):
    """grid: rows of palette indices or None (blank); scale: 1, 2, 3, 4 or 6."""
    while scale % 2 == 0:
        grid = _scale2x(grid)
        scale //= 2
    while scale % 3 == 0:
        grid = _scale3x(grid)
        scale //= 3
    if scale != 1:
        raise ValueError("scale must be a product of 2s and 3s")
    return grid


class ScaledCanvas(CentredGlyphs):
    def __init__(self, width, height, fill, scale):
        self.width = width            # in design pixels
        self.height = height
        self.scale = scale
        self.px = [[fill] * (width * scale) for _ in range(height * scale)]

    def _fill(self, x0, y0, x1, y1, colour):
        """Fine pixels [x0, x1) x [y0, y1), clipped."""
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x1, self.width * self.scale), min(y1, self.height * self.scale)
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                row[x] = colour

    def set(self, x, y, colour):
        s = self.scale
        self._fill(x * s, y * s, (x + 1) * s, (y + 1) * s, colour)

    def rect(self, x0, y0, x1, y1, colour):
        s = self.scale
        self._fill(x0 * s, y0 * s, (x1 + 1) * s, (y1 + 1) * s, colour)

    def frame(self, x0, y0, x1, y1, thickness, colour):
        for t in range(thickness):
            self.rect(x0 + t, y0 + t, x1 - t, y0 + t, colour)
            self.rect(x0 + t, y1 - t, x1 - t, y1 - t, colour)
            self.rect(x0 + t, y0 + t, x0 + t, y1 - t, colour)
            self.rect(x1 - t, y0 + t, x1 - t, y1 - t, colour)

    def _art(self, grid, x0, y0):
        # One blank pixel of room on every side: rounding may grow into it.
        w = len(grid[0])
        padded = [[None] * (w + 2)] + [[None] + list(r) + [None] for r in grid] + [[None] * (w + 2)]
        fine = _trim_thick_strokes(enlarge_pixel_art(padded, self.scale), self.scale)
        ox, oy = (x0 - 1) * self.scale, (y0 - 1) * self.scale
        fw, fh = self.width * self.scale, self.height * self.scale
        for y, row in enumerate(fine):
            if not 0 <= oy + y < fh:
                continue
            target = self.px[oy + y]
            for x, colour in enumerate(row):
                if colour is not None and 0 <= ox + x < fw:
                    target[ox + x] = colour

    def glyph(self, text, x0, y0, colour):
        cells = from_ascii(text)
        self._art([[colour if ink else None for ink in row] for row in cells], x0, y0)
        return len(cells[0]), len(cells)

    def pixmap(self, rows, colours, x0, y0):
        w = max(len(r) for r in rows)
        self._art([[colours.get(r[x]) if x < len(r) else None for x in range(w)] for r in rows], x0, y0)

    def field(self, x0, y0, x1, y1, colour_at):
        s = self.scale
        fw, fh = self.width * s, self.height * s
        for fy in range(max(y0 * s, 0), min(y1 * s, fh)):
            row = self.px[fy]
            for fx in range(max(x0 * s, 0), min(x1 * s, fw)):
                colour = colour_at((fx + 0.5) / s, (fy + 0.5) / s)
                if colour is not None:
                    row[fx] = colour

    def disc(self, x0, y0, diameter, colours):
        r = diameter / 2
        for i, colour in enumerate(colours):
            limit = (r - i) ** 2 + 0.35

            def ring(x, y, colour=colour, limit=limit):
                return colour if (x - x0 - r) ** 2 + (y - y0 - r) ** 2 <= limit else None
            self.field(x0, y0, x0 + diameter, y0 + diameter, ring)

    def paste(self, other, x0, y0, nudge=0):
        """other at (x0, y0), moved right and down by nudge fine pixels and
        cut at this canvas's edges."""
        s = self.scale
        fw, fh = self.width * s, self.height * s
        left = x0 * s + nudge
        for y, row in enumerate(other.px):
            if 0 <= y0 * s + nudge + y < fh:
                self.px[y0 * s + nudge + y][left:min(left + len(row), fw)] = row[:max(fw - left, 0)]
