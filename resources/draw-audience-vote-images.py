#!/usr/bin/env python3
"""Draws the room's audience rows and action strip, and the star contest's badge, panel and
rules dialog images of our own into the bundle.

Uses the PNG writer and shapes of draw-bundle-images.py. Run from anywhere:
python3 resources/draw-audience-vote-images.py. Needs only the standard library.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")

CLEAR = art.CLEAR
GREY = (160, 150, 140, 255)
STRIP = (154, 159, 168, 255)
WHITE = (255, 255, 255, 255)
PINK = (238, 71, 125, 255)
DEEP_PINK = (200, 40, 95, 255)
PALE_PINK = (255, 235, 247, 255)


def chevron(pointing_down):
    """An 18 x 18 grey chevron, open downwards or upwards."""
    def pixel(x, y):
        yy = y if pointing_down else 18 - y
        d = min(art.segment_distance(x, yy, 4, 6, 9, 11), art.segment_distance(x, yy, 9, 11, 14, 6))
        return GREY if d <= 1.4 else CLEAR
    return pixel


def notch(x, y):
    """The strip's notch, 15 x 6: a triangle pointing up into the row above."""
    return STRIP if abs(x - 7.5) <= y * 1.25 else CLEAR


def photo_frame(x, y):
    """A 40 x 40 ring around the photo."""
    d = math.hypot(x - 20, y - 20)
    return (226, 214, 198, 255) if 18.5 <= d <= 20 else CLEAR


def default_photo(x, y):
    """A 38 x 38 head and shoulders for a viewer without a photo."""
    return art.default_head(x * 2, y * 2)


def admin_mark(x, y):
    """An 8 x 12 shield."""
    inside = abs(x - 4) <= 4 - max(0, y - 7) * 0.8 and 0 <= y <= 12
    return (240, 160, 40, 255) if inside else CLEAR


def glyph_file(x, y):
    return 12 <= x <= 27 and 6 <= y <= 27 and not (15 <= x <= 24 and int(y) in (11, 15, 19, 23))


def glyph_gift(x, y):
    return art.gift_box(160 + (x - 19.5) * 9, 235 + (y - 16.5) * 9)


def glyph_chat(x, y):
    u, v = (x - 19.5) / 10, (y - 15) / 7
    tail = 12 <= x <= 16 and 19 <= y <= 26 - (x - 12)
    return u * u + v * v <= 1 or tail


def glyph_kick(x, y):
    door = 10 <= x <= 20 and 7 <= y <= 26 and not (12 <= x <= 18 and 9 <= y <= 24)
    arrow = art.segment_distance(x, y, 17, 16.5, 30, 16.5) <= 1.3 or \
        art.segment_distance(x, y, 30, 16.5, 26, 12.5) <= 1.3 or art.segment_distance(x, y, 30, 16.5, 26, 20.5) <= 1.3
    return door or arrow


def glyph_ban(x, y):
    d = math.hypot(x - 19.5, y - 16.5)
    return 8 <= d <= 10.5 or (d <= 10 and art.segment_distance(x, y, 12.5, 9.5, 26.5, 23.5) <= 1.3)


def glyph_warn(x, y):
    triangle = y <= 27 and abs(x - 19.5) <= (y - 5) * 0.55 and y >= 5
    mark = abs(x - 19.5) <= 1.2 and (10 <= y <= 20 or 22.5 <= y <= 24.5)
    return triangle and not mark


def strip_button(glyph, pressed):
    """A 39 x 33 button of the strip: a rounded key with a white glyph."""
    fill = (96, 102, 114, 255) if pressed else (124, 130, 142, 255)
    def pixel(x, y):
        if not art.inside_round_rect(x, y, 39, 33, 6):
            return CLEAR
        return WHITE if glyph(x, y) else fill
    return pixel


def vote_icon(x, y):
    """The 18 x 18 badge icon: a pink heart."""
    return PINK if art.heart(160 + (x - 9) * 10, 215 + (y - 9.5) * 10) else CLEAR


def info_button(pressed):
    """A 40 x 40 round "i"."""
    def pixel(x, y):
        d = math.hypot(x - 20, y - 20)
        if d > 14:
            return CLEAR
        mark = abs(x - 20) <= 1.6 and (17 <= y <= 27 or 12 <= y <= 14.5)
        return WHITE if mark else (DEEP_PINK if pressed else PINK)
    return pixel


def line(x, y):
    """A 4 x 1 dotted pink line."""
    return PINK if x < 2 else CLEAR


def box(x, y):
    """The rules dialog's 40 x 40 box: white with a pink edge (stretched between 8-point caps)."""
    if not art.inside_round_rect(x, y, 40, 40, 8):
        return CLEAR
    return WHITE if art.inside_round_rect(x - 1, y - 1, 38, 38, 7) else PINK


def logo(x, y):
    """The 132 x 86 sign above the rules: a pink disc with a white microphone."""
    d = math.hypot(x - 66, y - 43)
    if d > 42:
        return CLEAR
    return WHITE if art.microphone(160 + (x - 66) * 4, 240 + (y - 43) * 4) else PINK


def main():
    at2x = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(at2x("downarrow"), 18, 18, chevron(True))
    art.write_png(at2x("uparrow"), 18, 18, chevron(False))
    art.write_png(at2x("unfoldarrow"), 15, 6, notch)
    art.write_png(at2x("audiencephotoframe"), 40, 40, photo_frame)
    art.write_png(at2x("listdefaultphoto"), 38, 38, default_photo)
    art.write_png(at2x("administratoricon"), 8, 12, admin_mark)
    glyphs = {"audiencefilebtn": glyph_file, "audiencegiftbtn": glyph_gift, "audiencechatbtn": glyph_chat,
              "kickoutbtn": glyph_kick, "banspeakbtn": glyph_ban, "audiencewarnbtn": glyph_warn}
    for name, glyph in glyphs.items():
        # The ban button rests on its "p" picture and darkens to its "n" one.
        resting, pressed = ("p", "n") if name == "banspeakbtn" else ("n", "p")
        art.write_png(at2x(name + resting), 39, 33, strip_button(glyph, False))
        art.write_png(at2x(name + pressed), 39, 33, strip_button(glyph, True))

    art.write_png(at2x("img_vote"), 18, 18, vote_icon)
    art.write_png(at2x("btn_vote_submit_normal"), 20, 38, art.round_button(20, 38, PINK, 4))
    art.write_png(at2x("btn_vote_submit_press"), 20, 38, art.round_button(20, 38, DEEP_PINK, 4))
    art.write_png(at2x("btn_vote_submit_UNpress"), 20, 38, art.round_button(20, 38, (200, 190, 196, 255), 4))
    art.write_png(at2x("btn_Information_normal"), 40, 40, info_button(False))
    art.write_png(at2x("btn_Information_press"), 40, 40, info_button(True))
    art.write_png(at2x("bg_line"), 4, 1, line)
    art.write_png(at2x("bg_box"), 40, 40, box)
    # The dialog names this picture with its scale.
    art.write_png(os.path.join(art.BUNDLE, "img_sing_logo@2x.png"), 132, 86, logo)


if __name__ == "__main__":
    main()
