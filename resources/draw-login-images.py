#!/usr/bin/env python3
"""Draws the pictures of the login and registration screens: the backgrounds of both screen
heights, the remembered-account arrow and row line, and the box behind the registration fields,
with the helpers of draw-bundle-images.py.

Run from anywhere: python3 resources/draw-login-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

HERE = os.path.dirname(os.path.abspath(__file__))
images = load("draw-bundle-images")
write_png, CLEAR, inside_round_rect, blend = images.write_png, images.CLEAR, images.inside_round_rect, images.blend

PAPER, WAVE = (244, 238, 230), (232, 222, 208)


def background(w, h):
    """Warm paper with three soft sound waves along the bottom."""
    def pixel(x, y):
        for i, amplitude in enumerate((10, 7, 4)):
            crest = h - 70 + i * 18 + amplitude * math.sin(x / 38 + i * 1.3)
            if abs(y - crest) < 1.5:
                return blend(WAVE, PAPER, i * 0.25) + (255,)
        return PAPER + (255,)
    return pixel


def down_arrow(x, y):
    """A grey chevron pointing down in the middle of the 40-point button."""
    d = min(images.segment_distance(x, y, 14, 17, 20, 23), images.segment_distance(x, y, 20, 23, 26, 17))
    return (130, 124, 118, 255) if d <= 1.3 else CLEAR


def row_line(x, y):
    return (214, 206, 194, 255)


def text_box(w, h):
    """A white box with a rim; the screen draws the lines between its fields."""
    def pixel(x, y):
        if not inside_round_rect(x, y, w, h, 8):
            return CLEAR
        if not inside_round_rect(x - 1, y - 1, w - 2, h - 2, 7):
            return (214, 206, 194, 255)
        return (255, 255, 255, 255)
    return pixel


def main():
    write_png(os.path.join(HERE, "bgLogin@2x.png"), 320, 436, background(320, 436))
    write_png(os.path.join(HERE, "bgLoginIp5@2x.png"), 320, 524, background(320, 524))
    write_png(os.path.join(HERE, "down_arrow@2x.png"), 40, 40, down_arrow)
    write_png(os.path.join(HERE, "down_line@2x.png"), 320, 1, row_line)
    # Stretched with caps of 100 at the sides, 60 at the top and 90 at the bottom.
    write_png(os.path.join(HERE, "register_textboxbg@2x.png"), 276, 192, text_box(276, 192))


if __name__ == "__main__":
    main()
