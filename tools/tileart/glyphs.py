"""Hand-made pixel glyphs written as text: '#' is ink, anything else blank."""


def from_ascii(text):
    rows = text.strip("\n").splitlines()
    width = max(len(r) for r in rows)
    return [[(x < len(r) and r[x] == "#") for x in range(width)] for r in rows]


def to_ascii(cells):
    return "\n".join("".join("#" if c else "." for c in row) for row in cells)
