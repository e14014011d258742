#!/usr/bin/env python3
"""Draws the show room's tabs, pointer, bottom bar buttons and fans ranking art of our own into
the bundle's folder lumoraqiv/.

Uses the PNG writer and shapes of draw-bundle-images.py. Run from anywhere:
python3 resources/draw-showroom-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
FOLDER = os.path.join(art.BUNDLE, "lumoraqiv")
BAR = (49, 49, 49, 255)
GREY = (170, 170, 170, 255)
ORANGE = (255, 150, 30, 255)
WHITE = (255, 255, 255, 255)
MEDALS = ((255, 196, 40, 255), (196, 200, 210, 255), (205, 127, 50, 255))


def tab(icon, colour, underline):
    """A 160 x 45 tab on the bar's grey: the icon centred, a coloured line along the bottom."""
    def pixel(x, y):
        if underline and y >= 42:
            return colour
        return icon(x, y, colour) or BAR
    return pixel


def bubble(x, y, colour):
    u, v = (x - 80) / 13, (y - 21) / 9
    tail = 68 <= x <= 74 and 27 <= y <= 35 - (x - 68)
    return colour if u * u + v * v <= 1 or tail else None


def podium(x, y, colour):
    for dx, top in ((-10, 16), (0, 8), (10, 12)):
        if abs(x - (80 + dx)) <= 4.5 and top <= y <= 32:
            return colour
    return None


def pointer(x, y):
    """A small white triangle pointing up, 14 x 7."""
    return WHITE if abs(x - 7) <= y else CLEAR


def gift_button(x, y):
    box = 5 <= x <= 23 and 12 <= y <= 25
    lid = 3 <= x <= 25 and 8 <= y <= 12
    ribbon = abs(x - 14) <= 1.5
    bow = math.hypot(x - 10, y - 5) <= 3 or math.hypot(x - 18, y - 5) <= 3
    if (box or lid) and not ribbon or bow:
        return ORANGE
    return CLEAR


def input_field(x, y):
    if not art.inside_round_rect(x, y, 228, 38, 6):
        return CLEAR
    edge = x < 1.5 or y < 1.5 or x > 226.5 or y > 36.5
    return (120, 120, 120, 255) if edge else (70, 70, 70, 255)


def face_button(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    if d > 14:
        return CLEAR
    if d > 12.5:
        return GREY
    eye = math.hypot(x - 11, y - 12) <= 1.6 or math.hypot(x - 20, y - 12) <= 1.6
    smile = abs(math.hypot(x - 15.5, y - 15) - 7) <= 1 and y > 17
    return GREY if eye or smile else CLEAR


def keyboard_button(x, y):
    if not art.inside_round_rect(x - 2, y - 7, 27, 17, 3):
        return CLEAR
    key = (x - 4) % 5 < 3.5 and (y - 9) % 5 < 3.5 and y < 22
    return BAR if key else GREY


def medal(colour, number):
    def pixel(x, y):
        ribbon = abs(x - 13.5) <= 5 and y <= 10 and abs(x - 13.5) >= (y - 2) * 0.2
        if ribbon:
            return (200, 60, 60, 255)
        if math.hypot(x - 13.5, y - 18) > 9.5:
            return CLEAR
        return WHITE if art.digit_at(str(number), x, y, 11.1, 14, 1.6) else colour
    return pixel


def star(x, y):
    angle = math.atan2(y - 6, x - 6)
    reach = 3 + 3 * (0.5 + 0.5 * math.cos(5 * angle + math.pi / 2))
    return ORANGE if math.hypot(x - 6, y - 6) <= reach else CLEAR


def main():
    os.makedirs(FOLDER, exist_ok=True)
    at2x = lambda name: os.path.join(FOLDER, name + "@2x.png")
    art.write_png(at2x("chat_public"), 160, 45, tab(bubble, GREY, False))
    art.write_png(at2x("chat_public_sel"), 160, 45, tab(bubble, ORANGE, True))
    art.write_png(at2x("fans_rank"), 160, 45, tab(podium, GREY, False))
    art.write_png(at2x("fans_rank_hl"), 160, 45, tab(podium, ORANGE, True))
    art.write_png(at2x("fans_rank_arrow"), 14, 7, pointer)
    art.write_png(at2x("bottom_gift_btn"), 28, 28, gift_button)
    art.write_png(at2x("bottom_input"), 228, 38, input_field)
    art.write_png(at2x("bottom_face_btn"), 31, 31, face_button)
    art.write_png(at2x("bottom_keyboard_btn"), 31, 31, keyboard_button)
    for place, colour in enumerate(MEDALS, 1):
        art.write_png(at2x("fans_rank_0%d" % place), 27, 28, medal(colour, place))
    art.write_png(at2x("fans_rank_star"), 12, 12, star)
    art.write_png(at2x("fans_avator_default"), 76, 76, art.default_head)


if __name__ == "__main__":
    main()
