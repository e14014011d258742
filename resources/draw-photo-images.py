#!/usr/bin/env python3
"""Draws the pictures of the photo albums and galleries: the album's empty-slot placeholder and
upload button, and the gallery's toolbar buttons (praise, praised, save, delete, the comment
icon) and its title bar's more button, in both the application's top level and the resource
bundle, where the screens look them up by the same names.

Run from anywhere: python3 resources/draw-photo-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

HERE = os.path.dirname(os.path.abspath(__file__))
images = load("draw-bundle-images")
write_png, CLEAR, inside_round_rect = images.write_png, images.CLEAR, images.inside_round_rect

BAR = (34, 38, 30, 255)          # the toolbar's buttons
BAR_PRESSED = (62, 70, 52, 255)
PRAISED = (214, 72, 92, 255)     # a praised photo's button
WHITE = (255, 255, 255, 255)
GREEN = (93, 119, 32, 255)
PALE = (200, 222, 150, 255)


def heart(cx, cy, size):
    """Inside a heart of `size` points centred at (cx, cy)."""
    def inside(x, y):
        u, v = (x - cx) / size * 2.4, -(y - cy) / size * 2.4 + 0.3
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def praise_button(w, h, heart_x, praised, pressed):
    filled = heart(heart_x, h / 2, 18)
    ring = heart(heart_x, h / 2, 22)

    def pixel(x, y):
        if praised:
            return WHITE if filled(x, y) else PRAISED
        background = BAR_PRESSED if pressed else BAR
        if ring(x, y) and not filled(x, y):
            return PALE if not pressed else WHITE
        if filled(x, y) and pressed:
            return PALE
        return background
    return pixel


def save_button(w, h, pressed):
    cx, cy = w / 2, h / 2

    def pixel(x, y):
        colour = WHITE if pressed else PALE
        # a downward arrow over a tray
        if abs(x - cx) <= 2 and cy - 12 <= y <= cy + 3:
            return colour
        if cy - 3 <= y <= cy + 5 and abs(x - cx) <= (cy + 5 - y) and abs(x - cx) >= (cy + 5 - y) - 3:
            return colour
        if cy + 8 <= y <= cy + 11 and abs(x - cx) <= 12:
            return colour
        if cy + 3 <= y <= cy + 11 and 10 <= abs(x - cx) <= 12:
            return colour
        return BAR_PRESSED if pressed else BAR
    return pixel


def delete_button(w, h, pressed):
    cx, cy = w / 2, h / 2

    def pixel(x, y):
        colour = WHITE if pressed else (236, 120, 110, 255)
        # a bin: lid, body with three ribs
        if cy - 12 <= y <= cy - 10 and abs(x - cx) <= 10:
            return colour
        if cy - 15 <= y <= cy - 12 and abs(x - cx) <= 3:
            return colour
        if cy - 8 <= y <= cy + 12 and abs(x - cx) <= 8:
            edge = abs(x - cx) >= 6.5 or y >= cy + 10.5
            rib = abs(x - cx) <= 0.8 or abs(abs(x - cx) - 3.5) <= 0.8
            if edge or (rib and cy - 5 <= y <= cy + 9):
                return colour
        return BAR_PRESSED if pressed else BAR
    return pixel


def comment_icon(pressed):
    colour = WHITE if pressed else GREEN

    def pixel(x, y):
        # a speech bubble with a tail at the lower left
        if inside_round_rect(x - 0.5, y - 0.5, 16, 11, 3):
            return colour
        if 11 <= y <= 14.5 and 3 <= x <= 7 and x - 3 <= 14.5 - y:
            return colour
        return CLEAR
    return pixel


def more_button(pressed):
    colour = (255, 200, 200, 255) if pressed else WHITE

    def pixel(x, y):
        for cx in (8, 15, 22):
            if math.hypot(x - cx, y - 15) <= 2.6:
                return colour
        return CLEAR
    return pixel


def upload_button(pressed):
    colour = (255, 200, 200, 255) if pressed else WHITE

    def pixel(x, y):
        # a camera body with a lens and a plus
        if inside_round_rect(x - 7, y - 14, 24, 17, 3):
            lens = math.hypot(x - 19, y - 22.5)
            if 3.2 <= lens <= 5:
                return CLEAR
            return colour
        if 14 <= x <= 20 and 11 <= y <= 14:
            return colour
        if (abs(x - 31) <= 1 and 8 <= y <= 16) or (abs(y - 12) <= 1 and 27 <= x <= 35):
            return colour
        return CLEAR
    return pixel


def placeholder(x, y):
    # a grey slot with a mountain and a sun
    if not inside_round_rect(x, y, 93, 72, 4):
        return CLEAR
    if math.hypot(x - 64, y - 22) <= 7:
        return (238, 238, 232, 255)
    if y >= 56 - 0.9 * abs(x - 38) and y <= 62 and abs(x - 38) <= 26:
        return (196, 196, 188, 255)
    return (222, 222, 214, 255)


PICTURES = {
    "photos_defaultphoto": (93, 72, placeholder),
    "photos_uploadbtnn": (37, 44, upload_button(False)),
    "photos_uploadbtnp": (37, 44, upload_button(True)),
    "photos_morebtnn": (30, 30, more_button(False)),
    "photos_morebtnp": (30, 30, more_button(True)),
    # another user's photo: praise count at x 61, or 44 when praised
    "photos_goodbtnn": (107, 49, praise_button(107, 49, 42, False, False)),
    "photos_goodbtnp": (107, 49, praise_button(107, 49, 30, False, True)),
    "photos_isgoodbtnn": (107, 49, praise_button(107, 49, 30, True, False)),
    # an own photo: praise count at x 44, or 31 when praised
    "photos_mygoodbtnn": (80, 49, praise_button(80, 49, 28, False, False)),
    "photos_mygoodbtnp": (80, 49, praise_button(80, 49, 18, False, True)),
    "photos_myisgoodbtnn": (80, 49, praise_button(80, 49, 18, True, False)),
    "photos_mycommentbtnn": (17, 15, comment_icon(False)),
    "photos_mycommentbtnp": (17, 15, comment_icon(True)),
    "photos_savebtnn": (106, 49, save_button(106, 49, False)),
    "photos_savebtnp": (106, 49, save_button(106, 49, True)),
    "photos_mysavebtnn": (80, 49, save_button(80, 49, False)),
    "photos_mysavebtnp": (80, 49, save_button(80, 49, True)),
    "photos_mydeletebtnn": (80, 49, delete_button(80, 49, False)),
    "photos_mydeletebtnp": (80, 49, delete_button(80, 49, True)),
}


# The own-album gallery reads its title bar from the top level: the bundle's pictures again.
TOP_LEVEL_ONLY = {
    "navtopbg": (10, 44, images.title_bar),
    "backbtnn": (37, 44, images.back_button(False)),
    "backbtnp": (37, 44, images.back_button(True)),
}


def main():
    for name, (w, h, pixel) in PICTURES.items():
        for folder in (HERE, images.BUNDLE):
            write_png(os.path.join(folder, name + "@2x.png"), w, h, pixel)
    for name, (w, h, pixel) in TOP_LEVEL_ONLY.items():
        write_png(os.path.join(HERE, name + "@2x.png"), w, h, pixel)


if __name__ == "__main__":
    main()
