#!/usr/bin/env python3
"""Draws the sharing panel's and the upload screen's images of our own.

Uses the PNG writer and shapes of draw-bundle-images.py, and the worded buttons of
draw-gift-images.py for the send button. Run from anywhere: python3 resources/draw-share-images.py.
Needs pango-view (pango1.0-tools) and a CJK font (fonts-noto-cjk) for the button's words.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")
gift = load("draw-gift-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)
PAPER = (252, 249, 244, 255)
LINE = (214, 202, 188, 255)


def bundle(name):
    return os.path.join(art.BUNDLE, name)


def top(name):
    return os.path.join(art.RESOURCES, name)


def disc_button(fill, mark, pressed):
    """A round button of `fill` with a white mark(x, y) drawn on it; darker when pressed."""
    colour = tuple(round(c * 0.8) for c in fill[:3]) + (255,) if pressed else fill

    def pixel(x, y):
        if math.hypot(x - 24, y - 24) > 23:
            return CLEAR
        return WHITE if mark(x, y) else colour
    return pixel


def eye(x, y):  # an eye: the round logo of a microblog
    u, v = (x - 24) / 13, (y - 25) / 8
    return 0.75 <= u * u + v * v <= 1 or math.hypot(x - 24, y - 25) <= 4


def bird(x, y):  # a bird's body and wing
    return math.hypot(x - 22, y - 26) <= 8 and not math.hypot(x - 27, y - 21) <= 5 or \
        abs(y - 20) < 1.5 and 26 <= x <= 36


def bubbles(x, y):  # two speech bubbles
    return math.hypot((x - 20) / 10, (y - 21) / 8) <= 1 or math.hypot((x - 30) / 8, (y - 29) / 6.5) <= 1


def star(x, y):  # a five-pointed star
    a = math.atan2(y - 25, x - 24)
    r = math.hypot(x - 24, y - 25)
    return r <= 7 + 6 * (0.5 + 0.5 * math.cos(5 * (a + math.pi / 2)))


def shutter(x, y):  # an aperture ring
    r = math.hypot(x - 24, y - 24)
    return 7 <= r <= 13 and int((math.atan2(y - 24, x - 24) + math.pi) / (math.pi / 3)) % 2 == 0


TARGETS = {
    "share_Sinabtn": ((220, 60, 50, 255), eye),
    "share_Qweibobtn": ((40, 140, 210, 255), bird),
    "share_Weixinbtn": ((70, 180, 60, 255), bubbles),
    "share_Qzonebtn": ((245, 180, 30, 255), star),
    "share_FriendWeixinbtn": ((60, 160, 120, 255), shutter),
}


def sheet(w, h, x, y):
    if not art.inside_round_rect(x, y, w, h, 6):
        return CLEAR
    if y >= 144 and abs(y - 144) < 0.8:
        return LINE
    return PAPER


def message_box(x, y):
    if not art.inside_round_rect(x, y, 291, 201, 5):
        return CLEAR
    if not art.inside_round_rect(x - 1, y - 1, 289, 199, 4):
        return LINE
    return WHITE if y < 168 else (246, 240, 232, 255)


def send_button(pressed):
    fill = (200, 60, 40) if pressed else (230, 80, 50)
    return gift.worded_button(290, 40, "发送", fill, points=18)


def upload_button(mark, pressed):
    def pixel(x, y):
        base = (52, 52, 52, 255) if pressed else (72, 72, 72, 255)
        if y < 1:
            return (110, 110, 110, 255)
        return WHITE if mark(x, y) else base
    return pixel


def frame_mark(x, y):  # the whole picture: a framed landscape
    inside = 38 <= x <= 68 and 12 <= y <= 36
    edge = inside and not (40 <= x <= 66 and 14 <= y <= 34)
    hill = 40 <= x <= 66 and y >= 34 - 10 * max(0, 1 - abs(x - 50) / 10) and y <= 34
    return edge or hill or math.hypot(x - 60, y - 19) <= 2.5


def crop_mark(x, y):  # the part inside the box: two crossing corner brackets
    return (abs(x - 44) < 1.5 and 8 <= y <= 34) or (abs(y - 34) < 1.5 and 44 <= x <= 70) or \
        (abs(x - 62) < 1.5 and 14 <= y <= 40) or (abs(y - 14) < 1.5 and 36 <= x <= 62)


def reselect_mark(x, y):  # choose again: a circular arrow
    r = math.hypot(x - 53, y - 24)
    a = math.atan2(y - 24, x - 53)
    ring = 9 <= r <= 11.5 and a > -2.4
    head = 59 <= x <= 67 and 14 <= y <= 22 and (x - 59) + (22 - y) <= 8
    return ring or head


def corner(x, y):
    return WHITE if math.hypot(x - 10, y - 10) <= 7 else CLEAR


def app_icon(x, y):
    if not art.inside_round_rect(x, y, 57, 57, 10):
        return CLEAR
    t = y / 57
    if math.hypot(x - 28.5, y - 24) <= 9 or (abs(x - 28.5) <= 2 and 30 <= y <= 44) or \
            (abs(y - 44) <= 1.5 and 21 <= x <= 36):
        return WHITE
    return (round(230 - 60 * t), round(60 + 10 * t), round(70 + 40 * t), 255)


def main():
    for name, (fill, mark) in TARGETS.items():
        art.write_png(bundle(name + "n@2x.png"), 48, 48, disc_button(fill, mark, False))
        art.write_png(bundle(name + "p@2x.png"), 48, 48, disc_button(fill, mark, True))
    art.write_png(bundle("share_viewbg@2x.png"), 302, 187, lambda x, y: sheet(302, 187, x, y))
    art.write_png(bundle("share_messagebg@2x.png"), 291, 201, message_box)
    art.write_png(bundle("share_headbg@2x.png"), 50, 50,
                  lambda x, y: (225, 215, 205, 255) if not (math.hypot(x - 25, y - 20) <= 9 or
                                                            (math.hypot((x - 25) / 16, (y - 48) / 14) <= 1))
                  else (250, 246, 240, 255))
    art.write_png(bundle("share_sendbtnn@2x.png"), 290, 40, send_button(False))
    art.write_png(bundle("share_sendbtnp@2x.png"), 290, 40, send_button(True))
    for name, mark, width in (("allbtn", frame_mark, 107), ("cutbtn", crop_mark, 106), ("reselectbtn", reselect_mark, 107)):
        art.write_png(top("photos_upload_" + name + "n@2x.png"), width, 49, upload_button(mark, False))
        art.write_png(top("photos_upload_" + name + "p@2x.png"), width, 49, upload_button(mark, True))
    art.write_png(top("backbtnn@2x.png"), 37, 44, art.back_button(False))
    art.write_png(top("backbtnp@2x.png"), 37, 44, art.back_button(True))
    art.write_png(top("corner@2x.png"), 20, 20, corner)
    art.write_png(top("icon7@2x.png"), 57, 57, app_icon)


if __name__ == "__main__":
    main()
