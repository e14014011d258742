#!/usr/bin/env python3
"""Draws the simple images of our own that the screens use, as PNG files in the bundle.

Images the code loads with UIImage::imageNamed are drawn as @2x files, which the loader prefers;
the rich and star level badges are read by their exact path, so they are drawn at 1x.

Run from anywhere: python3 resources/draw-bundle-images.py. Needs only the standard library.
"""
import colorsys
import math
import os
import struct
import zlib

RESOURCES = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.join(RESOURCES, "VARuz_ADA_Vavazu.bundle")
FOLDER = os.path.join(BUNDLE, "EmojiSource")
SCALE = 2
NORMAL_COUNT, VIP_COUNT = 60, 30


def write_png(path, width, height, pixel, scale=SCALE):
    """pixel(x, y) in points -> (r, g, b, a) on 0..255; sampled 2 x 2 per pixel."""
    rows = bytearray()
    for py in range(height * scale):
        rows.append(0)
        for px in range(width * scale):
            acc = [0, 0, 0, 0]
            for sx in (0.25, 0.75):
                for sy in (0.25, 0.75):
                    r, g, b, a = pixel((px + sx) / scale, (py + sy) / scale)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            alpha = acc[3] / 4
            rows.extend([round(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)] + [round(alpha)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)


def rgb(hue, saturation=0.75, value=0.98):
    return tuple(round(c * 255) for c in colorsys.hsv_to_rgb(hue % 1, saturation, value))


def inside_round_rect(x, y, w, h, radius):
    cx, cy = min(max(x, radius), w - radius), min(max(y, radius), h - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and 0 <= x <= w and 0 <= y <= h


def face(number, vip):
    """A round face whose colour and mouth vary with the number; VIP faces wear a crown band."""
    base = rgb(0.78 + number * 0.031, 0.55) if vip else rgb(0.12 + (number % 7) * 0.02)
    smile = ((number * 37) % 11 - 5) / 5  # -1 frown .. 1 smile

    def pixel(x, y):
        dx, dy = x - 14, y - 14
        d = math.hypot(dx, dy)
        if d > 13:
            return CLEAR
        if d > 12:
            return (120, 80, 20, 255)
        if vip and y < 8 and abs(dx) < 9:
            return (250, 200, 40, 255)
        if math.hypot(abs(dx) - 4.5, dy + 3) < 1.8:
            return (60, 40, 20, 255)
        mouth_y = 19 + smile * 0.15 * (dx * dx) / 4 - smile * 1.5
        if abs(dx) < 6 and abs(y - mouth_y) < 0.9:
            return (90, 40, 20, 255)
        return base + (255,)
    return pixel


def panel(w, h, fill, line=None, icon=None):
    def pixel(x, y):
        if icon:
            colour = icon(x, y)
            if colour:
                return colour
        if line and y >= h - 2:
            return line
        return fill
    return pixel


def dot(cx, cy, radius, colour):
    return lambda x, y: colour if math.hypot(x - cx, y - cy) <= radius else None


def send_button(fill):
    def pixel(x, y):
        if not inside_round_rect(x - 4, y - 5, 52, 25, 5):
            return CLEAR
        # a paper plane: a triangle pointing right
        if 20 <= x <= 40 and abs(y - 17.5) <= (40 - x) * 0.35:
            return (255, 255, 255, 255)
        return fill
    return pixel


def delete_key(x, y):
    # a key shaped like a tag pointing left, with a cross
    if not (3 <= x <= 25 and 7 <= y <= 21) or (x < 10 and abs(y - 14) > (x - 3)):
        return CLEAR
    if 12 <= x <= 20 and (abs((x - 16) - (y - 14)) < 1 or abs((x - 16) + (y - 14)) < 1) and abs(y - 14) <= 4:
        return (255, 255, 255, 255)
    return (140, 140, 140, 255)


def segment_distance(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - ax - t * vx, y - ay - t * vy)


def title_bar(x, y):
    # dark red, lighter at the top, with a thin darker line along the bottom
    if y >= 43:
        return (70, 8, 12, 255)
    t = y / 43
    return (round(170 - 80 * t), round(30 - 16 * t), round(38 - 18 * t), 255)


def back_button(pressed):
    colour = (255, 200, 200, 255) if pressed else (255, 255, 255, 255)

    def pixel(x, y):
        if pressed and inside_round_rect(x - 3, y - 7, 31, 30, 6):
            halo = (255, 255, 255, 60)
        else:
            halo = CLEAR
        # a chevron pointing left, its tip at (12, 22)
        d = min(segment_distance(x, y, 12, 22, 22, 12), segment_distance(x, y, 12, 22, 22, 32))
        return colour if d <= 1.6 else halo
    return pixel


def menu_button(pressed):
    colour = (255, 200, 200, 255) if pressed else (255, 255, 255, 255)

    def pixel(x, y):
        for line_y in (15, 22, 29):
            if segment_distance(x, y, 8, line_y, 28, line_y) <= 1.4:
                return colour
        if pressed and inside_round_rect(x - 3, y - 7, 31, 30, 6):
            return (255, 255, 255, 60)
        return CLEAR
    return pixel


def tip_pointer(x, y):
    # a small white triangle pointing down, under the row that was opened
    if y <= 7 and abs(x - 7) <= (7 - y) * 0.9:
        return (255, 255, 255, 255)
    return CLEAR


def close_button():
    fill = (230, 70, 80, 255)

    def pixel(x, y):
        d = math.hypot(x - 40, y - 24.5)
        if d > 19:
            return CLEAR
        if d > 17.5:
            return (255, 255, 255, 255)
        # a cross: the plus of the closed menu turned a quarter
        if min(segment_distance(x, y, 33, 17.5, 47, 31.5), segment_distance(x, y, 47, 17.5, 33, 31.5)) <= 1.8:
            return (255, 255, 255, 255)
        return fill
    return pixel


def gift_flash(frame):
    """A burst of rays behind a gift, turned a little further on each frame."""
    def pixel(x, y):
        dx, dy = x - 60, y - 60
        d = math.hypot(dx, dy)
        if d > 58:
            return CLEAR
        angle = math.atan2(dy, dx) + frame * math.pi / 18
        ray = (math.cos(angle * 12) + 1) / 2
        fade = 1 - d / 58
        alpha = round(255 * fade * (0.35 + 0.65 * ray))
        return (255, round(200 + 40 * ray), round(60 + 40 * frame), alpha)
    return pixel


DIGITS = {
    "0": ("111", "101", "101", "101", "111"), "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"), "3": ("111", "001", "111", "001", "111"),
    "4": ("101", "101", "111", "001", "001"), "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"), "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"), "9": ("111", "101", "111", "001", "111"),
}


def digit_at(text, x, y, left, top, size):
    """True where the digits of text, each 3 x 5 cells of size points, cover (x, y)."""
    column, row = math.floor((x - left) / size), math.floor((y - top) / size)
    if row < 0 or row > 4 or column < 0:
        return False
    index, cell = divmod(column, 4)
    return index < len(text) and cell < 3 and DIGITS[text[index]][row][cell] == "1"


def level_badge(level, star):
    """A rounded tag with a gem (rich) or a star on the left and the level number on the right."""
    hue = (0.58 + level * 0.013) if star else (0.08 - level * 0.008)
    fill = rgb(hue, 0.7, 0.9)
    dark = rgb(hue, 0.8, 0.55)
    text = str(level)

    def in_star(x, y):
        dx, dy = x - 8, y - 8
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx) + math.pi / 2
        return r <= 3 + 3.5 * (math.cos(5 * a) + 1) / 2

    def in_gem(x, y):
        return abs(x - 8) * 1.2 + abs(y - 8.5) <= 6

    def pixel(x, y):
        if not inside_round_rect(x, y, 36, 16, 5):
            return CLEAR
        if (in_star if star else in_gem)(x, y):
            return (255, 240, 120, 255)
        width = len(text) * 4 - 1
        if digit_at(text, x, y, 33 - width * 2, 3, 2):
            return (255, 255, 255, 255)
        if not inside_round_rect(x - 1, y - 1, 34, 14, 4):
            return dark + (255,)
        return fill + (255,)
    return pixel


def write_jpeg(path, width, height, pixel):
    """The same drawing as write_png, stored as a JPEG through the ffmpeg command."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "picture.png")
        write_png(png, width, height, pixel)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", png, "-q:v", "3", path], check=True)


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def guide_page(top, bottom, shape):
    """A full-screen guide picture: a vertical gradient with a large light emblem."""
    def pixel(x, y):
        if shape(x, y):
            return (255, 255, 255, 235)
        glow = max(0.0, 1 - math.hypot(x - 160, y - 230) / 190)
        return blend(blend(top, bottom, y / 568), (255, 255, 255), glow * 0.18) + (255,)
    return pixel


def microphone(x, y):
    head = math.hypot(x - 160, y - 190) <= 46
    grille = math.hypot(x - 160, y - 190) <= 40 and int((y - 150) / 8) % 2 == 0 and abs(x - 160) < 36
    handle = abs(x - 160) <= 12 and 236 <= y <= 330 and abs(x - 160) <= 12 - (y - 236) * 0.04
    ring = abs(math.hypot(x - 160, y - 206) - 62) <= 3 and y > 206
    return (head and not grille) or handle or ring


def gift_box(x, y):
    box = 95 <= x <= 225 and 190 <= y <= 320
    lid = 85 <= x <= 235 and 160 <= y <= 190
    ribbon = abs(x - 160) <= 9 and 160 <= y <= 320
    bow = any(math.hypot((x - cx) / 1.6, y - 140) <= 18 and abs(math.hypot((x - cx) / 1.6, y - 140) - 12) <= 6
              for cx in (134, 186))
    return (box or lid) and not (ribbon and not lid and abs(x - 160) < 3) or bow


def heart(x, y):
    u, v = (x - 160) / 75, (y - 215) / 75
    return (u * u + (-v) * (-v) - 1) ** 3 - u * u * (-v) ** 3 <= 0


def round_button(w, h, fill, radius):
    return lambda x, y: fill if inside_round_rect(x, y, w, h, radius) else CLEAR


def page_dot(size, fill, ring=None):
    def pixel(x, y):
        d = math.hypot(x - size / 2, y - size / 2)
        if d > size / 2:
            return CLEAR
        if ring and d > size / 2 - 2:
            return ring
        return fill
    return pixel


def default_head(x, y):
    """A grey silhouette in a light circle, for a user without a photo."""
    if math.hypot(x - 38, y - 38) > 38:
        return CLEAR
    if math.hypot(x - 38, y - 30) <= 14 or (math.hypot((x - 38) / 1.25, y - 72) <= 26 and y > 50):
        return (150, 156, 168, 255)
    return (222, 226, 232, 255)


def menu_icon(kind):
    """22 x 22 line icons of the menu rows, in a light grey."""
    ink = (214, 218, 226, 255)

    def pixel(x, y):
        if kind == "home":
            roof = abs(y - (2 + abs(x - 11) * 8 / 9)) <= 1.2 and 2 <= x <= 20
            walls = (abs(x - 5) <= 1 or abs(x - 17) <= 1) and 9 <= y <= 19 or abs(y - 19) <= 1 and 5 <= x <= 17
            return ink if roof or walls else CLEAR
        if kind == "living":
            circle = abs(math.hypot(x - 11, y - 11) - 9) <= 1.1
            play = 8 <= x <= 16 and abs(y - 11) <= (16 - x) * 0.6
            return ink if circle or play else CLEAR
        if kind == "ranking":
            bars = any(abs(x - cx) <= 2 and top <= y <= 19 for cx, top in ((5, 11), (11, 4), (17, 8)))
            return ink if bars else CLEAR
        if kind == "topup":
            ring = abs(math.hypot(x - 11, y - 11) - 9) <= 1.1
            yen = (abs(x - 11) <= 0.9 and 11 <= y <= 17) or (abs(y - 12) <= 0.8 and 7 <= x <= 15) or \
                  (y <= 11 and 5 <= y and abs(abs(x - 11) - (11 - y) * 0.7) <= 0.9)
            return ink if ring or yen else CLEAR
        d = math.hypot(x - 11, y - 11)  # setting: a gear
        teeth = d <= 10 and math.cos(8 * math.atan2(y - 11, x - 11)) > 0.3
        return ink if (d <= 7.5 or teeth) and d >= 3.5 else CLEAR
    return pixel


def draw_menu_and_guide():
    at2x = lambda name: os.path.join(RESOURCES, name + "@2x.png")
    pages = (("guidepage51", (124, 58, 237), (236, 72, 153), microphone),
             ("guidepage52", (14, 116, 224), (45, 212, 191), gift_box),
             ("guidepage53", (234, 88, 12), (244, 63, 94), heart))
    for name, top, bottom, shape in pages:
        write_jpeg(os.path.join(RESOURCES, name + "@2x.jpg"), 320, 568, guide_page(top, bottom, shape))
    write_png(at2x("guidestartbtn"), 191, 70, round_button(191, 70, (255, 255, 255, 235), 35))
    write_png(at2x("curpageicon"), 28, 28, page_dot(28, (255, 255, 255, 255), (255, 255, 255, 120)))
    write_png(at2x("otherpageicon"), 10, 10, page_dot(10, (255, 255, 255, 130)))
    write_png(at2x("leftnav_headimgdefoult"), 76, 76, default_head)
    write_png(at2x("leftnav_row_selected"), 160, 47, round_button(160, 47, (70, 74, 84, 255), 6))
    for kind in ("home", "living", "ranking", "topup", "setting"):
        write_png(at2x("leftnav_" + kind), 22, 22, menu_icon(kind))


def title_back_arrow(x, y):
    """The browser's back arrow: a dark grey chevron on its light title bar."""
    d = min(segment_distance(x, y, 8, 11, 17, 3), segment_distance(x, y, 8, 11, 17, 19))
    return (51, 51, 51, 255) if d <= 1.6 else CLEAR


def toolbar_arrow(pointing_left, pressed):
    """A browser toolbar arrow, a filled triangle with a short shaft, 40 x 40."""
    colour = (200, 60, 60, 255) if pressed else (96, 96, 96, 255)

    def pixel(x, y):
        u = 40 - x if pointing_left else x
        head = 20 <= u <= 29 and abs(y - 20) <= (29 - u) * 0.9
        shaft = 11 <= u < 20 and abs(y - 20) <= 2.2
        return colour if head or shaft else CLEAR
    return pixel


def toolbar_reload(pressed):
    """A circular arrow: most of a ring, with a head at its open end."""
    colour = (200, 60, 60, 255) if pressed else (96, 96, 96, 255)

    def pixel(x, y):
        dx, dy = x - 20, y - 20
        angle = math.degrees(math.atan2(dy, dx)) % 360
        ring = abs(math.hypot(dx, dy) - 10) <= 1.6 and not 290 <= angle <= 340
        head = 26 <= x <= 34 and 6 <= y <= 14 and (x - 26) + (14 - y) <= 8
        return colour if ring or head else CLEAR
    return pixel


def draw_launch_images():
    """The launch images the splash shows while the opening image is asked for."""
    top, bottom = (178, 28, 40), (84, 10, 18)
    write_png(os.path.join(RESOURCES, "Default-568h@2x.png"), 320, 568, guide_page(top, bottom, microphone))
    write_png(os.path.join(RESOURCES, "Default@2x.png"), 320, 480, guide_page(top, bottom, microphone))


def chevron(x, y):
    """The settings rows' arrow: a grey chevron pointing right, 18 x 18."""
    d = min(segment_distance(x, y, 7, 4, 12, 9), segment_distance(x, y, 12, 9, 7, 14))
    return (180, 172, 165, 255) if d <= 1.3 else CLEAR


def tick(x, y):
    """The do-not-disturb tick, 17 x 12."""
    d = min(segment_distance(x, y, 2, 6, 6.5, 10), segment_distance(x, y, 6.5, 10, 15, 2))
    return (229, 86, 79, 255) if d <= 1.4 else CLEAR


def settings_icon(kind):
    """A 22 x 22 icon of a settings row: a coloured disc with a white mark."""
    fills = {"modifypassicon": 0.0, "message": 0.58, "feedbackicon": 0.33, "checkupdateicon": 0.12,
             "comment": 0.15, "abouticon": 0.7}
    fill = rgb(fills[kind], 0.6, 0.9) + (255,)
    white = (255, 255, 255, 255)

    def mark(x, y):
        if kind == "modifypassicon":  # a padlock
            return (7 <= x <= 15 and 10 <= y <= 16) or abs(math.hypot(x - 11, y - 9) - 3) <= 0.8 and y <= 10
        if kind == "message":  # an envelope
            return 5 <= x <= 17 and 7 <= y <= 15 and (y in (7, 15) or abs(y - 7 - abs(x - 11) * 0.6) <= 0.7
                                                       or x in (5, 17))
        if kind == "feedbackicon":  # a speech bubble
            return inside_round_rect(x - 5, y - 6, 12, 8, 2) or (7 <= x <= 9 and 14 <= y <= 16)
        if kind == "checkupdateicon":  # an arrow up
            return (abs(x - 11) <= 1 and 7 <= y <= 16) or (y <= 11 and abs(abs(x - 11) - (y - 6)) <= 0.9)
        if kind == "comment":  # a star
            a = math.atan2(y - 11, x - 11)
            return math.hypot(x - 11, y - 11) <= 3 + 3 * max(0, math.cos(5 * (a + math.pi / 2)))
        return (abs(x - 11) <= 1 and 9.5 <= y <= 16) or math.hypot(x - 11, y - 6.5) <= 1.2  # an "i"

    def pixel(x, y):
        if math.hypot(x - 11, y - 11) > 10.5:
            return CLEAR
        return white if mark(x, y) else fill
    return pixel


def eye(open_eye):
    """Show or mask the passwords: an eye, crossed out when masked, 24 x 24."""
    def pixel(x, y):
        lid = abs(abs(y - 12) - max(0.0, 5 - (x - 12) ** 2 / 16)) <= 0.9 and 4 <= x <= 20
        pupil = math.hypot(x - 12, y - 12) <= 2.5
        cross = not open_eye and segment_distance(x, y, 5, 19, 19, 5) <= 1.0
        return (120, 112, 104, 255) if lid or pupil or cross else CLEAR
    return pixel


def draw_account_images():
    at2x = lambda folder, name: os.path.join(folder, name + "@2x.png")
    write_png(at2x(RESOURCES, "moresetarrow"), 18, 18, chevron)
    write_png(at2x(BUNDLE, "lumora_msgsetting_tickiconselected"), 17, 12, tick)
    write_png(at2x(RESOURCES, "submitbtnn"), 275, 43, round_button(275, 43, (229, 86, 79, 255), 6))
    write_png(at2x(RESOURCES, "submitbtnp"), 275, 43, round_button(275, 43, (190, 60, 55, 255), 6))
    # The report form takes its submit button from the bundle.
    write_png(at2x(BUNDLE, "submitbtnp"), 275, 43, round_button(275, 43, (190, 60, 55, 255), 6))
    for kind in ("modifypassicon", "feedbackicon", "checkupdateicon", "comment", "abouticon"):
        write_png(at2x(RESOURCES, kind), 22, 22, settings_icon(kind))
    write_png(at2x(BUNDLE, "lumora_settingicon_message"), 22, 22, settings_icon("message"))
    write_png(at2x(RESOURCES, "showpassword"), 24, 24, eye(True))
    write_png(at2x(RESOURCES, "unshowpassword"), 24, 24, eye(False))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    draw_account_images()
    at2x = lambda folder, name: os.path.join(folder, name + "@2x.png")
    write_png(at2x(BUNDLE, "navtopbg"), 10, 44, title_bar)
    write_png(at2x(BUNDLE, "backbtnn"), 37, 44, back_button(False))
    write_png(at2x(BUNDLE, "backbtnp"), 37, 44, back_button(True))
    write_png(at2x(BUNDLE, "navleftmenubtnn"), 37, 44, menu_button(False))
    write_png(at2x(BUNDLE, "navleftmenubtnp"), 37, 44, menu_button(True))
    for frame in (1, 2, 3):
        write_png(at2x(BUNDLE, "lumora_gift_m_bg_%d" % frame), 120, 120, gift_flash(frame))
    write_png(at2x(RESOURCES, "tip"), 14, 8, tip_pointer)
    write_png(at2x(BUNDLE, "topview_back"), 26, 22, title_back_arrow)
    for pressed, state in ((False, "normal"), (True, "press")):
        write_png(at2x(RESOURCES, "backing-out_" + state), 40, 40, toolbar_arrow(True, pressed))
        write_png(at2x(RESOURCES, "next_" + state), 40, 40, toolbar_arrow(False, pressed))
        write_png(at2x(RESOURCES, "Refresh_" + state), 40, 40, toolbar_reload(pressed))
    # The menu's close image; pressed, it shows the selected "More" tab of draw-home-images.py.
    write_png(at2x(RESOURCES, "morebtns"), 80, 49, close_button())
    for kind, top in (("rich", 32), ("star", 35)):
        folder = os.path.join(BUNDLE, "lumora" + kind)
        os.makedirs(folder, exist_ok=True)
        for level in range(top + 1):
            write_png(os.path.join(folder, "lumora_%s_%d.png" % (kind, level)), 36, 16, level_badge(level, kind == "star"),
                      scale=1)
    out = lambda name: at2x(FOLDER, name)
    for n in range(1, NORMAL_COUNT + 1):
        write_png(out("lumora_m%d" % n), 28, 28, face(n, False))
    for n in range(1, VIP_COUNT + 1):
        write_png(out("lumora_mv_%d" % n), 28, 28, face(n, True))
    write_png(out("background_emoji"), 64, 64, panel(64, 64, (244, 242, 238, 255)))
    for kind, colour in (("normal", (250, 180, 40, 255)), ("vip", (200, 90, 220, 255))):
        icon = dot(65, 17, 7, colour)
        write_png(out(kind + "_emoji_normal"), 130, 35, panel(130, 35, (230, 228, 224, 255), None, icon))
        write_png(out(kind + "_emoji_selected"), 130, 35, panel(130, 35, (255, 255, 255, 255), colour, icon))
    write_png(out("emoji_send_normal"), 60, 35, send_button((255, 120, 60, 255)))
    write_png(out("emoji_send_hl"), 60, 35, send_button((210, 90, 40, 255)))
    write_png(out("delete_emoji_btn"), 28, 28, delete_key)
    draw_menu_and_guide()
    draw_launch_images()


if __name__ == "__main__":
    main()
