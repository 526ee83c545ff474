"""The program icon: two tiles side by side, joined by a line over the top."""

from canvas import Canvas
from palette import (DARK_GREEN, DARK_RED, IVORY, OUTLINE, RED, TAN,
                     WHITE, YELLOW)


def _mini_tile(c, x0, y0, w, h, side):
    c.rect(x0, y0, x0 + w - 1, y0 + h - 1, OUTLINE)
    fw, fh = w - 2 - side, h - 2 - side
    for i in range(side):
        colour = TAN if i == side - 1 else IVORY
        c.rect(x0 + 1 + fw + i, y0 + 2 + i, x0 + 1 + fw + i, y0 + fh + i, colour)
        c.rect(x0 + 2 + i, y0 + 1 + fh + i, x0 + fw + i, y0 + 1 + fh + i, colour)
    c.rect(x0 + 1, y0 + 1, x0 + fw, y0 + fh, WHITE)
    return x0 + 1, y0 + 1, fw, fh


def icon(size):
    c = Canvas(size, size, DARK_GREEN)
    if size >= 32:
        tw, th, side, top, line = 13, 18, 2, 12, 2
        lefts = (1, 17)
    else:
        tw, th, side, top, line = 7, 9, 1, 6, 1
        lefts = (0, 8)
    centres = []
    for x0 in lefts:
        fx, fy, fw, fh = _mini_tile(c, x0, top, tw, th, side)
        d = fw - 2 if size >= 32 else fw
        c.disc(fx + (fw - d) // 2, fy + (fh - d) // 2, d,
               [DARK_RED, RED] + ([RED, WHITE] if size >= 32 else []))
        centres.append(fx + fw // 2)
    # The joining line: up from each tile, across above them.
    y_line = 3 if size >= 32 else 2
    a, b = centres
    c.rect(a - line // 2, y_line, a - line // 2 + line - 1, top - 1, YELLOW)
    c.rect(b - line // 2, y_line, b - line // 2 + line - 1, top - 1, YELLOW)
    c.rect(a - line // 2, y_line, b - line // 2 + line - 1, y_line + line - 1, YELLOW)
    return c.px
