#!/usr/bin/env python3
"""Draws the images of our own that the gift panels and the new-user missions use: the live
room's send, storage and shop buttons with their words, the show room's recharge and send
buttons and the count picker's arrow, the missions' pictures, the receive button and the
received mark. Uses the drawing helpers of draw-bundle-images.py and the text of
draw-more-menu-images.py.

All are @2x files for the named-image loader.

Run from anywhere: python3 resources/draw-gift-images.py. Needs pango-view (pango1.0-tools) and a
CJK font (fonts-noto-cjk) for the buttons' words.
"""
import math
import os

from drawing_scripts import load


art = load("draw-bundle-images")
menu = load("draw-more-menu-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)

# The missions' pictures: a colour and a mark for each kind.
MISSIONS = {
    "giftforfinishreg": ((230, 120, 60, 255), "person"),
    "giftformodifynick": ((90, 150, 210, 255), "pen"),
    "giftforsendrose": ((220, 70, 100, 255), "heart"),
    "giftforsendstar": ((240, 180, 40, 255), "star"),
    "giftforgrabsofa": ((150, 104, 72, 255), "sofa"),
    "giftforfollowstar": ((110, 170, 80, 255), "plus"),
    "giftforsharestar": ((120, 110, 200, 255), "arrow"),
    "giftforfinishtopup": ((210, 150, 30, 255), "coin"),
}


def star_inside(x, y, cx, cy, outer):
    corners = [(cx + (outer if i % 2 == 0 else outer * 0.45) * math.sin(i * math.pi / 5),
                cy - (outer if i % 2 == 0 else outer * 0.45) * math.cos(i * math.pi / 5)) for i in range(10)]
    inside = False
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def mark(kind, x, y):
    """A white mark in an 18-point disc centred at (9, 9)."""
    u, v = x - 9, y - 9
    if kind == "person":
        return math.hypot(u, v + 3) <= 2.6 or (math.hypot(u, v - 5.5) <= 5 and v > 1.5)
    if kind == "pen":
        return abs(u + v) <= 1.6 and abs(u - v) <= 9
    if kind == "heart":
        return art.heart(160 + u * 14, 215 + v * 14)
    if kind == "star":
        return star_inside(x, y, 9, 9.5, 6)
    if kind == "sofa":
        return (-6 <= u <= 6 and 0 <= v <= 4) or (abs(abs(u) - 6) <= 1.5 and -3 <= v <= 4) or (-4 <= u <= 4 and -4 <= v <= 0)
    if kind == "plus":
        return (abs(u) <= 1.4 and abs(v) <= 5.5) or (abs(v) <= 1.4 and abs(u) <= 5.5)
    if kind == "arrow":
        return (abs(v) <= 1.3 and -5 <= u <= 3) or (u >= 0 and abs(v) <= 5 - u and u <= 5)
    if kind == "coin":
        return abs(math.hypot(u, v) - 5) <= 1.3 or (abs(u) <= 1.2 and abs(v) <= 3)
    return False


def mission(colour, kind):
    def pixel(x, y):
        if math.hypot(x - 9, y - 9) > 9:
            return CLEAR
        return WHITE if mark(kind, x, y) else colour
    return pixel


def labelled_button(w, h, fill, border, glyph):
    """A rounded button with a glyph drawn by glyph(x, y) in white."""
    def pixel(x, y):
        if not art.inside_round_rect(x, y, w, h, 6):
            return CLEAR
        if not art.inside_round_rect(x - 1, y - 1, w - 2, h - 2, 5):
            return border
        return WHITE if glyph(x, y) else fill
    return pixel


def gift_glyph(x, y):
    return art.gift_box((x - 14) * 320 / 25 + 0, (y - 1) * 320 / 25 + 20) if 14 <= x <= 39 and 1 <= y <= 24 else False


def tick_glyph(x, y):
    return art.segment_distance(x, y, 19, 12.5, 25, 18) <= 1.4 or art.segment_distance(x, y, 25, 18, 36, 7) <= 1.4


def worded_button(w, h, text, fill, points=None):
    """A rounded button of colour `fill` with its words in white, set `points` high (two thirds of
    the button's height unless given)."""
    tw, th, mask = menu.text_mask(text, round((points or h * 2 / 3) * 2))
    left, top = (w * 2 - tw) / 2, (h * 2 - th) / 2

    def pixel(x, y):
        if not art.inside_round_rect(x, y, w, h, 5):
            return CLEAR
        mx, my = int(x * 2 - left), int(y * 2 - top)
        if 0 <= mx < tw and 0 <= my < th and mask[my][mx]:
            return art.blend(fill, (255, 255, 255), mask[my][mx] / 255) + (255,)
        return fill + (255,)
    return pixel


# The live room's gift panel: the send button and the switch between storage and shop, each
# in its normal and its highlighted colour.
PANEL_BUTTONS = [
    ("sendgiftbtn", "sendgiftbtp", 46, 24, "赠送", (255, 174, 0), (214, 130, 0)),
    ("warehousebtnn", "warehousebtnp", 60, 25, "仓库", (214, 130, 0), (255, 174, 0)),
    ("mallbtnn", "mallbtnp", 60, 25, "商城", (60, 140, 200), (90, 170, 230)),
]


def arrow_down(w, h, colour):
    def pixel(x, y):
        return colour if y <= h and abs(x - w / 2) <= (h - y) * (w / 2) / h else CLEAR
    return pixel


def main():
    qiv = os.path.join(art.BUNDLE, "lumoraqiv")
    os.makedirs(qiv, exist_ok=True)
    at2x = lambda folder, name: os.path.join(folder, name + "@2x.png")
    w = art.write_png

    for normal, highlighted, bw, bh, text, fill, pressed in PANEL_BUTTONS:
        w(at2x(art.BUNDLE, normal), bw, bh, worded_button(bw, bh, text, fill))
        w(at2x(art.BUNDLE, highlighted), bw, bh, worded_button(bw, bh, text, pressed))

    # The show room's gift panel: buttons stretched between 17-point caps, and the count arrow.
    w(at2x(qiv, "gift_org_btn"), 40, 32, art.round_button(40, 32, (255, 150, 0, 255), 8))
    w(at2x(qiv, "gift_gree_btn"), 40, 32, art.round_button(40, 32, (70, 175, 70, 255), 8))
    w(at2x(qiv, "fans_rank_arrow"), 14, 7, arrow_down(14, 7, (90, 90, 90, 255)))

    # The new-user missions.
    for name, (colour, kind) in MISSIONS.items():
        w(at2x(art.RESOURCES, name), 18, 18, mission(colour, kind))
    w(at2x(art.RESOURCES, "recvgift"), 55, 25, labelled_button(55, 25, (240, 120, 40, 255), (205, 95, 25, 255), gift_glyph))
    w(at2x(art.RESOURCES, "giftrecved"), 55, 25, labelled_button(55, 25, (185, 180, 172, 255), (160, 155, 148, 255), tick_glyph))


if __name__ == "__main__":
    main()
