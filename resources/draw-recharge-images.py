#!/usr/bin/env python3
"""Draws the recharge pages' art of our own: the dark title bar and its back button, the
header's separator, the input and drop-down frames, the submit button, the tip icon and the
paying overlay's triangles and star, as topup_*@2x.png in the bundle's folder.

Uses the PNG writer and shapes of draw-bundle-images.py. Run from anywhere:
python3 resources/draw-recharge-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)
ORANGE = (255, 156, 0, 255)
LINE = (214, 208, 200, 255)


def dark_bar(x, y):
    """Near black, a little lighter at the top, a thin line along the bottom."""
    if y >= 43:
        return (10, 10, 10, 255)
    shade = round(52 - 24 * y / 43)
    return (shade, shade, shade, 255)


def field(width, height, fill):
    def pixel(x, y):
        if not art.inside_round_rect(x, y, width, height, 3):
            return CLEAR
        edge = x < 1 or y < 1 or x > width - 1 or y > height - 1
        return (200, 196, 190, 255) if edge else fill
    return pixel


def down_arrow(x, y):
    return (120, 120, 120, 255) if y <= 7 and abs(x - 7.5) <= (7 - y) * 1.05 else CLEAR


def submit_button(pressed):
    top, bottom = ((235, 120, 0), (205, 95, 0)) if pressed else ((255, 172, 40), (250, 140, 10))

    def pixel(x, y):
        if not art.inside_round_rect(x, y, 288, 40, 4):
            return CLEAR
        t = y / 40
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return pixel


def tip_icon(x, y):
    d = math.hypot(x - 7.5, y - 6.5)
    if d > 6.3:
        return CLEAR
    bar = abs(x - 7.5) <= 0.9 and (2.8 <= y <= 7.6 or 8.9 <= y <= 10.3)
    return WHITE if bar else ORANGE


def triangle(rotation, colour):
    """An outlined equilateral triangle around the centre of a 60 x 60 square."""
    corners = [(30 + 26 * math.cos(rotation + k * 2 * math.pi / 3), 30 + 26 * math.sin(rotation + k * 2 * math.pi / 3))
               for k in range(3)]

    def pixel(x, y):
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            if art.segment_distance(x, y, ax, ay, bx, by) <= 2.2:
                return colour
        return CLEAR
    return pixel


def loading_star(x, y):
    angle = math.atan2(y - 21.5, x - 19)
    reach = 8 + 10 * (0.5 + 0.5 * math.cos(5 * angle + math.pi / 2)) ** 2
    return (255, 206, 40, 255) if math.hypot(x - 19, y - 21.5) <= reach else CLEAR


def main():
    at2x = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(at2x("topup_navtopbg"), 10, 44, dark_bar)
    art.write_png(at2x("topup_backbtnn"), 37, 44, art.back_button(False))
    art.write_png(at2x("topup_backbtnp"), 37, 44, art.back_button(True))
    art.write_png(at2x("topup_alipay_line"), 320, 1, lambda x, y: LINE)
    art.write_png(at2x("topup_alipay_text"), 288, 33, field(288, 33, WHITE))
    art.write_png(at2x("topup_alipay_othertext"), 288, 33, field(288, 33, (252, 250, 246, 255)))
    art.write_png(at2x("topup_alipay_downlist"), 15, 7, down_arrow)
    art.write_png(at2x("topup_alipay_sumitbtnn"), 288, 40, submit_button(False))
    art.write_png(at2x("topup_alipay_sumitbtnp"), 288, 40, submit_button(True))
    art.write_png(at2x("topup_icontip"), 15, 13, tip_icon)
    art.write_png(at2x("topup_loading_triangle1"), 60, 60, triangle(-math.pi / 2, (255, 190, 60, 255)))
    art.write_png(at2x("topup_loading_triangle2"), 60, 60, triangle(math.pi / 2, (255, 255, 255, 255)))
    art.write_png(at2x("topup_loading_star"), 38, 41, loading_star)


if __name__ == "__main__":
    main()
