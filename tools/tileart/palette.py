"""The 16 colours shared by both picture strips and the icon."""

BLACK, WHITE, HIGHLIGHT, MID_GREY, OUTLINE, RED, DARK_RED, GREEN, \
    DARK_GREEN, BLUE, DARK_BLUE, IVORY, TAN, YELLOW, BROWN, PINK = range(16)

RGB = [
    (0, 0, 0),        # BLACK
    (255, 255, 255),  # WHITE: the tile face, and only the face
    (184, 188, 196),  # HIGHLIGHT: the face of a selected tile
    (136, 136, 136),  # MID_GREY: face shade towards the bottom right
    (56, 52, 48),     # OUTLINE
    (222, 20, 24),    # RED
    (140, 0, 8),      # DARK_RED
    (20, 160, 56),    # GREEN
    (0, 92, 36),      # DARK_GREEN
    (30, 84, 216),    # BLUE
    (16, 24, 112),    # DARK_BLUE
    (246, 232, 190),  # IVORY: the tile's side
    (196, 164, 104),  # TAN: the side in shadow
    (250, 204, 40),   # YELLOW
    (150, 86, 36),    # BROWN
    (244, 128, 168),  # PINK
]
assert len(RGB) == 16
