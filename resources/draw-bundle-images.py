#!/usr/bin/env python3
"""Draws the simple images of our own that the emoji board uses, as @2x PNG files in the bundle.

Run from anywhere: python3 resources/draw-bundle-images.py. Needs only the standard library.
"""
import colorsys
import math
import os
import struct
import zlib

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "VARuz_ADA_Vavazu.bundle", "EmojiSource")
SCALE = 2
NORMAL_COUNT, VIP_COUNT = 60, 30


def write_png(path, width, height, pixel):
    """pixel(x, y) in points -> (r, g, b, a) on 0..255; sampled 2 x 2 per pixel."""
    rows = bytearray()
    for py in range(height * SCALE):
        rows.append(0)
        for px in range(width * SCALE):
            acc = [0, 0, 0, 0]
            for sx in (0.25, 0.75):
                for sy in (0.25, 0.75):
                    r, g, b, a = pixel((px + sx) / SCALE, (py + sy) / SCALE)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            alpha = acc[3] / 4
            rows.extend([round(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)] + [round(alpha)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width * SCALE, height * SCALE, 8, 6, 0, 0, 0)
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


def main():
    os.makedirs(FOLDER, exist_ok=True)
    out = lambda name: os.path.join(FOLDER, name + "@2x.png")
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


if __name__ == "__main__":
    main()
