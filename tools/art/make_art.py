#!/usr/bin/env python3
"""Draws the program's theme picture (VQTheme.gif) and frame icon (VQ.ico).

Standard library only: a small RGB canvas, a fixed 216-colour cube plus greys for the GIF
palette with an LZW encoder, and 32-bit DIB entries for the icon. The output is the same on
every run, so the files in share/ can be checked against it.
Usage: make_art.py [output folder]   (default: share/ beside tools/)
"""
import math
import os
import struct
import sys


class Canvas:
    def __init__(self, w, h, rgb=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = [list(rgb) for _ in range(w * h)]

    def put(self, x, y, rgb, alpha=1.0):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(round(p[i] * (1 - alpha) + rgb[i] * alpha))

    def rect(self, x1, y1, x2, y2, rgb, alpha=1.0):
        for y in range(int(y1), int(y2) + 1):
            for x in range(int(x1), int(x2) + 1):
                self.put(x, y, rgb, alpha)

    def line(self, x1, y1, x2, y2, rgb, width=1.0):
        n = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        r = width / 2
        for i in range(n + 1):
            t = i / n
            cx, cy = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
            for dy in range(-int(r) - 1, int(r) + 2):
                for dx in range(-int(r) - 1, int(r) + 2):
                    d = math.hypot(dx, dy)
                    if d <= r + 0.5:
                        self.put(cx + dx, cy + dy, rgb, min(1.0, r + 0.5 - d) if d > r - 0.5 else 1.0)


def theme_series(n):
    """A made-up price path: a slow swing with a little wave on top, fixed, not random."""
    closes = []
    for i in range(n):
        t = i / (n - 1)
        closes.append(0.55 - 0.25 * math.sin(t * math.pi * 1.6 + 0.3) + 0.05 * math.sin(i * 1.7) - 0.18 * t)
    return closes


def smooth(values, period):
    out, s = [], values[0]
    for v in values:
        s = (s * (period - 1) + v) / period
        out.append(s)
    return out


def draw_theme(w=367, h=221):
    c = Canvas(w, h)
    # Sky gradient: deep blue at the left, pale towards the right where the names stand.
    for y in range(h):
        for x in range(w):
            t = x / (w - 1)
            u = y / (h - 1)
            top = (18 + 200 * t, 40 + 190 * t, 96 + 150 * t)
            c.px[y * w + x] = [int(min(255, v + 12 * u)) for v in top]
    # Grid.
    for gx in range(0, w, 24):
        c.rect(gx, 0, gx, h - 1, (255, 255, 255), 0.10)
    for gy in range(0, h, 24):
        c.rect(0, gy, w - 1, gy, (255, 255, 255), 0.10)
    # Bars with high-low ranges, green when up and red when down.
    n = 34
    closes = theme_series(n)
    left, right, top, bottom = 12, 205, 30, h - 44
    step = (right - left) / n
    ys = lambda v: top + (1 - v) * (bottom - top)
    prev = closes[0]
    medians = []
    for i, cl in enumerate(closes):
        op = prev
        hi = max(op, cl) + 0.04 + 0.02 * math.sin(i * 2.3) ** 2
        lo = min(op, cl) - 0.04 - 0.02 * math.cos(i * 1.9) ** 2
        x = left + i * step + step / 2
        colour = (40, 200, 90) if cl >= op else (230, 70, 60)
        c.line(x, ys(hi), x, ys(lo), colour, 1.6)
        c.line(x - step * 0.35, ys(op), x, ys(op), colour, 1.4)
        c.line(x, ys(cl), x + step * 0.35, ys(cl), colour, 1.4)
        medians.append((hi + lo) / 2)
        prev = cl
    # Three balance lines drawn a few bars ahead.
    for period, shift, colour in ((13, 8, (60, 120, 255)), (8, 5, (255, 60, 80)), (5, 3, (80, 230, 110))):
        line = smooth(medians, period)
        pts = [(left + (i + shift) * step + step / 2, ys(v)) for i, v in enumerate(line)]
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            if x2 < right + 20:
                c.line(x1, y1, x2, y2, colour, 1.8)
    # Oscillator strip at the foot.
    base = h - 18
    c.rect(0, h - 34, w - 1, h - 1, (10, 20, 60), 0.35)
    for i in range(n):
        v = 10 * math.sin(i / 3.0)
        x = left + i * step + step / 2
        colour = (40, 200, 90) if i == 0 or v > 10 * math.sin((i - 1) / 3.0) else (230, 70, 60)
        c.line(x, base, x, base - v, colour, step * 0.55)
    # A soft light band behind the product name and version on the right.
    for x in range(w - 170, w):
        a = 0.5 * min(1.0, (x - (w - 170)) / 60)
        c.rect(x, 44, x, 132, (255, 255, 255), a)
    return c


def palette():
    pal = []
    for r in range(6):
        for g in range(6):
            for b in range(6):
                pal.append((r * 51, g * 51, b * 51))
    for i in range(40):
        v = int(round(i * 255 / 39))
        pal.append((v, v, v))
    return pal


def quantise(c, pal):
    cache = {}
    out = bytearray()
    # Ordered dithering keeps the gradient smooth with a 256-colour palette.
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    for y in range(c.h):
        for x in range(c.w):
            d = (bayer[y % 4][x % 4] / 16 - 0.5) * 40
            r, g, b = (max(0, min(255, int(v + d))) for v in c.px[y * c.w + x])
            key = (r, g, b)
            if key not in cache:
                cache[key] = min(range(len(pal)), key=lambda i: (pal[i][0] - r) ** 2 * 3 + (pal[i][1] - g) ** 2 * 4
                                 + (pal[i][2] - b) ** 2 * 2)
            out.append(cache[key])
    return bytes(out)


def lzw(indices, min_code=8):
    clear, end = 1 << min_code, (1 << min_code) + 1
    codes = []
    table = {bytes([i]): i for i in range(clear)}
    next_code, size = end + 1, min_code + 1
    codes.append((clear, size))
    w = b""
    for k in indices:
        wk = w + bytes([k])
        if wk in table:
            w = wk
            continue
        codes.append((table[w], size))
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code - 1 == (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table = {bytes([i]): i for i in range(clear)}
            next_code, size = end + 1, min_code + 1
        w = bytes([k])
    if w:
        codes.append((table[w], size))
    codes.append((end, size))
    out, acc, bits = bytearray(), 0, 0
    for code, n in codes:
        acc |= code << bits
        bits += n
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(path, c):
    pal = palette()
    data = lzw(quantise(c, pal))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", c.w, c.h, 0xF7, 0, 0)
    for i in range(256):
        out += bytes(pal[i] if i < len(pal) else (0, 0, 0))
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, c.w, c.h, 0) + b"\x08"
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    out += b"\x00\x3b"
    with open(path, "wb") as f:
        f.write(out)


def draw_icon(size):
    c = Canvas(size, size, (0, 0, 0))
    alpha = [[0.0] * size for _ in range(size)]
    s = size / 32
    # Rounded dark-blue tile.
    for y in range(size):
        for x in range(size):
            cx, cy = min(max(x, 4 * s), size - 1 - 4 * s), min(max(y, 4 * s), size - 1 - 4 * s)
            d = math.hypot(x - cx, y - cy)
            if d <= 4 * s:
                t = y / size
                c.px[y * size + x] = [int(20 + 30 * t), int(50 + 40 * t), int(140 + 60 * t)]
                alpha[y][x] = 1.0
    # Three rising bars and a balance line.
    bars = ((9, 17, 26, (230, 70, 60)), (16, 11, 21, (40, 200, 90)), (23, 5, 15, (40, 200, 90)))
    for x, hi, lo, colour in bars:
        c.line(x * s, hi * s, x * s, lo * s, colour, 3.0 * s)
    c.line(4 * s, 24 * s, 28 * s, 12 * s, (255, 220, 60), 1.6 * s)
    return c, alpha


def icon_entry(size):
    c, alpha = draw_icon(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b = c.px[y * size + x]
            pixels += bytes((b, g, r, int(alpha[y][x] * 255)))
    row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(row)
        for x in range(size):
            if alpha[y][x] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + mask


def write_ico(path, sizes=(16, 32, 48)):
    entries = [icon_entry(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for s, e in zip(sizes, entries):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(e), offset)
        offset += len(e)
    for e in entries:
        out += e
    with open(path, "wb") as f:
        f.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "share")
    os.makedirs(folder, exist_ok=True)
    write_gif(os.path.join(folder, "VQTheme.gif"), draw_theme())
    write_ico(os.path.join(folder, "VQ.ico"))


if __name__ == "__main__":
    main()
