"""A small grid of palette indices with the few drawing operations the
tile faces need. Everything is whole pixels; nothing is antialiased."""

from glyphs import CentredGlyphs, from_ascii


class Canvas(CentredGlyphs):
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, colour):
        """Filled, inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, thickness, colour):
        for t in range(thickness):
            self.rect(x0 + t, y0 + t, x1 - t, y0 + t, colour)
            self.rect(x0 + t, y1 - t, x1 - t, y1 - t, colour)
            self.rect(x0 + t, y0 + t, x0 + t, y1 - t, colour)
            self.rect(x1 - t, y0 + t, x1 - t, y1 - t, colour)

    def glyph(self, text, x0, y0, colour):
        cells = from_ascii(text)
        for y, row in enumerate(cells):
            for x, ink in enumerate(row):
                if ink:
                    self.set(x0 + x, y0 + y, colour)
        return len(cells[0]), len(cells)

    def disc(self, x0, y0, diameter, colours):
        """A dot in the diameter-square at (x0, y0), drawn as rings from the
        outside in: colours[i] covers radius <= d/2 - i."""
        r = diameter / 2
        for i, colour in enumerate(colours):
            limit = (r - i) ** 2 + 0.35
            for y in range(diameter):
                for x in range(diameter):
                    if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= limit:
                        self.set(x0 + x, y0 + y, colour)

    def pixmap(self, rows, colours, x0, y0):
        """Multicoloured pixel art: rows of letters, colours maps a letter to
        a palette index; other letters are left blank."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + x, y0 + y, colours[ch])

    def field(self, x0, y0, x1, y1, colour_at):
        """Paints every pixel of [x0, x1) x [y0, y1) whose centre colour_at
        gives a colour for (None leaves it)."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                colour = colour_at(x + 0.5, y + 0.5)
                if colour is not None:
                    self.set(x, y, colour)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.set(x0 + x, y0 + y, other.px[y][x])
