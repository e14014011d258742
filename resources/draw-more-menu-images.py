#!/usr/bin/env python3
"""Draws the pictures of the home screen's "more" menu: for each of the seven star categories a
title card (the category's name on a rounded tag) and a round icon, with the helpers of
draw-bundle-images.py.

Run from anywhere: python3 resources/draw-more-menu-images.py. Needs pango-view (pango1.0-tools)
and a CJK font (fonts-noto-cjk) for the names.
"""
import math
import os
import subprocess
import tempfile

from drawing_scripts import load

images = load("draw-bundle-images")
write_png, CLEAR, inside_round_rect, rgb = images.write_png, images.CLEAR, images.inside_round_rect, images.rgb
BUNDLE = images.BUNDLE

# Points of the two pictures; the menu shows each at half its size.
CARD_W, CARD_H = 116, 48
ICON = 64


def text_mask(text, pixel_height):
    """The text set by Pango: (width, height, coverage rows on 0..255)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "text.pgm")
        subprocess.run(["pango-view", "--backend=ft2", "-q", "--pixels", "--margin=0",
                        "--font=Noto Sans CJK SC Bold %dpx" % pixel_height, "--text=" + text, "-o", path],
                       check=True)
        with open(path, "rb") as f:
            data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4][-width * height:]
    return width, height, [[255 - pixels[y * width + x] for x in range(width)] for y in range(height)]


def title_card(text, hue):
    fill, rim = rgb(hue, 0.65, 0.95), rgb(hue, 0.8, 0.6)
    size = 34 if len(text) <= 2 else 26
    width, height, mask = text_mask(text, size)
    left, top = (CARD_W * 2 - width) / 2, (CARD_H * 2 - height) / 2

    def pixel(x, y):
        if not inside_round_rect(x, y, CARD_W, CARD_H, 12):
            return CLEAR
        mx, my = int(x * 2 - left), int(y * 2 - top)
        if 0 <= mx < width and 0 <= my < height and mask[my][mx]:
            return images.blend(fill, (255, 255, 255), mask[my][mx] / 255) + (255,)
        if not inside_round_rect(x - 2, y - 2, CARD_W - 4, CARD_H - 4, 10):
            return rim + (255,)
        return fill + (255,)
    return pixel


def star(x, y, cx, cy, outer, inner):
    angle = math.atan2(y - cy, x - cx) + math.pi / 2
    reach = inner + (outer - inner) * ((math.cos(5 * angle) + 1) / 2) ** 3
    return math.hypot(x - cx, y - cy) <= reach


def sparkle(x, y):
    return abs(x - 32) ** 0.6 + abs(y - 32) ** 0.6 <= 4.6


def big_star(x, y):
    return star(x, y, 32, 34, 22, 10)


def two_stars(x, y):
    return star(x, y, 26, 36, 17, 8) or star(x, y, 44, 22, 9, 4)


def crowned_star(x, y):
    crown = 12 <= y <= 22 and abs(x - 32) <= 14 and y >= 12 + 10 * abs(math.sin((x - 32) / 14 * math.pi))
    return crown or star(x, y, 32, 40, 16, 7)


def microphone(x, y):
    head = math.hypot(x - 32, y - 22) <= 9
    handle = abs(x - 32) <= 3 and 30 <= y <= 48
    ring = abs(math.hypot(x - 32, y - 26) - 14) <= 2 and y > 26
    return head or handle or ring


def key(x, y):
    bow = 4 <= math.hypot(x - 22, y - 24) <= 9
    blade = abs(y - x + 2) <= 3 and 28 <= x <= 48
    teeth = any(abs(x - tx) <= 2 and abs(y - tx + 2) <= 7 for tx in (40, 46)) and y - x + 2 > 0
    return bow or blade or teeth


def eye(x, y):
    lid = ((x - 32) / 22) ** 2 + ((y - 32) / 12) ** 2 <= 1
    pupil = math.hypot(x - 32, y - 32) <= 6
    white = ((x - 32) / 18) ** 2 + ((y - 32) / 8.5) ** 2 <= 1
    return pupil or (lid and not white)


def round_icon(glyph, hue):
    fill, ring = rgb(hue, 0.7, 0.9), rgb(hue, 0.85, 0.6)

    def pixel(x, y):
        r = math.hypot(x - 32, y - 32)
        if r > 31:
            return CLEAR
        if glyph(x, y):
            return (255, 248, 225, 255)
        return (ring if r > 28 else fill) + (255,)
    return pixel


CATEGORIES = [  # file stem, name, hue, glyph
    ("nova", "新星", 0.55, sparkle),
    ("redstar", "红星", 0.99, big_star),
    ("giant", "巨星", 0.11, two_stars),
    ("superstar", "超星", 0.78, crowned_star),
    ("artist", "艺人", 0.92, microphone),
    ("managed", "我管理的", 0.33, key),
    ("browsed", "我看过的", 0.62, eye),
]


def main():
    for stem, name, hue, glyph in CATEGORIES:
        write_png(os.path.join(BUNDLE, stem + "text@2x.png"), CARD_W, CARD_H, title_card(name, hue))
        write_png(os.path.join(BUNDLE, stem + "icon@2x.png"), ICON, ICON, round_icon(glyph, hue))


if __name__ == "__main__":
    main()
