#!/usr/bin/env python3
"""Draws the programme centre's and the replay video view's art of our own: the video controls,
slider skins and bell into the bundle's folder lumoraqiv/, and the programme list's tags, flags,
bell, arrows and placeholder covers into the bundle's top level.

Uses the PNG writer of draw-bundle-images.py and the text of draw-more-menu-images.py. Run from
anywhere: python3 resources/draw-programme-images.py. Needs the standard library, pango-view
(pango1.0-tools) and a CJK font for the flags' words, and the ffmpeg command for the two JPEG
placeholders.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")
text_mask = load("draw-more-menu-images").text_mask

CLEAR = art.CLEAR
QIV = os.path.join(art.BUNDLE, "lumoraqiv")
TOP = art.RESOURCES
WHITE = (255, 255, 255, 255)
GREEN = (85, 179, 78, 255)
GREY = (150, 150, 150, 255)
BLUE = (0, 204, 255, 255)
RED = (230, 70, 60, 255)
ORANGE = (255, 150, 30, 255)


def triangle(w, h, colour, inset=0):
    """A play triangle pointing right across the box."""
    def pixel(x, y):
        half = (h - 2 * inset) / 2
        reach = (x - inset) / max(1, w - 2 * inset)
        return colour if inset <= x <= w - inset and abs(y - h / 2) <= half * (1 - reach) else CLEAR
    return pixel


def round_play(x, y):
    d = math.hypot(x - 39, y - 39)
    if d > 37:
        return CLEAR
    if d > 34:
        return WHITE
    inside = 30 <= x <= 56 and abs(y - 39) <= 15 * (1 - (x - 30) / 26)
    return WHITE if inside else (0, 0, 0, 110)


def pause_bars(x, y):
    return WHITE if 2 <= y <= 19 and (1 <= x <= 5 or 8 <= x <= 12) else CLEAR


def return_arrow(x, y):
    return WHITE if abs(x - (3 + abs(y - 10.5) * 0.8)) <= 1.6 and 2 <= y <= 19 else CLEAR


def speaker(x, y):
    body = 3 <= x <= 8 and 7 <= y <= 14
    cone = 8 <= x <= 12 and abs(y - 10.5) <= 2 + (x - 8) * 1.6
    wave = x > 13 and abs(math.hypot(x - 11, y - 10.5) - 6) <= 0.9 and abs(y - 10.5) <= 5
    return WHITE if body or cone or wave else CLEAR


def corners(size, outward):
    """Four corner brackets: outward for full screen, inward for leaving it."""
    def pixel(x, y):
        near = [min(x, size - x), min(y, size - y)]
        if max(near) > size * 0.4:
            return CLEAR
        edge = min(near) <= 1.6 if outward else abs(max(near) - size * 0.4) <= 0.8 or min(near) <= 1.6
        return WHITE if edge else CLEAR
    return pixel


def bar(colour):
    return lambda x, y: colour if 1 <= y <= 3 else CLEAR


def dot(x, y):
    d = math.hypot(x - 7, y - 7)
    return WHITE if d <= 5 else (GREEN if d <= 6.5 else CLEAR)


def bell(w, h, colour):
    def pixel(x, y):
        cx = w / 2
        dome = y <= h * 0.75 and abs(x - cx) <= (w * 0.42) * min(1, (y + 2) / (h * 0.5))
        clapper = math.hypot(x - cx, y - h * 0.85) <= h * 0.1
        return colour if dome or clapper else CLEAR
    return pixel


def tag(colour, mark):
    """A rounded square of `colour` with `mark` in white; the mark answers a truth value or a
    pixel, which counts where it is not clear."""
    def pixel(x, y):
        if not art.inside_round_rect(x, y, 29, 30, 6):
            return CLEAR
        marked = mark(x, y)
        return WHITE if marked is True or (isinstance(marked, tuple) and marked[3] > 0) else colour
    return pixel


def flag(colour, words):
    """A pill with its words in white: what the row's programme is."""
    tw, th, mask = text_mask(words, 20)
    left, top = (52 - tw) / 2, (28 - th) / 2

    def pixel(x, y):
        if not art.inside_round_rect(x, y, 26, 14, 3):
            return CLEAR
        mx, my = int(x * 2 - left), int(y * 2 - top)
        if 0 <= mx < tw and 0 <= my < th and mask[my][mx]:
            return art.blend(colour[:3], WHITE[:3], mask[my][mx] / 255) + (255,)
        return colour
    return pixel


def chevron(colour):
    return lambda x, y: colour if abs(x - (2 + (8.5 - abs(y - 8.5)) * 0.75)) <= 1.3 and 1 <= y <= 16 else CLEAR


def cover(top, bottom):
    def pixel(x, y):
        c = art.blend(top, bottom, y / 70)
        ring = abs(math.hypot(x - 46, y - 35) - 16) <= 2
        return (255, 255, 255, 255) if ring else c + (255,)
    return pixel


def main():
    os.makedirs(QIV, exist_ok=True)
    at2x = lambda folder, name: os.path.join(folder, name + "@2x.png")
    art.write_png(at2x(QIV, "videoroundplaybtn"), 78, 78, round_play)
    art.write_png(at2x(QIV, "videoplaybtn"), 21, 21, triangle(21, 21, WHITE, 3))
    art.write_png(at2x(QIV, "videostopbtn"), 13, 21, pause_bars)
    art.write_png(at2x(QIV, "videoreturnbtn"), 13, 21, return_arrow)
    art.write_png(at2x(QIV, "videovolumebtn"), 21, 21, speaker)
    art.write_png(at2x(QIV, "videofullbtn"), 19, 19, corners(19, True))
    art.write_png(at2x(QIV, "videoclosefullbtn"), 23, 23, corners(23, False))
    art.write_png(at2x(QIV, "videoslidergreen"), 10, 4, bar(GREEN))
    art.write_png(at2x(QIV, "videoslidergray"), 10, 4, bar(GREY))
    art.write_png(at2x(QIV, "videodot"), 14, 14, dot)
    art.write_png(at2x(QIV, "noticebellbtn"), 20, 25, bell(20, 25, BLUE))
    art.write_png(at2x(QIV, "tabbar_line"), 1, 30, lambda x, y: (220, 220, 220, 255))
    art.write_png(at2x(QIV, "press_line_g"), 80, 2, lambda x, y: GREEN)

    art.write_png(at2x(TOP, "livingstar_notice"), 29, 30, tag(BLUE, bell(29, 30, WHITE)))
    art.write_png(at2x(TOP, "livingstar_review"), 29, 30, tag(GREY, triangle(29, 30, WHITE, 8)))
    for frame in range(1, 20):
        phase = frame / 19 * 2 * math.pi
        wave = lambda x, y, phase=phase: 6 <= x <= 23 and abs(y - 15 - 4 * math.sin(x / 3 + phase)) <= 1.5
        art.write_png(at2x(TOP, "livingstar_playing%d" % frame), 29, 30, tag(RED, wave))
    art.write_png(at2x(TOP, "livingstar_flagpre"), 26, 14, flag(BLUE, "预告"))
    art.write_png(at2x(TOP, "livingstar_flagstop"), 26, 14, flag(GREY, "回顾"))
    art.write_png(at2x(TOP, "livingstar_bell_btn"), 18, 21, bell(18, 21, BLUE))
    art.write_png(at2x(TOP, "livingstar_a1_btn_nor"), 10, 17, chevron(GREY))
    art.write_png(at2x(TOP, "livingstar_a1_btn_ovr"), 10, 17, chevron(ORANGE))
    art.write_jpeg(at2x(TOP, "livingstar_default1")[:-4] + ".jpg", 92, 70, cover((90, 120, 170), (40, 60, 100)))
    art.write_jpeg(at2x(TOP, "livingstar_default2")[:-4] + ".jpg", 92, 70, cover((170, 120, 90), (100, 60, 40)))


if __name__ == "__main__":
    main()
