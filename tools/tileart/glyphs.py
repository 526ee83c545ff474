"""Hand-made pixel glyphs written as text: '#' is ink, anything else blank."""


def from_ascii(text):
    rows = text.strip("\n").splitlines()
    width = max(len(r) for r in rows)
    return [[(x < len(r) and r[x] == "#") for x in range(width)] for r in rows]


def to_ascii(cells):
    return "\n".join("".join("#" if c else "." for c in row) for row in cells)


class CentredGlyphs:
    """For a canvas with width, height (in design pixels) and glyph(text, x0, y0, colour)."""

    def glyph_centred(self, text, colour, dy=0):
        cells = from_ascii(text)
        w, h = len(cells[0]), len(cells)
        return self.glyph(text, (self.width - w) // 2, (self.height - h) // 2 + dy, colour)
