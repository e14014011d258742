#!/usr/bin/env python3
"""Draws the recharge hub's and the App Store panel's art of our own: the menu button of the
dark title bar, the four payment-method buttons (normal and pressed), the restore button
(enabled and disabled) and the price button's background.

Uses the PNG writer and shapes of draw-bundle-images.py. Run from anywhere:
python3 resources/draw-store-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)


def method_button(fill, glyph, pressed):
    """A 75 x 75 rounded tile with a white glyph; darker when pressed."""
    shade = 0.8 if pressed else 1.0
    colour = tuple(round(c * shade) for c in fill) + (255,)

    def pixel(x, y):
        if not art.inside_round_rect(x, y, 75, 75, 14):
            return CLEAR
        return WHITE if glyph(x, y) else colour
    return pixel


def alipay_glyph(x, y):
    """A ring with the yuan sign inside."""
    ring = abs(math.hypot(x - 37.5, y - 37.5) - 20) <= 2.5
    stem = abs(x - 37.5) <= 2 and 38 <= y <= 50
    bars = any(abs(y - b) <= 1.5 and 29 <= x <= 46 for b in (39, 45))
    arms = 24 <= y <= 38 and abs(abs(x - 37.5) - (38 - y) * 0.75) <= 2
    return ring or stem or bars or arms


def phone_glyph(x, y):
    """A phone outline with its screen."""
    outer = art.inside_round_rect(x - 25, y - 15, 25, 45, 4)
    screen = art.inside_round_rect(x - 28.5, y - 21, 18, 28, 1)
    button = math.hypot(x - 37.5, y - 54) <= 2
    return outer and not screen and not button


def card_glyph(stripe):
    """A bank card; the credit card has a chip, the deposit card a magnetic stripe."""
    def glyph(x, y):
        card = art.inside_round_rect(x - 15, y - 23, 45, 29, 4)
        if not card:
            return False
        if stripe:
            return not (29 <= y <= 34)
        chip = art.inside_round_rect(x - 20, y - 29, 10, 8, 1)
        return not chip
    return glyph


def restore_button(enabled):
    """A 65 x 25 rounded button with a circling arrow and the word space left plain."""
    fill = (255, 156, 0, 255) if enabled else (200, 196, 190, 255)

    def pixel(x, y):
        if not art.inside_round_rect(x, y, 65, 25, 4):
            return CLEAR
        d = math.hypot(x - 32.5, y - 12.5)
        angle = math.atan2(y - 12.5, x - 32.5)
        arc = abs(d - 7) <= 1.3 and not (-0.9 < angle < -0.1)
        head = 37 <= x <= 42 and 3 <= y <= 8 and (x - 37) + (8 - y) <= 5.5
        return WHITE if arc or head else fill
    return pixel


def price_background(x, y):
    top, bottom = (255, 176, 50), (245, 136, 0)
    if not art.inside_round_rect(x, y, 65, 26, 5):
        return CLEAR
    t = y / 26
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)


def main():
    at2x = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(at2x("topup_navleftmenubtnn"), 37, 44, art.menu_button(False))
    art.write_png(at2x("topup_navleftmenubtnp"), 37, 44, art.menu_button(True))
    methods = {
        "alipay": ((0, 160, 233), alipay_glyph),
        "moble": ((107, 190, 70), phone_glyph),
        "deposit": ((232, 80, 60), card_glyph(True)),
        "credit": ((246, 160, 30), card_glyph(False)),
    }
    for name, (fill, glyph) in methods.items():
        art.write_png(at2x("topup_%sbtnn" % name), 75, 75, method_button(fill, glyph, False))
        art.write_png(at2x("topup_%sbtnp" % name), 75, 75, method_button(fill, glyph, True))
    art.write_png(os.path.join(art.BUNDLE, "restorerefreshenable.png"), 65, 25, restore_button(True), scale=1)
    art.write_png(os.path.join(art.BUNDLE, "restorerefreshdisable.png"), 65, 25, restore_button(False), scale=1)
    art.write_png(os.path.join(art.RESOURCES, "Price_bg@2x.png"), 65, 26, price_background)


if __name__ == "__main__":
    main()
