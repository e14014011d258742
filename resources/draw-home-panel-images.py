#!/usr/bin/env python3
"""Draws the pictures of the home screen's panels and search: the no-network picture and its
reconnect button, the empty-list and nothing-found pictures, the search field, its line and the
star cards, the push bar's close button, the first-launch sign-in hint, and the show room bar's
gift button, with the helpers of draw-bundle-images.py.

Run from anywhere: python3 resources/draw-home-panel-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

images = load("draw-bundle-images")
write_png, CLEAR, inside_round_rect, blend = images.write_png, images.CLEAR, images.inside_round_rect, images.blend
segment = images.segment_distance
BUNDLE = images.BUNDLE

GREY, LIGHT, ORANGE, BROWN = (190, 184, 176), (230, 224, 214), (255, 160, 40), (83, 68, 55)


def wifi(x, y):
    """Three arcs and a dot, crossed out, over a short caption-free stand."""
    cx, cy = 43, 70
    d = math.hypot(x - cx, y - cy)
    upward = y < cy and abs(x - cx) < (cy - y) * 1.1
    arcs = upward and any(abs(d - r) < 3.2 for r in (16, 30, 44))
    if arcs or d < 6:
        if segment(x, y, 14, 24, 72, 96) < 3:
            return CLEAR
        return GREY + (255,)
    if segment(x, y, 10, 22, 76, 100) < 2.2:
        return (214, 90, 80, 255)
    return CLEAR


def reconnect_button(pressed):
    fill = blend(ORANGE, (0, 0, 0), 0.18) if pressed else ORANGE
    return lambda x, y: fill + (255,) if inside_round_rect(x, y, 80, 30, 5) else CLEAR


def empty_box(x, y):
    """An open empty box, in the list's grey."""
    body = 14 <= x <= 55 and 32 <= y <= 60
    flaps = segment(x, y, 14, 32, 4, 20) < 2 or segment(x, y, 55, 32, 65, 20) < 2
    slit = abs(y - 44) < 1 and 26 <= x <= 43
    if slit:
        return (255, 255, 255, 255)
    return GREY + (255,) if body or flaps else CLEAR


def not_found(x, y):
    """The search tab's magnifier, large and grey, with a question mark inside."""
    glass = abs(math.hypot(x - 22, y - 22) - 15) < 2.5
    handle = segment(x, y, 33, 33, 46, 46) < 3
    mark = abs(math.hypot(x - 22, y - 19) - 5) < 1.3 and not (x < 22 and y > 19) or abs(x - 22) < 1.3 and 24 <= y <= 27
    dot = math.hypot(x - 22, y - 30) < 1.4
    return GREY + (255,) if glass or handle or mark or dot else CLEAR


def line(x, y):
    return LIGHT + (255,)


def search_field(x, y):
    """A white rounded field with a light rim; stretched across the bar."""
    if not inside_round_rect(x, y, 60, 28, 6):
        return CLEAR
    if not inside_round_rect(x - 1, y - 1, 58, 26, 5):
        return (214, 206, 194, 255)
    return (255, 255, 255, 255)


def star_card(pressed):
    """A light card with a rim; pressed, it darkens."""
    fill = (236, 228, 216) if pressed else (252, 249, 244)

    def pixel(x, y):
        if not inside_round_rect(x, y, 143, 62, 5):
            return CLEAR
        if not inside_round_rect(x - 1, y - 1, 141, 60, 4):
            return (222, 214, 202, 255)
        return fill + (255,)
    return pixel


def close_button(pressed):
    ink = BROWN if pressed else (150, 136, 122)

    def pixel(x, y):
        if min(segment(x, y, 10, 10, 20, 20), segment(x, y, 10, 20, 20, 10)) <= 1.3:
            return ink + (255,)
        return CLEAR
    return pixel


def sign_in_hint(x, y):
    """A white arrow curving up to the sign-in button at the top right, with a tap mark."""
    on_curve = abs(math.hypot(x - 40, y - 10) - 70) < 2 and x > 60 and y > 30
    head = segment(x, y, 126, 20, 118, 36) < 2 or segment(x, y, 126, 20, 140, 30) < 2
    ring = abs(math.hypot(x - 60, y - 84) - 10) < 1.8
    if on_curve or head or ring or math.hypot(x - 60, y - 84) < 4:
        return (255, 255, 255, 255)
    return CLEAR


def gift_button(pressed):
    """A round button with a gift box, like the show room's own."""
    fill = ORANGE if pressed else (240, 120, 100)

    def pixel(x, y):
        d = math.hypot(x - 20, y - 20)
        if d > 17:
            return CLEAR
        box = 12 <= x <= 28 and 18 <= y <= 29
        lid = 11 <= x <= 29 and 14 <= y <= 17
        ribbon = abs(x - 20) < 1.2 and 14 <= y <= 29
        bow = abs(math.hypot(x - 17, y - 12) - 2.2) < 1 or abs(math.hypot(x - 23, y - 12) - 2.2) < 1
        if ribbon:
            return fill + (255,)
        if box or lid or bow:
            return (255, 255, 255, 255)
        return fill + (255,)
    return pixel


def main():
    at2x = lambda name: os.path.join(BUNDLE, name + "@2x.png")
    write_png(at2x("wifi"), 86, 124, wifi)
    write_png(at2x("lianjie_btn_normal"), 80, 30, reconnect_button(False))
    write_png(at2x("lianjie_btn_press"), 80, 30, reconnect_button(True))
    write_png(at2x("nonedata"), 69, 69, empty_box)
    write_png(at2x("notfind"), 51, 51, not_found)
    write_png(at2x("searchline"), 320, 1, line)
    write_png(at2x("searchbarbg"), 60, 28, search_field)
    write_png(at2x("searchstarbtnn"), 143, 62, star_card(False))
    write_png(at2x("searchstarbtnp"), 143, 62, star_card(True))
    write_png(at2x("lumora_push_closebtnn"), 30, 30, close_button(False))
    write_png(at2x("lumora_push_closebtnp"), 30, 30, close_button(True))
    write_png(at2x("lumora_signin_firstboot"), 173, 103, sign_in_hint)
    write_png(at2x("sendgiftbtnn"), 40, 40, gift_button(False))
    write_png(at2x("sendgiftbtnp"), 40, 40, gift_button(True))


if __name__ == "__main__":
    main()
