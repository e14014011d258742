#!/usr/bin/env python3
"""Draws the pictures of the user pages: another user's page (its header, photo strip, room and
count rows, follow and unfollow buttons, empty photo slot), the own user centre's empty photo
slot and the profile editor's avatar frame and default avatar, with the helpers of
draw-bundle-images.py and the button titles of draw-board-images.py.

Each picture is written at the bundle's top level and inside the resource bundle: the own user
centre reads the one, a star's page the other.

Run from anywhere: python3 resources/draw-profile-images.py. Needs pango-view (pango1.0-tools)
and a CJK font (fonts-noto-cjk) for the button titles.
"""
import math
import os

from drawing_scripts import load


images = load("draw-bundle-images")
board = load("draw-board-images")
photo = load("draw-photo-images")
write_png, CLEAR, inside_round_rect, blend = images.write_png, images.CLEAR, images.inside_round_rect, images.blend
RESOURCES, BUNDLE = images.RESOURCES, images.BUNDLE

ROW, ROW_PRESSED, CHEVRON = (250, 246, 240), (232, 224, 212), (190, 180, 166)
ORANGE, MAUVE = (255, 168, 37), (150, 140, 170)


def header(w, h):
    """The page's purple header, lighter at the top, with two soft rings behind the avatar."""
    def pixel(x, y):
        t = y / h
        base = (round(150 - 30 * t), round(132 - 26 * t), round(186 - 30 * t))
        for cx, cy, r in ((78, 64, 58), (250, 20, 70)):
            if abs(math.hypot(x - cx, y - cy) - r) < 10:
                base = blend(base, (255, 255, 255), 0.08)
        return base + (255,)
    return pixel


def row(w, h, pressed, chevron=True):
    """A light row of a list; rows that open something end in a chevron."""
    fill = ROW_PRESSED if pressed else ROW

    def pixel(x, y):
        if chevron and images.segment_distance(x, y, w - 20, h / 2 - 6, w - 14, h / 2) <= 1.2:
            return CHEVRON + (255,)
        if chevron and images.segment_distance(x, y, w - 20, h / 2 + 6, w - 14, h / 2) <= 1.2:
            return CHEVRON + (255,)
        return fill + (255,)
    return pixel


def empty_slot(w, h):
    """The album's placeholder, stretched to the slot."""
    return lambda x, y: photo.placeholder(x * 93 / w, y * 72 / h)


def avatar_frame(size):
    def pixel(x, y):
        if not inside_round_rect(x, y, size, size, 6):
            return CLEAR
        if inside_round_rect(x - 1, y - 1, size - 2, size - 2, 5):
            return CLEAR
        return (214, 206, 194, 255)
    return pixel


def default_avatar(size):
    """The menu's grey silhouette, square-cut to fill the avatar."""
    scale = 76 / size

    def pixel(x, y):
        u, v = x * scale, y * scale
        head = math.hypot(u - 38, v - 30) <= 14
        body = math.hypot((u - 38) / 1.25, v - 72) <= 26 and v > 50
        return (150, 156, 168, 255) if head or body else (222, 226, 232, 255)
    return pixel


PICTURES = {
    "otherinfo_headbg": (320, 133, header(320, 133)),
    "otherinfo_photobtnn": (320, 88, row(320, 88, False)),
    "otherinfo_photobtnp": (320, 88, row(320, 88, True)),
    "otherinfo_defaultphoto": (94, 72, empty_slot(94, 72)),
    "otherinfo_liveroombtnn": (320, 48, row(320, 48, False)),
    "otherinfo_liveroombtnp": (320, 48, row(320, 48, True)),
    "otherinfo_hisfansbtnn": (320, 46, row(320, 46, False, chevron=False)),
    "otherinfo_hisfansbtnp": (320, 46, row(320, 46, False, chevron=False)),
    "otherinfo_hisfollowbtnn": (320, 46, row(320, 46, False, chevron=False)),
    "otherinfo_hisfollowbtnp": (320, 46, row(320, 46, False, chevron=False)),
    "otherinfo_hismessagebtnn": (320, 47, row(320, 47, False)),
    "otherinfo_hismessagebtnp": (320, 47, row(320, 47, True)),
    "otherinfo_followbtnn": (73, 30, board.titled(73, 30, "关注", ORANGE, False)),
    "otherinfo_followbtnp": (73, 30, board.titled(73, 30, "关注", ORANGE, True)),
    "otherinfo_cancelbtnn": (73, 30, board.titled(73, 30, "取消关注", MAUVE, False)),
    "otherinfo_cancelbtnp": (73, 30, board.titled(73, 30, "取消关注", MAUVE, True)),
    "myinfo_defaultphoto": (94, 72, empty_slot(94, 72)),
    "myphotoframe": (68, 68, avatar_frame(68)),
    "mydefaultphoto": (66, 66, default_avatar(66)),
}


def main():
    for name, (w, h, pixel) in PICTURES.items():
        for folder in (RESOURCES, BUNDLE):
            write_png(os.path.join(folder, name + "@2x.png"), w, h, pixel)


if __name__ == "__main__":
    main()
