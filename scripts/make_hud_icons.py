#!/usr/bin/env python3
"""Draws the HUD's missile icons as PNGs: a white missile (tinted with the missile's
colour by its sprite renderer) and a striped rainbow missile, plus a soft star for
the rainbow decorations. Deterministic; run from the repository root:

    python3 scripts/make_hud_icons.py
"""
import math
import struct
import zlib

W, H = 64, 128  # missile icons, pointing up


def png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) 0..255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def missile_coverage(x, y):
    """0..1 inside the missile silhouette; x, y in pixels from the top-left corner
    (sampled at pixel centres). Returns (coverage, part) with part 'nose', 'body',
    'fin' or 'flame'."""
    cx = W / 2
    dx = abs(x - cx)
    if 6 <= y < 40:  # nose: an ogive from the tip to the body's width
        t = (y - 6) / 34
        half = 14 * math.sqrt(t)
        return (1.0 if dx <= half else 0.0), "nose"
    if 40 <= y < 100:  # body
        return (1.0 if dx <= 14 else 0.0), "body"
    if 84 <= y < 112:  # fins either side of the body's tail
        t = (y - 84) / 28
        reach = 14 + 14 * t
        if 14 < dx <= reach:
            return 1.0, "fin"
    if 100 <= y < 106:  # nozzle
        return (1.0 if dx <= 10 else 0.0), "body"
    if 106 <= y < 124:  # exhaust flame, narrowing
        t = (y - 106) / 18
        return (1.0 if dx <= 8 * (1 - t) else 0.0), "flame"
    return 0.0, None


def sample(x, y):
    # 4x4 supersampling for smooth edges.
    total, parts = 0.0, {}
    for sy in range(4):
        for sx in range(4):
            c, part = missile_coverage(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
            total += c
            if c:
                parts[part] = parts.get(part, 0) + 1
    part = max(parts, key=parts.get) if parts else None
    return total / 16, part


def shade(x):
    # A soft round shading across the body, so a tinted icon still looks solid.
    t = (x + 0.5 - W / 2) / 16
    return max(0.62, 1.0 - 0.38 * t * t) if abs(t) < 1.6 else 0.62


RAINBOW = [(235, 64, 52), (245, 150, 40), (250, 220, 50), (70, 200, 80), (60, 140, 235), (150, 80, 220)]


def missile(rainbow):
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            a, part = sample(x, y)
            if a == 0:
                row.append((255, 255, 255, 0))
                continue
            if part == "flame":
                r, g, b = (255, 240, 200) if not rainbow else (255, 245, 210)
            elif rainbow:
                band = min(len(RAINBOW) - 1, max(0, (y - 6) * len(RAINBOW) // 106))
                s = shade(x)
                r, g, b = (int(c * s) for c in RAINBOW[band])
            else:
                s = shade(x) * (0.85 if part == "fin" else 1.0)
                r = g = b = int(255 * s)
            row.append((r, g, b, int(255 * a)))
        rows.append(row)
    return rows


def star(size=64, points=5):
    rows = []
    c = size / 2
    for y in range(size):
        row = []
        for x in range(size):
            acc = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4 - c, y + (sy + 0.5) / 4 - c
                    r = math.hypot(px, py)
                    ang = math.atan2(py, px)
                    edge = c * (0.55 + 0.4 * abs(math.cos(ang * points / 2)))
                    acc += 1 if r <= edge else 0
            row.append((255, 255, 255, int(255 * acc / 16)))
        rows.append(row)
    return rows


if __name__ == "__main__":
    import os

    out = "assets/textures/hud"
    os.makedirs(out, exist_ok=True)
    png(f"{out}/missile.png", W, H, missile(False))
    png(f"{out}/missile_rainbow.png", W, H, missile(True))
    png(f"{out}/star.png", 64, 64, star())
