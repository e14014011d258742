#!/usr/bin/env python3
"""Draws the rankings' images of our own: the kind bar, the period menus, the row art, the fans
panel's tabs and badges, and the week gift rank's tile. Uses the drawing helpers of
draw-bundle-images.py.

Images read by path (the kind bar, the arrows, the menus, the fans tabs and badges) have plain
names, drawn at twice their size in points; the others are @2x files for the named-image loader.

Run from anywhere: python3 resources/draw-ranking-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)


def filled(w, h, fill, radius=0, border=None):
    def pixel(x, y):
        if radius and not art.inside_round_rect(x, y, w, h, radius):
            return CLEAR
        if border and (x < 1 or y < 1 or x > w - 1 or y > h - 1):
            return border
        return fill
    return pixel


def line(colour):
    return lambda x, y: colour


def chevron(w, h, colour, pointing):
    """A two-point stroke: ">" (right), "^" (up) or "v" (down), centred."""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1

    def pixel(x, y):
        if pointing == "right":
            d = min(art.segment_distance(x, y, cx - r / 2, cy - r, cx + r / 2, cy),
                    art.segment_distance(x, y, cx + r / 2, cy, cx - r / 2, cy + r))
            return colour if d <= 1.1 else CLEAR
        tip, base = (cy - r, cy + r) if pointing == "up" else (cy + r, cy - r)
        inside = min(tip, base) <= y <= max(tip, base) and abs(x - cx) <= r * abs(y - tip) / (2 * r) * 1.6
        return colour if inside else CLEAR
    return pixel


def star(cx, cy, outer, colour):
    """A five-pointed star, point up."""
    corners = [(cx + (outer if i % 2 == 0 else outer * 0.45) * math.sin(i * math.pi / 5),
                cy - (outer if i % 2 == 0 else outer * 0.45) * math.cos(i * math.pi / 5)) for i in range(10)]

    def pixel(x, y):
        inside = False
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return colour if inside else CLEAR
    return pixel


def ribbon(colour):
    """The fans' place badge, 25 x 50: a ribbon hanging from the top with a notched end."""
    def pixel(x, y):
        if not (3 <= x <= 22) or y > 44 - abs(x - 12.5) * 0.6:
            return CLEAR
        return colour
    return pixel


def gift_picture(x, y):
    if art.gift_box(x * 320 / 31, y * 320 / 31 + 60):
        return (200, 170, 150, 255)
    return (240, 235, 228, 255) if art.inside_round_rect(x, y, 31, 31, 4) else CLEAR


def main():
    bundle, resources = art.BUNDLE, art.RESOURCES
    plain = lambda folder, name: os.path.join(folder, name + ".png")
    at2x = lambda folder, name: os.path.join(folder, name + "@2x.png")
    w = art.write_png

    # The rankings' kind bar, title arrows and menus (read by path).
    w(plain(resources, "topkindbtnp"), 107, 37, filled(107, 37, (150, 104, 72, 255)))
    w(plain(resources, "topkindbtnn"), 107, 37, filled(107, 37, (233, 227, 218, 255)))
    w(plain(resources, "topuparrow"), 12, 8, chevron(12, 8, WHITE, "up"))
    w(plain(resources, "topdownarrow"), 12, 8, chevron(12, 8, WHITE, "down"))
    for position in ("top", "middle", "bottom"):
        w(plain(resources, "toppopover%sbtnn" % position), 80, 36, filled(80, 36, (110, 98, 88, 255), border=(90, 80, 72, 255)))
        w(plain(resources, "toppopover%sbtnp" % position), 80, 36, filled(80, 36, (240, 235, 228, 255), border=(90, 80, 72, 255)))

    # The ranking rows (named).
    w(at2x(resources, "fansseparator"), 16, 1, line((230, 222, 212, 255)))
    w(at2x(resources, "giftdefault"), 31, 31, gift_picture)

    # The fans panel: tabs and place badges by path, the rest named.
    w(plain(bundle, "fanstopselbtnp"), 50, 50, filled(50, 50, (204, 111, 0, 255)))
    w(plain(bundle, "fanstopselbtnn"), 50, 50, filled(50, 50, (245, 240, 232, 255), border=(225, 216, 205, 255)))
    for place, colour in enumerate(((245, 180, 40, 255), (175, 180, 190, 255), (205, 127, 70, 255), (225, 216, 205, 255)), 1):
        w(plain(bundle, "fanstopordericon%d" % place), 25, 50, ribbon(colour))
    w(at2x(bundle, "fans_rank_star"), 12, 12, star(6, 6, 6, (245, 180, 40, 255)))
    w(at2x(bundle, "fanstopseparator"), 16, 1, line((230, 222, 212, 255)))

    # The week gift rank's tile.
    w(at2x(bundle, "giftrank_bg"), 140, 60, filled(140, 60, (250, 244, 232, 255), radius=8, border=(222, 200, 170, 255)))


if __name__ == "__main__":
    main()
