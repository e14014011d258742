#!/usr/bin/env python3
"""Draws the pictures of the message boards, their composers and the photo report form: the
message and captcha frames, the send, cancel, comment, reply and delete buttons, the time icon,
the avatar frame and the row lines, with the helpers of draw-bundle-images.py and the text
setter of draw-more-menu-images.py.

Each picture is written at the bundle's top level (name@2x.png, read by name) and inside the
resource bundle, where the other-user screens read it as the file name.png.

Run from anywhere: python3 resources/draw-board-images.py. Needs pango-view (pango1.0-tools)
and a CJK font (fonts-noto-cjk) for the button titles.
"""
import math
import os

from drawing_scripts import load


images = load("draw-bundle-images")
menu = load("draw-more-menu-images")
write_png, CLEAR, inside_round_rect, blend = images.write_png, images.CLEAR, images.inside_round_rect, images.blend
RESOURCES, BUNDLE = images.RESOURCES, images.BUNDLE

GREEN, GREY, RED = (136, 186, 60), (170, 166, 160), (214, 58, 52)
RIM = (214, 206, 194)


def framed(w, h, radius, fill=(255, 255, 255)):
    def pixel(x, y):
        if not inside_round_rect(x, y, w, h, radius):
            return CLEAR
        if not inside_round_rect(x - 1, y - 1, w - 2, h - 2, max(radius - 1, 0)):
            return RIM + (255,)
        return fill + (255,)
    return pixel


def titled(w, h, text, fill, pressed):
    colour = tuple(round(c * 0.82) for c in fill) if pressed else fill
    tw, th, mask = menu.text_mask(text, 30)
    left, top = (w * 2 - tw) / 2, (h * 2 - th) / 2

    def pixel(x, y):
        if not inside_round_rect(x, y, w, h, 6):
            return CLEAR
        mx, my = int(x * 2 - left), int(y * 2 - top)
        if 0 <= mx < tw and 0 <= my < th and mask[my][mx]:
            return blend(colour, (255, 255, 255), mask[my][mx] / 255) + (255,)
        return colour + (255,)
    return pixel


def comment_button(pressed):
    colour = (255, 200, 200, 255) if pressed else (255, 255, 255, 255)

    def pixel(x, y):
        # a speech bubble with a tail at the lower left
        inside = inside_round_rect(x - 7, y - 12, 23, 16, 4)
        tail = 10 <= x <= 15 and 27 <= y <= 32 and (x - 10) >= (y - 27)
        outline = inside and not inside_round_rect(x - 8.8, y - 13.8, 19.4, 12.4, 2.5)
        return colour if outline or tail else CLEAR
    return pixel


def reply_button(pressed):
    fill = tuple(round(c * 0.85) for c in GREEN) if pressed else GREEN

    def pixel(x, y):
        if not inside_round_rect(x - 8, y - 6, 34, 18, 9):
            return CLEAR
        # a curved arrow pointing left
        d = abs(math.hypot(x - 25, y - 19) - 6)
        arrow = (d < 1.2 and x >= 21 and y <= 19) or (abs(y - 13) + abs(x - 19) < 3 and x >= 17)
        return (255, 255, 255, 255) if arrow else fill + (255,)
    return pixel


def time_icon(x, y):
    d = math.hypot(x - 4, y - 4)
    if d > 3.8:
        return CLEAR
    hands = (abs(x - 4) < 0.5 and 1.5 <= y <= 4.2) or (abs(y - 4) < 0.5 and 4 <= x <= 6)
    return (162, 160, 160, 255) if d > 3 or hands else (255, 255, 255, 255)


def avatar_frame(x, y):
    d = math.hypot(x - 20, y - 20)
    return (226, 220, 210, 255) if 18.5 <= d <= 20 else CLEAR


def line(colour):
    return lambda x, y: colour + (255,)


PICTURES = {
    "message_messagebg": (291, 151, framed(291, 151, 6)),
    "message_codebg": (131, 31, framed(131, 31, 4)),
    "message_sendbtnn": (100, 35, titled(100, 35, "发送", GREEN, False)),
    "message_sendbtnp": (100, 35, titled(100, 35, "发送", GREEN, True)),
    "message_cancelsendbtnn": (100, 35, titled(100, 35, "取消", GREY, False)),
    "message_cancelsendbtnp": (100, 35, titled(100, 35, "取消", GREY, True)),
    "message_deletebtnn": (67, 50, titled(67, 50, "删除", RED, True)),
    "message_deletebtnp": (67, 50, titled(67, 50, "删除", RED, False)),
    "message_commentbtnn": (37, 44, comment_button(False)),
    "message_commentbtnp": (37, 44, comment_button(True)),
    "message_replybtnn": (50, 30, reply_button(False)),
    "message_replybtnp": (50, 30, reply_button(True)),
    "message_timeicon": (8, 8, time_icon),
    "fansframe": (40, 40, avatar_frame),
    "myinfo_line": (320, 1, line((230, 226, 218))),
    "otherinfo_line": (320, 1, line((222, 216, 206))),
    "backbtnn": (37, 44, images.back_button(False)),
    "backbtnp": (37, 44, images.back_button(True)),
    "feedbackframe": (277, 187, framed(277, 187, 6)),
}


def main():
    for name, (w, h, pixel) in PICTURES.items():
        write_png(os.path.join(RESOURCES, name + "@2x.png"), w, h, pixel)
        write_png(os.path.join(BUNDLE, name + "@2x.png"), w, h, pixel)
        write_png(os.path.join(BUNDLE, name + ".png"), w, h, pixel, scale=1)


if __name__ == "__main__":
    main()
