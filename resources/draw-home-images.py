#!/usr/bin/env python3
"""Draws the home screen's own simple images (the star grid's cell frame, default picture and
live mark, the banner's page dots, the tab buttons, the sign-in button and its red dot), with
the helpers of draw-bundle-images.py.

Run from anywhere: python3 resources/draw-home-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

HERE = os.path.dirname(os.path.abspath(__file__))
images = load("draw-bundle-images")
write_png, CLEAR, inside_round_rect = images.write_png, images.CLEAR, images.inside_round_rect
BUNDLE = images.BUNDLE


def at2x(folder, name):
    return os.path.join(folder, name + "@2x.png")


def cell_frame(x, y):
    """Clear over the photo, with a dark band fading in along the bottom for the texts."""
    if not inside_round_rect(x, y, 99, 99, 5):
        return CLEAR
    if y < 62:
        return CLEAR
    return (30, 20, 15, round(min(1, (y - 62) / 16) * 150))


def default_star(w, h):
    """A warm field with a pale head-and-shoulders silhouette."""
    def pixel(x, y):
        u, v = x / w, y / h
        if math.hypot(u - 0.5, v - 0.38) < 0.17 or (v > 0.62 and abs(u - 0.5) < 0.36 - (v - 0.62) * -0.4
                                                     and math.hypot((u - 0.5) / 0.36, (v - 0.95) / 0.4) < 1):
            return (250, 236, 222, 255)
        return (214, 180, 150, 255)
    return pixel


def live_mark(x, y):
    if not inside_round_rect(x, y, 14, 11, 2):
        return CLEAR
    if math.hypot(x - 4, y - 5.5) < 1.8:
        return (255, 255, 255, 255)
    return (230, 50, 60, 255)


def round_dot(size, colour):
    return lambda x, y: colour if math.hypot(x - size / 2, y - size / 2) <= size / 2 else CLEAR


def tab_button(glyph, selected):
    """A dark tab with a light glyph; the selected tab is lighter with an orange glyph."""
    fill = (92, 74, 62, 255) if selected else (60, 50, 44, 255)
    ink = (255, 160, 40, 255) if selected else (214, 200, 188, 255)

    def pixel(x, y):
        if x < 0.5 or x > 79.5:
            return (40, 32, 28, 255)
        return ink if glyph(x - 40, y - 24.5) else fill
    return pixel


def house(x, y):
    roof = -15 <= y < -3 and abs(x) <= y + 15
    body = -3 <= y <= 10 and abs(x) <= 8 and not (abs(x) <= 2.5 and y > 3)
    return roof or body


def heart(x, y):
    return ((x / 11) ** 2 + ((y + 2) / 10 - math.sqrt(abs(x / 11)) * 0.8) ** 2) <= 1


def magnifier(x, y):
    ring = 5.5 <= math.hypot(x + 3, y + 3) <= 8
    handle = abs((x - 6) - (y - 6)) <= 1.8 and 3 <= x <= 11 and 3 <= y <= 11
    return ring or handle


def three_dots(x, y):
    return any(math.hypot(x - dx, y) <= 2.6 for dx in (-8, 0, 8))


def calendar(pressed):
    """A page of a calendar with a tick."""
    ink = (255, 220, 200, 255) if pressed else (255, 255, 255, 255)

    def pixel(x, y):
        frame = 3 <= x <= 23 and 5 <= y <= 23 and (y <= 9 or x <= 4.5 or x >= 21.5 or y >= 21.5)
        tick = min(images.segment_distance(x, y, 8, 15, 12, 19), images.segment_distance(x, y, 12, 19, 19, 12)) <= 1.3
        return ink if frame or tick else CLEAR
    return pixel


def main():
    write_png(at2x(BUNDLE, "starbg"), 99, 99, cell_frame)
    write_png(at2x(BUNDLE, "defaultstar"), 99, 99, default_star(99, 99))
    write_png(at2x(BUNDLE, "livemark"), 14, 11, live_mark)
    write_png(at2x(BUNDLE, "selbannermark"), 5, 5, round_dot(5, (255, 150, 0, 255)))
    write_png(at2x(BUNDLE, "unselbannermark"), 5, 5, round_dot(5, (255, 255, 255, 200)))
    write_png(at2x(BUNDLE, "lumora_signin_titlebtnn"), 26, 26, calendar(False))
    write_png(at2x(BUNDLE, "lumora_signin_titlebtnp"), 26, 26, calendar(True))
    write_png(at2x(HERE, "reddig"), 7, 7, round_dot(7, (235, 40, 40, 255)))
    for name, glyph in (("mainbtn", house), ("followbtn", heart), ("searchbtn", magnifier)):
        write_png(at2x(HERE, name + "n"), 80, 49, tab_button(glyph, False))
        write_png(at2x(HERE, name + "p"), 80, 49, tab_button(glyph, True))
    write_png(at2x(HERE, "morebtnn"), 80, 49, tab_button(three_dots, False))
    write_png(at2x(HERE, "morebtnp"), 80, 49, tab_button(three_dots, True))


if __name__ == "__main__":
    main()
