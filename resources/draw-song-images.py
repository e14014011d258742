#!/usr/bin/env python3
"""Draws the song-request images of our own into the bundle: the tab marker, the search and wish
frames, the request, confirm and cancel buttons, the request-state badges and the clock mark.

Uses the PNG writer and shapes of draw-bundle-images.py. Run from anywhere:
python3 resources/draw-song-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)
GREEN = (163, 201, 72, 255)
GREEN_DOWN = (128, 162, 52, 255)
GREY = (150, 150, 150, 255)
GREY_DOWN = (118, 118, 118, 255)
ORANGE = (240, 150, 40, 255)
RED = (215, 70, 60, 255)
LINE = (205, 190, 172, 255)


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2


def tick(x, y, cx, cy, size, width):
    return (near_segment(x, y, cx - size, cy, cx - size / 3, cy + size * 0.7, width)
            or near_segment(x, y, cx - size / 3, cy + size * 0.7, cx + size, cy - size * 0.7, width))


def cross(x, y, cx, cy, size, width):
    return (near_segment(x, y, cx - size, cy - size, cx + size, cy + size, width)
            or near_segment(x, y, cx - size, cy + size, cx + size, cy - size, width))


def note(x, y, cx, cy):
    """A quaver: a round head and a stem with a flag."""
    return (math.hypot((x - cx + 2) / 1.3, y - cy - 4) <= 2.6 or (cx + 0.6 <= x <= cx + 1.8 and cy - 7 <= y <= cy + 4)
            or near_segment(x, y, cx + 1.2, cy - 7, cx + 4.5, cy - 3.5, 1.4))


def button(w, h, fill, mark):
    def pixel(x, y):
        if not art.inside_round_rect(x, y, w, h, 6):
            return CLEAR
        return WHITE if mark(x, y) else fill
    return pixel


def frame(w, h, radius):
    def pixel(x, y):
        if not art.inside_round_rect(x, y, w, h, radius):
            return CLEAR
        return WHITE if art.inside_round_rect(x - 1, y - 1, w - 2, h - 2, radius - 1) else LINE
    return pixel


def badge(fill, mark):
    return button(45, 16, fill, mark)


def main():
    out = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(out("vodarrow"), 13, 5, lambda x, y: GREEN if abs(x - 6.5) <= y * 1.3 else CLEAR)
    art.write_png(out("vodsearchframe"), 230, 30, frame(230, 30, 6))
    art.write_png(out("vodsongwishframe"), 291, 201, frame(291, 201, 8))
    for suffix, fill in (("n", GREEN), ("p", GREEN_DOWN)):
        art.write_png(out("vodbtn" + suffix), 60, 30, button(60, 30, fill, lambda x, y: note(x, y, 30, 14)))
        art.write_png(out("vodsongokbtn" + suffix), 94, 42, button(94, 42, fill, lambda x, y: tick(x, y, 47, 21, 9, 3)))
    for suffix, fill in (("n", GREY), ("p", GREY_DOWN)):
        art.write_png(out("vodsongcancelbtn" + suffix), 94, 42,
                      button(94, 42, fill, lambda x, y: cross(x, y, 47, 21, 7, 3)))
    art.write_png(out("waitvodsong"), 45, 16, badge(ORANGE, lambda x, y: any(
        math.hypot(x - cx, y - 8) <= 1.8 for cx in (15.5, 22.5, 29.5))))
    art.write_png(out("agreevodsong"), 45, 16, badge(GREEN, lambda x, y: tick(x, y, 22.5, 8, 5, 2)))
    art.write_png(out("refusevodsong"), 45, 16, badge(RED, lambda x, y: cross(x, y, 22.5, 8, 4, 2)))
    art.write_png(out("songtimemark"), 8, 8, lambda x, y: (
        WHITE if near_segment(x, y, 4, 4, 4, 1.8, 0.9) or near_segment(x, y, 4, 4, 5.6, 4, 0.9)
        else (106, 106, 106, 255) if math.hypot(x - 4, y - 4) <= 4 else CLEAR))


if __name__ == "__main__":
    main()
