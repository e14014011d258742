#!/usr/bin/env python3
"""Draws the live room's tab bar, loading view and login bar images of our own into the bundle.

Uses the PNG writer and shapes of draw-bundle-images.py, and the worded buttons of
draw-gift-images.py for the login button. Run from anywhere: python3 resources/draw-room-images.py.
Needs pango-view (pango1.0-tools) and a CJK font (fonts-noto-cjk) for the button's words.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")
gift = load("draw-gift-images")

CLEAR = art.CLEAR
TAB_FILL = (246, 240, 232, 255)
TAB_LINE = (222, 210, 196, 255)
GREY = (150, 140, 130, 255)
ORANGE = (255, 150, 30, 255)


def bubble(cx, cy, colour, mark=None):
    """A speech bubble centred at (cx, cy) with a tail at its lower left; `mark` draws inside it."""
    def shape(x, y):
        u, v = (x - cx) / 11, (y - cy) / 7.5
        inside = u * u + v * v <= 1
        tail = cx - 8 <= x <= cx - 3 and cy + 4 <= y <= cy + 11 - (x - (cx - 8))
        if not (inside or tail):
            return None
        if mark and mark(x, y):
            return (255, 255, 255, 255)
        return colour
    return shape


def person(cx, cy, colour):
    """A head and shoulders."""
    def shape(x, y):
        if math.hypot(x - cx, y - cy + 4) <= 4:
            return colour
        u, v = (x - cx) / 8, (y - cy - 8) / 6
        return colour if u * u + v * v <= 1 and y <= cy + 8 else None
    return shape


def podium(cx, cy, colour):
    """Three steps, the middle one highest."""
    def shape(x, y):
        for dx, top in ((-8, 3), (0, -4), (8, 0)):
            if abs(x - (cx + dx)) <= 3.5 and cy + top <= y <= cy + 8:
                return colour
        return None
    return shape


def clear_around(icon):
    return lambda x, y: icon(x, y) or CLEAR


def arrow(x, y):
    return ORANGE if abs(x - 7.5) <= y * 1.5 else CLEAR


def tab_background(x, y):
    return TAB_LINE if y >= 29 else TAB_FILL


def login_bar():
    """Opaque, as it lies over the room's own controls; a person and what a login brings."""
    tw, th, mask = gift.menu.text_mask("登录后即可聊天、送礼", 26)
    left, top = 100, (98 - th) // 2

    def pixel(x, y):
        shade = round(30 + 20 * y / 49)
        icon = person(28, 22, (200, 200, 200, 255))(x, y)
        if icon:
            return icon
        mx, my = int(x * 2 - left), int(y * 2 - top)
        if 0 <= mx < tw and 0 <= my < th and mask[my][mx]:
            return art.blend((shade, shade, shade), (220, 220, 220), mask[my][mx] / 255) + (255,)
        return (shade, shade, shade, 255)
    return pixel


def login_button(pressed):
    fill = (220, 120, 20) if pressed else ORANGE[:3]
    return gift.worded_button(70, 25, "登录/注册", fill, points=12)


def player_background(x, y):
    return art.blend((40, 36, 48), (16, 14, 20), y / 240) + (255,)


def loading_frame(frame):
    """Four dots across 32 points, the lit one moving along with the frame."""
    def pixel(x, y):
        for i in range(4):
            cx = 4 + i * 8
            if math.hypot(x - cx, y - 1.5) <= 1.5:
                lit = i == (frame - 1) % 4 or (frame > 4 and i == (frame - 3) % 4)
                return ORANGE if lit else (255, 255, 255, 160)
        return CLEAR
    return pixel


def main():
    at2x = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(at2x("livetabbg"), 320, 30, tab_background)
    art.write_png(at2x("livemovearrow"), 15, 5, arrow)
    private_mark = lambda x, y: math.hypot(x - 30, y - 14) <= 2
    for suffix, colour in (("n", GREY), ("p", ORANGE)):
        art.write_png(at2x("publicchatbtn" + suffix), 60, 30, clear_around(bubble(30, 14, colour)))
        art.write_png(at2x("privatechatbtn" + suffix), 56, 30, clear_around(bubble(30, 14, colour, private_mark)))
        art.write_png(at2x("audiencebtn" + suffix), 53, 30, clear_around(person(26, 14, colour)))
        art.write_png(at2x("fanstopbtn" + suffix), 85, 30, clear_around(podium(42, 13, colour)))
    art.write_png(at2x("notloginbg"), 320, 49, login_bar())
    art.write_png(at2x("loginorregbtnn"), 70, 25, login_button(False))
    art.write_png(at2x("loginorregbtnp"), 70, 25, login_button(True))
    art.write_png(at2x("playerbg"), 320, 240, player_background)
    for frame in range(1, 7):
        art.write_png(at2x("loading%d" % frame), 32, 3, loading_frame(frame))


if __name__ == "__main__":
    main()
