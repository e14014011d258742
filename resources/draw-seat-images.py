#!/usr/bin/env python3
"""Draws the rush seats' pictures of our own into the bundle: the live room's seat overlay (top
bar, seat panel, empty seat, seat button, subscription button and hint, ticket dialog) and the
show room's seat bar under lumoraqiv/.

Uses the PNG writer and shapes of draw-bundle-images.py and the text of
draw-more-menu-images.py. Run from anywhere: python3 resources/draw-seat-images.py. Needs the
standard library, pango-view (pango1.0-tools) with a CJK font for the hint's words, and the
ffmpeg command for the show room's two JPEG panels.
"""
import math
import os

from drawing_scripts import load

art = load("draw-bundle-images")
menu = load("draw-more-menu-images")

CLEAR = art.CLEAR
WHITE = (255, 255, 255, 255)
GOLD = (250, 190, 60, 255)
GOLD_DARK = (215, 140, 30, 255)
VIOLET_TOP = (64, 24, 80)
VIOLET_BOTTOM = (18, 8, 28)
SEAT_RED = (200, 50, 70, 255)
SEAT_RED_DARK = (140, 30, 50, 255)
GREY = (170, 170, 170, 255)


def top_bar(x, y):
    shade = round(10 + 30 * (1 - y / 44))
    return (shade, shade, shade + 6, 200)


def stage_header(width, height):
    """Footlights along the bottom of a curtain: the strip above the seats."""
    def pixel(x, y):
        fold = 0.5 + 0.5 * math.cos(x / 9)
        colour = art.blend(SEAT_RED_DARK, SEAT_RED, fold * (1 - y / height * 0.6))
        for cx in range(20, width, 40):
            if math.hypot(x - cx, y - (height - 10)) <= 4:
                return GOLD
        return colour + (255,)
    return pixel


def seat_floor(height):
    def pixel(x, y):
        glow = max(0.0, 1 - math.hypot(x - 160, y - height * 0.55) / 220)
        return art.blend(art.blend(VIOLET_TOP, VIOLET_BOTTOM, y / height), (120, 60, 140), glow * 0.35) + (255,)
    return pixel


def chair(width, height):
    """An empty theatre seat: a rounded back and a cushion, in a frame of the seat's size."""
    def pixel(x, y):
        back = art.inside_round_rect(x - width * 0.15, y - 4, width * 0.7, height * 0.55, 8)
        cushion = art.inside_round_rect(x - width * 0.08, y - height * 0.55, width * 0.84, height * 0.2, 5)
        legs = (abs(x - width * 0.22) <= 2 or abs(x - width * 0.78) <= 2) and height * 0.74 <= y <= height * 0.92
        if back:
            stripe = abs(x - width / 2) <= 1.2 and y > 10
            return SEAT_RED_DARK if stripe else SEAT_RED
        if cushion:
            return SEAT_RED_DARK
        if legs:
            return GREY
        return CLEAR
    return pixel


def grab_button(width, height, pressed):
    """A gold pill with an upward arrow: take the seat."""
    fill = GOLD_DARK if pressed else GOLD

    def pixel(x, y):
        if not art.inside_round_rect(x - 1, y - 1, width - 2, height - 2, (height - 2) / 2):
            return CLEAR
        cx, cy = width / 2, height / 2
        head = y - (cy - 6) >= 0 and abs(x - cx) <= (y - (cy - 6)) * 0.9 and y <= cy
        shaft = abs(x - cx) <= 2 and cy <= y <= cy + 6
        return WHITE if head or shaft else fill
    return pixel


def bell(cx, cy, colour):
    def shape(x, y):
        u, v = x - cx, y - cy
        dome = v <= 4 and u * u / 49 + (v - 4) ** 2 / 100 <= 1
        rim = abs(v - 5) <= 1.2 and abs(u) <= 9
        clapper = math.hypot(u, v - 8) <= 2
        return colour if dome or rim or clapper else None
    return shape


def notice_button(subscribed):
    colour = GOLD if subscribed else (220, 220, 220, 255)

    def pixel(x, y):
        mark = bell(18.5, 18, colour)(x, y)
        if subscribed and math.hypot(x - 27, y - 12) <= 4:
            return (230, 60, 60, 255)
        return mark or CLEAR
    return pixel


# The hint's words, a line each, and where each line's top stands in the callout.
HINT_LINES = [("点这里订阅开播提醒", 50), ("主播开播时，第一时间通知你", 80)]


def hint():
    """A callout pointing up at the subscription button at the right end of the top bar, with
    the bell and the words of what the button does."""
    lines = [(menu.text_mask(text, 26), top) for text, top in HINT_LINES]

    def pixel(x, y):
        tail = 250 <= x <= 275 and y <= 20 and abs(x - 262) <= y * 0.6
        body = art.inside_round_rect(x - 10, y - 20, 275, 115, 12)
        if not (tail or body):
            return CLEAR
        if bell(60, 75, GOLD)(x, y):
            return GOLD
        shade = (40, 40, 50) if body and y <= 130 else None
        for (width, height, mask), top in lines:
            mx, my = int((x - 95) * 2), int((y - top) * 2)
            if shade and 0 <= mx < width and 0 <= my < height and mask[my][mx]:
                return art.blend(shade, (255, 255, 255), mask[my][mx] / 255) + (230,)
        return (255, 255, 255, 40) if not shade else shade + (230,)
    return pixel


def ticket_panel(x, y):
    if not art.inside_round_rect(x, y, 250, 140, 10):
        return CLEAR
    if y <= 4:
        return GOLD
    return (248, 246, 242, 255)


def square_button(width, height, fill, mark):
    def pixel(x, y):
        if not art.inside_round_rect(x - 2, y - 2, width - 4, height - 4, 6):
            return CLEAR
        return WHITE if mark(x - width / 2, y - height / 2) else fill
    return pixel


def plus(u, v):
    return (abs(u) <= 1.6 and abs(v) <= 8) or (abs(v) <= 1.6 and abs(u) <= 8)


def tick(u, v):
    return min(art.segment_distance(u, v, -9, 0, -3, 7), art.segment_distance(u, v, -3, 7, 10, -7)) <= 2


def cross(u, v):
    return min(art.segment_distance(u, v, -7, -7, 7, 7), art.segment_distance(u, v, -7, 7, 7, -7)) <= 2


def camera(crossed, pressed):
    colour = GOLD if pressed else WHITE

    def pixel(x, y):
        body = art.inside_round_rect(x - 1, y - 3, 12, 10, 2)
        lens = 13 <= x <= 19 and abs(y - 8) <= (x - 13) * 0.7 + 1
        slash = crossed and art.segment_distance(x, y, 2, 15, 18, 1) <= 1.2
        return colour if body or lens or slash else CLEAR
    return pixel


def small_back(pressed):
    colour = GOLD if pressed else WHITE

    def pixel(x, y):
        d = min(art.segment_distance(x, y, 11, 13.5, 18, 6.5), art.segment_distance(x, y, 11, 13.5, 18, 20.5))
        return colour if d <= 1.3 else CLEAR
    return pixel


def main():
    at2x = lambda name: os.path.join(art.BUNDLE, name + "@2x.png")
    art.write_png(at2x("livetopbar"), 320, 44, top_bar)
    art.write_png(at2x("livebackbtnn"), 40, 44, art.back_button(False))
    art.write_png(at2x("livebackbtnp"), 40, 44, art.back_button(True))
    art.write_png(at2x("rusheat_bottom_bg5_pic"), 320, 88, stage_header(320, 88))
    art.write_png(at2x("rushseat_bottom_bg"), 320, 240, seat_floor(240))
    art.write_png(at2x("rushseat_bg"), 52, 72, chair(52, 72))
    art.write_png(at2x("rushseat_normal"), 59, 25, grab_button(59, 25, False))
    art.write_png(at2x("rushseat_hl"), 59, 25, grab_button(59, 25, True))
    art.write_png(at2x("lumora_push_concernviewbtnn"), 37, 44, notice_button(False))
    art.write_png(at2x("lumora_push_concernviewbtnp"), 37, 44, notice_button(True))
    art.write_png(at2x("lumora_subscribe_firstboot"), 290, 143, hint())
    art.write_png(at2x("seat_ticket_bg"), 250, 140, ticket_panel)
    for suffix, shade in (("normal", 0), ("hl", 40)):
        dim = lambda colour: tuple(max(0, c - shade) for c in colour[:3]) + (255,)
        art.write_png(at2x("seat_add_btn_" + suffix), 55, 30, square_button(55, 30, dim(GOLD), plus))
        art.write_png(at2x("seat_confirm_btn_" + suffix), 60, 40, square_button(60, 40, dim((70, 170, 90, 255)), tick))
        art.write_png(at2x("seat_cancel_btn_" + suffix), 60, 40, square_button(60, 40, dim((150, 150, 150, 255)), cross))

    show = os.path.join(art.BUNDLE, "lumoraqiv")
    os.makedirs(show, exist_ok=True)
    in_show = lambda name: os.path.join(show, name + "@2x.png")
    art.write_png(in_show("starlivebackbtnn"), 30, 27, small_back(False))
    art.write_png(in_show("starlivebackbtnp"), 30, 27, small_back(True))
    art.write_png(in_show("starlivestopvideo"), 20, 16, camera(True, False))
    art.write_png(in_show("starlivestartvideo"), 20, 16, camera(False, False))
    art.write_jpeg(os.path.join(show, "starushseat_bottom_topbg@2x.jpg"), 320, 88, stage_header(320, 88))
    art.write_jpeg(os.path.join(show, "starrushseat_bottom_bottombg@2x.jpg"), 320, 300, seat_floor(300))
    art.write_png(in_show("starlive_rushseat_bg"), 42, 72, chair(42, 72))
    art.write_png(in_show("starrushseat_normal"), 54, 32, grab_button(54, 32, False))
    art.write_png(in_show("starrushseat_hl"), 54, 32, grab_button(54, 32, True))


if __name__ == "__main__":
    main()
