#!/usr/bin/env python3
"""Draws Grinlet's default smiley set and its two icons.

Pure standard library: the pictures are painted from simple shapes, sampled
4x4 per pixel (the icons 8x8), reduced to a small palette and written by the
GIF writer beside it (gif.py) and the tiny ICO writer below. The output is
deterministic; run from anywhere:

    python3 resources/draw_smileys.py
"""

import math
import os
import struct

import gif  # the one GIF writer, beside this script

HERE = os.path.dirname(os.path.abspath(__file__))
SMILEY_DIR = os.path.join(HERE, "Smileys")
SIZE = 22
SS = 4                      # samples per pixel along each axis
TOOLBAR_GREY = (236, 236, 236)   # what half-covered edge pixels are blended with

# ---------------------------------------------------------------- shapes
# A shape is a function (x, y) -> bool over pixel coordinates, y downwards.


def disc(cx, cy, r):
    r2 = r * r
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2


def ellipse(cx, cy, rx, ry, deg=0.0):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return f


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def seg(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9
    h2 = (w / 2) ** 2

    def f(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= h2
    return f


def polyline(pts, w):
    return union(*[seg(*pts[i], *pts[i + 1], w) for i in range(len(pts) - 1)])


def arc(cx, cy, r, w, a0, a1):
    """Stroke of a circle from angle a0 to a1 (degrees, clockwise on screen)."""
    pts = []
    n = max(6, int(abs(a1 - a0) / 8))
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polyline(pts, w)


def poly(pts):
    def f(x, y):
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside
    return f


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, r):
    def f(x, y):
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return qx * qx + qy * qy <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return f


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def inter(*shapes):
    return lambda x, y: all(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def below(c):
    return lambda x, y: y >= c


def above(c):
    return lambda x, y: y <= c


def heart(cx, cy, s):
    """A heart about 2s wide, its notch at (cx, cy - s/2)."""
    return union(disc(cx - s / 2, cy - s / 3, s / 2 + 0.05),
                 disc(cx + s / 2, cy - s / 3, s / 2 + 0.05),
                 poly([(cx - s * 0.98, cy - s * 0.12), (cx + s * 0.98, cy - s * 0.12),
                       (cx, cy + s * 1.0)]))


def star(cx, cy, ro, ri, rot=-90.0):
    pts = []
    for i in range(10):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 36)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


# ---------------------------------------------------------------- colours


# The standard 16 colours, in their usual order, for the 16-colour icon images.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, OLIVE, NAVY, RED_V, LIME, YELLOW_V, BLUE_V, WHITE_V = 0, 3, 4, 9, 10, 11, 12, 15
AUTO = object()             # Pic.add: the VGA colour nearest to the layer's colour


def nearest_vga(c):
    return min(range(16), key=lambda i: sum((VGA[i][k] - c[k]) ** 2 for k in range(3)))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


INK = (78, 46, 12)          # outline and features
DARK = (52, 30, 8)
WHITE = (255, 255, 255)
MOUTH = (150, 34, 30)
TONGUE = (240, 96, 118)
TONGUE_D = (196, 52, 80)
TEAR = (70, 160, 240)
TEAR_L = (180, 225, 255)
BLUSH = (250, 140, 130)
HEART = (230, 30, 50)
HEART_L = (255, 130, 140)
GLASS = (30, 30, 40)
GLASS_L = (120, 130, 150)
GOLD = (255, 214, 40)
GOLD_L = (255, 246, 170)
ZZZ = (60, 90, 190)

YELLOW = ((255, 250, 170), (255, 216, 40), (236, 150, 0))
RED = ((255, 170, 130), (236, 64, 40), (170, 20, 10))
GREEN = ((230, 245, 170), (170, 212, 70), (106, 150, 30))
ANGRY = ((255, 220, 140), (255, 150, 50), (222, 70, 20))


def gradient(cx, cy, r, shades):
    light, base, dark = shades
    hx, hy = cx - 0.38 * r, cy - 0.45 * r

    def colour(x, y):
        t = math.hypot(x - hx, y - hy) / (1.75 * r)
        if t < 0.42:
            return mix(light, base, t / 0.42)
        return mix(base, dark, min(1.0, (t - 0.42) / 0.58))
    return colour

# ---------------------------------------------------------------- painting


class Pic:
    """Layers of (shape, colour or colour function), painted in order."""

    def __init__(self):
        self.ops = []

    def add(self, shape, colour, vga=AUTO):
        """vga: the colour in the 16-colour icon images (an index into VGA), by default the
        nearest to colour; None leaves the layer out there, as colour None does elsewhere."""
        if vga is AUTO:
            vga = None if colour is None or callable(colour) else nearest_vga(colour)
        self.ops.append((shape, colour, vga))
        return self

    def face(self, cx=11.0, cy=11.0, r=10.0, shades=YELLOW, ink=INK):
        self.add(disc(cx, cy, r), ink)
        self.add(disc(cx, cy, r - 1.2), gradient(cx, cy, r, shades))
        return self

    def outlined(self, shape_out, shape_in, colour, ink=INK):
        self.add(shape_out, ink)
        self.add(shape_in, colour)
        return self

    def sample(self, x, y):
        col = None
        for shape, c, _ in self.ops:
            if c is not None and shape(x, y):
                col = c(x, y) if callable(c) else c
        return col

    def sample_both(self, x, y):
        """(full colour or None, VGA index or None) at a point."""
        col = vga = None
        for shape, c, v in self.ops:
            if (c is not None or v is not None) and shape(x, y):
                if c is not None:
                    col = c(x, y) if callable(c) else c
                if v is not None:
                    vga = v
        return col, vga


def render(pic, size):
    """Returns rows of RGB tuples or None (transparent)."""
    rows = []
    n = SS * SS
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = pic.sample(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        hits += 1
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
            alpha = hits / n
            if alpha < 0.45:
                row.append(None)
                continue
            avg = tuple(v / hits for v in acc)
            col = mix(TOOLBAR_GREY, avg, min(1.0, alpha * 1.15))
            row.append(tuple(int(round(v)) for v in col))
        rows.append(row)
    return rows


def median_cut(colours, limit):
    """colours: {rgb: count}. Returns a palette of at most limit colours."""
    boxes = [sorted(colours.items())]
    while len(boxes) < limit:
        best, score = None, 0
        for i, b in enumerate(boxes):
            if len(b) < 2:
                continue
            spans = [max(c[0][k] for c in b) - min(c[0][k] for c in b) for k in range(3)]
            s = max(spans) * math.sqrt(sum(c[1] for c in b))
            if s > score:
                best, score = i, s
        if best is None:
            break
        b = boxes.pop(best)
        spans = [max(c[0][k] for c in b) - min(c[0][k] for c in b) for k in range(3)]
        k = spans.index(max(spans))
        b.sort(key=lambda c: (c[0][k], c[0]))
        total = sum(c[1] for c in b)
        run, cut = 0, 1
        for i, c in enumerate(b):
            run += c[1]
            if run * 2 >= total:
                cut = max(1, min(len(b) - 1, i + 1))
                break
        boxes[best:best] = [b[:cut], b[cut:]]
    pal = []
    for b in boxes:
        t = sum(c[1] for c in b)
        pal.append(tuple(int(round(sum(c[0][k] * c[1] for c in b) / t)) for k in range(3)))
    return pal


def quantize(rows, limit):
    counts = {}
    for row in rows:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    if len(counts) <= limit:
        pal = sorted(counts)
    else:
        pal = median_cut(counts, limit)
    cache = {}

    def nearest(c):
        if c not in cache:
            cache[c] = min(range(len(pal)), key=lambda i: (
                2 * (pal[i][0] - c[0]) ** 2 + 4 * (pal[i][1] - c[1]) ** 2
                + 3 * (pal[i][2] - c[2]) ** 2, i))
        return cache[c]
    idx = [[None if c is None else nearest(c) for c in row] for row in rows]
    return pal, idx

# ---------------------------------------------------------------- GIF files


def write_gif(path, rows, limit=63):
    pal, idx = quantize(rows, limit)
    colours = [TOOLBAR_GREY] + pal          # index 0 is the transparent background
    depth = max(1, (len(colours) - 1).bit_length())
    table = colours + [(0, 0, 0)] * ((1 << depth) - len(colours))
    w, h = len(rows[0]), len(rows)
    pixels = [0 if i is None else i + 1 for row in idx for i in row]
    frame = gif.frame(0, 0, w, h, pixels, max(2, depth), transparent=0)  # the background
    with open(path, "wb") as f:
        f.write(gif.file(w, h, table, [frame]))

# ---------------------------------------------------------------- ICO writer
# Only BMP entries, since Windows XP reads no PNG ones: 16 colours with an AND mask, and
# 32 bits whose alpha XP and later use (its mask serves whatever ignores the alpha).


def _and_mask(size, clear):
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(stride)
        for x in range(size):
            if clear(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def _bmp_header(size, bits, image_bytes, colours):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, image_bytes, 0, 0,
                       colours, 0)


def bmp_4bit(idx):
    """idx: rows of VGA indices, None where transparent (black under the mask)."""
    size = len(idx)
    stride = ((size * 4 + 31) // 32) * 4
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(stride)
        for x, i in enumerate(idx[y]):
            row[x // 2] |= (i or 0) << (0 if x % 2 else 4)
        xor += row
    mask = _and_mask(size, lambda x, y: idx[y][x] is None)
    palette = b"".join(bytes((c[2], c[1], c[0], 0)) for c in VGA)
    return _bmp_header(size, 4, len(xor) + len(mask), 16) + palette + bytes(xor) + mask


def bmp_32bit(rgba):
    """rgba: rows of (r, g, b, a), straight alpha."""
    size = len(rgba)
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for r, g, b, a in rgba[y]:
            xor += bytes((b, g, r, a))
    mask = _and_mask(size, lambda x, y: rgba[y][x][3] == 0)
    return _bmp_header(size, 32, len(xor) + len(mask), 0) + bytes(xor) + mask


def write_ico(path, entries):
    """entries: (size, bits per pixel, bitmap), in directory order."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, bits, blob in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits,
                           len(blob), offset)
        offset += len(blob)
    for _, _, blob in entries:
        out += blob
    with open(path, "wb") as f:
        f.write(out)

# ---------------------------------------------------------------- features

EYE_L, EYE_R, EYE_Y = 7.6, 14.4, 8.4


def eyes(p, rx=1.2, ry=1.85, y=EYE_Y, dx=0.0, dy=0.0, colour=INK):
    p.add(ellipse(EYE_L + dx, y + dy, rx, ry), colour)
    p.add(ellipse(EYE_R + dx, y + dy, rx, ry), colour)
    return p


def smile(p, r=6.0, cy=10.0, a0=35, a1=145, w=1.35, colour=INK):
    return p.add(arc(11, cy, r, w, a0, a1), colour)


def frown(p, r=5.0, cy=19.8, a0=232, a1=308, w=1.35):
    return p.add(arc(11, cy, r, w, a0, a1), INK)


def happy_eye(x, y, w=1.3, r=1.9):
    """A closed, smiling eye: an upward bow."""
    return arc(x, y + 0.9, r, w, 200, 340)


def shut_eye(x, y, w=1.3, r=1.9):
    """A closed, relaxed eye: a downward bow."""
    return arc(x, y - 1.0, r, w, 20, 160)


def open_grin(p, cx=11.0, cy=11.2, r=6.6, top=12.4, teeth=1.7, tongue=True):
    out = inter(disc(cx, cy, r), below(top))
    inn = inter(disc(cx, cy, r - 1.2), below(top + 1.1))
    p.add(out, INK)
    p.add(inn, MOUTH)
    if tongue:
        p.add(inter(inn, disc(cx, cy + r + 0.9, 3.6)), TONGUE)
    if teeth:
        p.add(inter(inn, above(top + 1.1 + teeth)), WHITE)
    return p


def tear(x, y, s=1.0):
    return union(disc(x, y, 1.05 * s),
                 poly([(x - 0.95 * s, y - 0.3 * s), (x + 0.95 * s, y - 0.3 * s), (x, y - 2.4 * s)]))


def drop(p, x, y, s=1.0):
    p.add(tear(x, y, s + 0.55), (40, 100, 190))
    p.add(tear(x, y, s), TEAR)
    p.add(disc(x - 0.35 * s, y - 0.2 * s, 0.35 * s), TEAR_L)
    return p


def brow(x0, y0, x1, y1, w=1.2):
    return seg(x0, y0, x1, y1, w)


def tongue_out(p, cx, cy, rx=2.2, ry=2.6, deg=0.0):
    p.add(ellipse(cx, cy, rx + 0.9, ry + 0.9, deg), INK)
    p.add(ellipse(cx, cy, rx, ry, deg), TONGUE)
    p.add(seg(cx, cy - ry * 0.8, cx, cy + ry * 0.25, 0.7), TONGUE_D)
    return p

# ---------------------------------------------------------------- the set


def s_smile():
    p = Pic().face()
    eyes(p)
    return smile(p)


def s_sad():
    p = Pic().face()
    eyes(p, dy=0.6)
    p.add(brow(5.3, 5.6, 8.6, 4.8), INK)
    p.add(brow(13.4, 4.8, 16.7, 5.6), INK)
    return frown(p, r=5.0, cy=20.3)


def s_wink():
    p = Pic().face()
    p.add(ellipse(EYE_L, EYE_Y, 1.2, 1.85), INK)
    p.add(happy_eye(EYE_R, EYE_Y), INK)
    return smile(p, a0=30, a1=140)


def s_grin():
    p = Pic().face()
    eyes(p, dy=-0.3)
    return open_grin(p)


def s_tongue():
    p = Pic().face()
    eyes(p)
    tongue_out(p, 12.6, 16.2, 2.0, 2.3)
    return smile(p, r=5.6, cy=9.8, a0=40, a1=140)


def s_kiss():
    p = Pic().face()
    p.add(happy_eye(EYE_L, EYE_Y - 0.3), INK)
    p.add(ellipse(EYE_R, EYE_Y, 1.2, 1.85), INK)
    # puckered lips
    p.add(ellipse(10.4, 15.0, 2.4, 2.3), INK)
    p.add(ellipse(10.4, 15.0, 1.45, 1.4), (228, 60, 70))
    p.add(seg(9.2, 15.0, 11.6, 15.0, 0.7), (150, 30, 40))
    p.add(heart(16.6, 15.2, 2.2), (150, 20, 30))
    p.add(heart(16.6, 15.2, 1.55), HEART)
    return p


def s_crying():
    p = Pic().face()
    p.add(brow(5.3, 6.0, 8.8, 4.9), INK)
    p.add(brow(13.2, 4.9, 16.7, 6.0), INK)
    p.add(shut_eye(EYE_L, EYE_Y + 1.0), INK)
    p.add(shut_eye(EYE_R, EYE_Y + 1.0), INK)
    frown(p, r=4.4, cy=20.0, a0=225, a1=315)
    drop(p, 6.0, 14.4, 1.0)
    drop(p, 16.0, 14.4, 1.0)
    return p


def s_angry():
    p = Pic().face(shades=ANGRY)
    p.add(brow(4.9, 5.2, 9.4, 7.3, 1.5), DARK)
    p.add(brow(12.6, 7.3, 17.1, 5.2, 1.5), DARK)
    eyes(p, ry=1.45, dy=1.4, colour=DARK)
    p.add(arc(11, 20.6, 5.6, 1.45, 238, 302), DARK)
    return p


def s_surprised():
    p = Pic().face()
    p.add(arc(EYE_L, 6.6, 2.2, 1.1, 215, 325), INK)
    p.add(arc(EYE_R, 6.6, 2.2, 1.1, 215, 325), INK)
    eyes(p, rx=1.3, ry=1.7, dy=1.0)
    p.add(ellipse(11, 15.4, 2.3, 2.8), INK)
    p.add(ellipse(11, 15.6, 1.2, 1.65), MOUTH)
    return p


def s_cool():
    p = Pic().face()
    lens_l = rrect(3.2, 6.0, 10.0, 10.6, 2.0)
    lens_r = rrect(12.0, 6.0, 18.8, 10.6, 2.0)
    p.add(union(lens_l, lens_r, rect(9.0, 6.2, 13.0, 7.6), rect(1.4, 6.0, 3.6, 7.2),
                rect(18.4, 6.0, 20.6, 7.2)), GLASS)
    p.add(seg(4.8, 7.4, 6.2, 7.4, 0.8), GLASS_L)
    p.add(seg(13.6, 7.4, 15.0, 7.4, 0.8), GLASS_L)
    return p.add(arc(10.4, 10.6, 5.6, 1.35, 25, 125), INK)


def s_love():
    p = Pic().face()
    for x in (EYE_L - 0.2, EYE_R + 0.2):
        p.add(heart(x, 8.6, 2.55), (140, 16, 30))
        p.add(heart(x, 8.6, 1.85), HEART)
        p.add(disc(x - 1.0, 7.8, 0.5), HEART_L)
    return smile(p, r=5.4, cy=11.0, a0=35, a1=145)


def s_laugh():
    p = Pic().face()
    p.add(polyline([(5.4, 5.8), (8.8, 7.6), (5.4, 9.4)], 1.25), INK)
    p.add(polyline([(16.6, 5.8), (13.2, 7.6), (16.6, 9.4)], 1.25), INK)
    open_grin(p, cy=10.6, r=7.0, top=11.2, teeth=1.5)
    drop(p, 2.2, 8.4, 0.85)
    drop(p, 19.8, 8.4, 0.85)
    return p


def s_confused():
    p = Pic().face()
    p.add(brow(5.4, 4.6, 9.0, 5.4), INK)
    p.add(brow(13.2, 6.0, 16.6, 6.0), INK)
    p.add(ellipse(EYE_L, EYE_Y + 0.4, 1.25, 1.8), INK)
    p.add(ellipse(EYE_R, EYE_Y + 0.8, 1.0, 1.4), INK)
    return p.add(seg(7.6, 16.0, 14.6, 14.0, 1.35), INK)


def s_sleepy():
    p = Pic().face()
    p.add(seg(5.2, 9.2, 9.8, 9.2, 1.25), INK)
    p.add(seg(12.2, 9.2, 16.8, 9.2, 1.25), INK)
    p.add(arc(EYE_L + 0.3, 8.2, 2.4, 1.0, 20, 160), (160, 96, 0))
    p.add(arc(EYE_R - 0.3, 8.2, 2.4, 1.0, 20, 160), (160, 96, 0))
    p.add(ellipse(11.0, 15.6, 1.6, 1.3), INK)
    p.add(polyline([(16.4, 0.9), (20.6, 0.9), (16.4, 4.9), (20.6, 4.9)], 1.1), WHITE)
    p.add(polyline([(16.4, 0.9), (20.6, 0.9), (16.4, 4.9), (20.6, 4.9)], 0.75), ZZZ)
    return p


def s_devil():
    p = Pic()
    for sx in (1, -1):
        horn = poly([(11 + sx * 3.8, 3.4), (11 + sx * 8.6, 2.2), (11 + sx * 9.6, -0.2),
                     (11 + sx * 10.2, 4.0), (11 + sx * 8.0, 6.4)])
        p.add(horn, (110, 10, 10))
    for sx in (1, -1):
        p.add(poly([(11 + sx * 5.0, 4.0), (11 + sx * 8.6, 3.2), (11 + sx * 9.5, 1.4),
                    (11 + sx * 9.4, 4.4), (11 + sx * 7.8, 5.8)]), (200, 40, 30))
    p.face(cy=12.0, r=9.6, shades=RED, ink=(100, 10, 10))
    p.add(brow(5.6, 7.0, 9.6, 8.8, 1.3), (70, 0, 0))
    p.add(brow(12.4, 8.8, 16.4, 7.0, 1.3), (70, 0, 0))
    eyes(p, rx=1.1, ry=1.5, dy=2.3, colour=(70, 0, 0))
    p.add(arc(11, 11.6, 5.4, 1.35, 30, 150), (70, 0, 0))
    return p


def s_angel():
    p = Pic()
    p.face(cy=12.6, r=9.2)
    p.add(minus(ellipse(11, 2.4, 6.2, 2.0), ellipse(11, 2.4, 4.2, 0.95)), (196, 150, 0))
    p.add(minus(ellipse(11, 2.4, 5.5, 1.45), ellipse(11, 2.4, 4.7, 0.65)), GOLD)
    p.add(seg(8.2, 1.35, 10.4, 1.05, 0.5), GOLD_L)
    p.add(happy_eye(EYE_L + 0.2, 10.0, r=1.7), INK)
    p.add(happy_eye(EYE_R - 0.2, 10.0, r=1.7), INK)
    return smile(p, r=4.6, cy=12.6, a0=40, a1=140)


def s_nerd():
    p = Pic().face()
    for x in (7.2, 14.8):
        p.add(disc(x, 8.6, 3.5), GLASS)
        p.add(disc(x, 8.6, 2.5), (230, 245, 255))
        p.add(disc(x + 0.3, 9.0, 1.05), INK)
    p.add(seg(10.4, 7.9, 11.6, 7.9, 1.0), GLASS)
    p.add(seg(1.6, 7.6, 3.9, 8.2, 1.0), GLASS)
    p.add(seg(18.1, 8.2, 20.4, 7.6, 1.0), GLASS)
    smile(p, r=5.2, cy=11.4, a0=40, a1=140)
    p.add(rrect(9.2, 16.0, 10.9, 18.3, 0.3), INK)
    p.add(rrect(11.1, 16.0, 12.8, 18.3, 0.3), INK)
    p.add(rect(9.75, 16.5, 10.5, 17.7), WHITE)
    p.add(rect(11.5, 16.5, 12.25, 17.7), WHITE)
    return p


def s_blush():
    p = Pic().face()
    p.add(ellipse(5.2, 13.0, 2.3, 1.4), BLUSH)
    p.add(ellipse(16.8, 13.0, 2.3, 1.4), BLUSH)
    p.add(happy_eye(EYE_L, 8.8), INK)
    p.add(happy_eye(EYE_R, 8.8), INK)
    return smile(p, r=3.6, cy=12.8, a0=35, a1=145)


def s_sick():
    p = Pic().face(shades=GREEN, ink=(40, 70, 20))
    ink = (40, 70, 20)
    p.add(shut_eye(EYE_L, EYE_Y + 0.6), ink)
    p.add(shut_eye(EYE_R, EYE_Y + 0.6), ink)
    p.add(brow(5.4, 5.4, 8.8, 4.8), ink)
    p.add(brow(13.2, 4.8, 16.6, 5.4), ink)
    pts = [(6.4 + i * 0.5, 15.4 + 0.85 * math.sin(i * 0.5 * 1.9)) for i in range(20)]
    return p.add(polyline(pts, 1.3), ink)


def s_straight():
    p = Pic().face()
    eyes(p)
    return p.add(seg(7.4, 15.0, 14.6, 15.0, 1.35), INK)


def s_eyebrow():
    p = Pic().face()
    p.add(arc(EYE_L, 6.2, 2.4, 1.2, 205, 335), INK)
    p.add(brow(12.4, 5.8, 16.6, 6.2), INK)
    p.add(ellipse(EYE_L, EYE_Y + 0.2, 1.2, 1.85), INK)
    p.add(ellipse(EYE_R, EYE_Y + 0.7, 1.2, 1.45), INK)
    return p.add(arc(11.6, 8.8, 5.2, 1.35, 45, 120), INK)


def s_joy():
    p = Pic().face()
    p.add(polyline([(5.2, 9.8), (7.6, 7.0), (10.0, 9.8)], 1.3), INK)
    p.add(polyline([(12.0, 9.8), (14.4, 7.0), (16.8, 9.8)], 1.3), INK)
    p.add(ellipse(4.6, 12.8, 1.6, 1.0), BLUSH)
    p.add(ellipse(17.4, 12.8, 1.6, 1.0), BLUSH)
    p.add(inter(disc(11, 12.6, 3.6), below(12.8)), INK)
    p.add(inter(disc(11, 12.6, 2.5), below(13.7)), MOUTH)
    p.add(inter(disc(11, 12.6, 2.5), below(13.7), disc(11, 16.8, 1.7)), TONGUE)
    return p


def s_worried():
    p = Pic().face()
    p.add(brow(5.2, 5.8, 8.8, 4.6), INK)
    p.add(brow(13.2, 4.6, 16.8, 5.8), INK)
    eyes(p, dy=0.8)
    pts = [(6.6 + i * 0.5, 15.6 - 0.9 * math.sin(i * 0.5 * 1.75)) for i in range(19)]
    return p.add(polyline(pts, 1.3), INK)


def s_smug():
    p = Pic().face()
    for x in (EYE_L, EYE_R):
        p.add(inter(ellipse(x, EYE_Y + 0.4, 1.35, 1.9), below(EYE_Y + 0.1)), INK)
        p.add(seg(x - 2.0, EYE_Y + 0.1, x + 1.8, EYE_Y - 0.2, 1.1), INK)
    return p.add(arc(8.6, 9.0, 6.4, 1.35, 42, 95), INK)


def s_party():
    p = Pic().face(cx=11.4, cy=12.0, r=9.6)
    hat = poly([(1.6, 8.6), (11.6, 3.6), (1.4, -0.4)])
    hat_in = poly([(2.9, 7.3), (9.6, 3.9), (2.5, 1.4)])
    p.add(hat, (30, 40, 110))
    p.add(hat_in, (60, 120, 235))
    p.add(inter(hat_in, lambda x, y: (x * 0.45 + y * 0.9) % 2.7 < 1.05), (255, 210, 40))
    p.add(disc(2.0, 1.5, 1.7), (150, 20, 60))
    p.add(disc(2.0, 1.5, 1.0), (240, 60, 110))
    eyes(p, rx=1.15, ry=1.7, dx=1.0, dy=1.5)
    p.add(ellipse(12.6, 16.4, 1.5, 1.3), INK)
    blower = union(seg(13.0, 16.5, 20.4, 16.5, 2.2), seg(20.2, 16.5, 20.2, 13.0, 2.2))
    p.add(blower, (110, 20, 70))
    p.add(union(seg(13.8, 16.5, 20.2, 16.5, 1.0), seg(20.2, 16.5, 20.2, 13.4, 1.0)), (255, 110, 170))
    return p


def s_dizzy():
    p = Pic().face()
    for x in (EYE_L, EYE_R):
        p.add(union(seg(x - 1.7, EYE_Y - 1.7, x + 1.7, EYE_Y + 1.7, 1.45),
                    seg(x - 1.7, EYE_Y + 1.7, x + 1.7, EYE_Y - 1.7, 1.45)), DARK)
    pts = [(6.6 + i * 0.5, 15.4 + 0.7 * math.sin(i * 0.5 * 1.6)) for i in range(19)]
    p.add(polyline(pts, 1.2), INK)
    p.add(star(18.9, 3.1, 3.2, 1.4), (170, 100, 0))
    p.add(star(18.9, 3.1, 2.2, 0.95), GOLD)
    return p


def s_yummy():
    p = Pic().face()
    p.add(happy_eye(EYE_L, EYE_Y), INK)
    p.add(happy_eye(EYE_R, EYE_Y), INK)
    tongue_out(p, 15.0, 14.8, 1.6, 1.9, deg=-35)
    return smile(p, r=5.6, cy=9.6, a0=30, a1=150)


def s_mustache():
    p = Pic().face()
    eyes(p, dy=-0.5)
    must = union(ellipse(8.3, 12.6, 3.2, 1.55, -16), ellipse(13.7, 12.6, 3.2, 1.55, 16),
                 poly([(3.2, 12.0), (5.2, 12.6), (4.6, 14.0)]),
                 poly([(18.8, 12.0), (16.8, 12.6), (17.4, 14.0)]))
    p.add(must, (86, 48, 16))
    p.add(seg(7.6, 11.6, 9.6, 12.0, 0.6), (150, 96, 40))
    p.add(seg(12.4, 12.0, 14.4, 11.6, 0.6), (150, 96, 40))
    return p.add(arc(11, 13.6, 3.0, 1.3, 40, 140), INK)


def s_evilgrin():
    p = Pic().face()
    p.add(brow(4.8, 4.8, 9.2, 7.0, 1.4), INK)
    p.add(brow(12.8, 7.0, 17.2, 4.8, 1.4), INK)
    eyes(p, rx=1.1, ry=1.4, dy=1.2)
    mouth_o = inter(disc(11, 6.0, 10.5), minus(below(11.8), disc(11, 3.2, 10.2)))
    p.add(mouth_o, INK)
    inner = inter(disc(11, 6.0, 9.4), minus(below(12.6), disc(11, 3.4, 11.0)))
    p.add(inner, WHITE)
    for x in (8.4, 11.0, 13.6):
        p.add(inter(inner, seg(x, 12.0, x, 18.0, 0.45)), (200, 180, 160))
    return p


def s_rolleyes():
    p = Pic().face()
    for x in (EYE_L, EYE_R):
        p.add(ellipse(x, EYE_Y, 2.45, 2.8), INK)
        p.add(ellipse(x, EYE_Y, 1.55, 1.9), WHITE)
        p.add(disc(x + 0.4, EYE_Y - 1.0, 0.95), INK)
    return p.add(seg(7.8, 15.6, 14.2, 14.8, 1.35), INK)


def s_yawn():
    p = Pic().face()
    p.add(arc(EYE_L, 6.2, 2.6, 1.25, 35, 145), INK)
    p.add(arc(EYE_R, 6.2, 2.6, 1.25, 35, 145), INK)
    p.add(ellipse(11, 14.4, 3.4, 4.2), INK)
    p.add(ellipse(11, 14.5, 2.3, 3.1), MOUTH)
    p.add(inter(ellipse(11, 14.5, 2.3, 3.1), disc(11, 18.4, 2.2)), TONGUE)
    drop(p, 17.3, 11.8, 0.7)
    return p


def s_sealed():
    p = Pic().face()
    eyes(p)
    p.add(seg(5.8, 14.8, 16.2, 14.8, 1.3), INK)
    for i in range(6):
        x = 6.9 + i * 1.65
        p.add(seg(x, 13.4, x, 16.2, 0.75), INK)
    p.add(rrect(15.4, 13.2, 17.8, 17.6, 0.6), (90, 90, 100))
    p.add(rrect(15.9, 13.7, 17.3, 17.1, 0.4), (210, 210, 220))
    return p


def s_thinking():
    p = Pic().face()
    p.add(brow(5.4, 5.2, 9.0, 4.6), INK)
    p.add(brow(13.0, 5.6, 16.6, 6.6), INK)
    eyes(p, rx=1.15, ry=1.7, dx=0.8, dy=0.0)
    p.add(seg(10.6, 14.2, 15.4, 13.6, 1.3), INK)
    hand_out = union(ellipse(7.4, 18.0, 3.9, 2.6), seg(9.0, 16.4, 12.4, 12.9, 2.9))
    hand_in = union(ellipse(7.4, 18.0, 2.8, 1.55), seg(9.0, 16.4, 12.2, 13.1, 1.4))
    p.add(hand_out, INK)
    p.add(hand_in, (255, 200, 40))
    p.add(seg(5.2, 17.8, 9.0, 17.8, 0.6), (190, 120, 0))
    return p


def s_credit():
    p = Pic()
    p.add(star(11, 11.8, 11.2, 5.2), (150, 80, 0))
    p.add(star(11, 11.8, 9.4, 4.2), gradient(11, 11.8, 8.0, ((255, 252, 200), (255, 200, 30), (240, 130, 0))))
    p.add(ellipse(9.2, 10.6, 0.85, 1.3), INK)
    p.add(ellipse(12.8, 10.6, 0.85, 1.3), INK)
    return p.add(arc(11, 11.4, 2.6, 1.1, 30, 150), INK)


# (file name, code, description); the credit picture has no record and sorts last.
SMILEYS = [
    ("01_smile", ":)", "happy", s_smile),
    ("02_sad", ":(", "sad", s_sad),
    ("03_wink", ";)", "winking", s_wink),
    ("04_grin", ":D", "big grin", s_grin),
    ("05_tongue", ":-P", "tongue", s_tongue),
    ("06_kiss", ":-*", "kiss", s_kiss),
    ("07_crying", ":'(", "crying", s_crying),
    ("08_angry", "X-(", "angry", s_angry),
    ("09_surprised", ":-O", "surprised", s_surprised),
    ("10_cool", "B-)", "cool", s_cool),
    ("11_love", ":x", "in love", s_love),
    ("12_laugh", "=))", "rolling on the floor laughing until the tears come out", s_laugh),
    ("13_confused", ":-/", "confused", s_confused),
    ("14_sleepy", "I-)", "sleepy", s_sleepy),
    ("15_devil", ">:)", "devil", s_devil),
    ("16_angel", "O:-)", "angel", s_angel),
    ("17_nerd", "8-|", "nerd", s_nerd),
    ("18_blush", ":-$", "blushing", s_blush),
    ("19_sick", ":-&", "sick", s_sick),
    ("20_straight", ":|", "straight face", s_straight),
    ("21_eyebrow", "/:)", "raised eyebrow", s_eyebrow),
    ("22_joy", "^_^", "joyful", s_joy),
    ("23_worried", ":-S", "worried", s_worried),
    ("24_smug", "~:>", "smug", s_smug),
    ("25_party", "<:-P", "party", s_party),
    ("26_dizzy", ":-%", "dizzy", s_dizzy),
    ("27_yummy", ":+", "yummy", s_yummy),
    ("28_mustache", ":-{", "mustache", s_mustache),
    ("29_evilgrin", "}:-)", "evil grin", s_evilgrin),
    ("30_rolleyes", "8-)", "rolling eyes", s_rolleyes),
    ("31_yawn", "(:|", "yawning", s_yawn),
    ("32_sealed", ":-#", "lips sealed", s_sealed),
    ("33_thinking", ":-?", "thinking", s_thinking),
]
CREDIT = ("99_credit", s_credit)

# ---------------------------------------------------------------- icons
# Two icons, each at every size Windows asks for (small icons at 100-150 % and large ones
# at 100 %): the program's (a smiley in front of a board of buttons) and the tray's (the
# smiley alone, as big as the slot). Faces up to 24 pixels are set pixel by pixel, since
# any curve there comes out blurred; the 16-colour images use the standard VGA colours,
# which a 16-colour display shows as they are.

ICON_SIZES = (16, 20, 24, 32, 48)
ICON_SS = 8                 # samples per pixel along each axis
BOARD_INK = (16, 32, 80)
BOARD = ((150, 196, 245), (70, 130, 220), (40, 84, 160))
CELLS = [((255, 90, 80), (222, 40, 40), RED_V), ((120, 230, 120), (40, 176, 70), LIME),
         ((255, 240, 140), (250, 200, 30), YELLOW_V)]


def cells(x0, y0, grid, marks):
    """The pixels of a grid of strings marked with one of marks, its top-left at (x0, y0)."""
    on = {(x0 + i, y0 + j) for j, row in enumerate(grid) for i, ch in enumerate(row) if ch in marks}
    return lambda x, y: (math.floor(x), math.floor(y)) in on


# The small faces pixel by pixel, by diameter: # outline, o face, X eyes and mouth.
# Outside the outline the true circle adds a soft edge to the full-colour images.
SMALL_FACES = {
    13: ["....#####....",
         "..##ooooo##..",
         ".#ooooooooo#.",
         ".#ooXoooXoo#.",
         "#oooXoooXooo#",
         "#oooXoooXooo#",
         "#ooooooooooo#",
         "#oXoooooooXo#",
         "#ooXoooooXoo#",
         ".#ooXXXXXoo#.",
         ".#ooooooooo#.",
         "..##ooooo##..",
         "....#####...."],
    16: [".....######.....",
         "...##oooooo##...",
         "..#oooooooooo#..",
         ".#oooooooooooo#.",
         ".#oooXooooXooo#.",
         "#ooooXooooXoooo#",
         "#ooooXooooXoooo#",
         "#oooooooooooooo#",
         "#oooooooooooooo#",
         "#ooXooooooooXoo#",
         "#oooXooooooXooo#",
         ".#oooXXXXXXooo#.",
         ".#oooooooooooo#.",
         "..#oooooooooo#..",
         "...##oooooo##...",
         ".....######....."],
    20: [".......######.......",
         ".....##oooooo##.....",
         "...##oooooooooo##...",
         "..#oooooooooooooo#..",
         ".#oooooooooooooooo#.",
         ".#ooooXXooooXXoooo#.",
         "#oooooXXooooXXooooo#",
         "#oooooXXooooXXooooo#",
         "#oooooXXooooXXooooo#",
         "#oooooooooooooooooo#",
         "#oooooooooooooooooo#",
         "#oooooooooooooooooo#",
         "#oooXooooooooooXooo#",
         "#ooooXooooooooXoooo#",
         ".#ooooXXooooXXoooo#.",
         ".#ooooooXXXXoooooo#.",
         "..#oooooooooooooo#..",
         "...##oooooooooo##...",
         ".....##oooooo##.....",
         ".......######.......",],
    24: [".........######.........",
         "......###oooooo###......",
         ".....#oooooooooooo#.....",
         "....#oooooooooooooo#....",
         "...#oooooooooooooooo#...",
         "..#oooooooooooooooooo#..",
         ".#oooooXXooooooXXooooo#.",
         ".#oooooXXooooooXXooooo#.",
         ".#oooooXXooooooXXooooo#.",
         "#ooooooXXooooooXXoooooo#",
         "#ooooooXXooooooXXoooooo#",
         "#oooooooooooooooooooooo#",
         "#oooooooooooooooooooooo#",
         "#oooooooooooooooooooooo#",
         "#ooooXooooooooooooXoooo#",
         ".#oooXXooooooooooXXooo#.",
         ".#ooooXXooooooooXXoooo#.",
         ".#oooooXXXooooXXXooooo#.",
         "..#ooooooXXXXXXoooooo#..",
         "...#oooooooooooooooo#...",
         "....#oooooooooooooo#....",
         ".....#oooooooooooo#.....",
         "......###oooooo###......",
         ".........######.........",],
}


def icon_face(p, x0, y0, d):
    """A smiley in the d x d box at (x0, y0)."""
    r = d / 2.0
    cx, cy = x0 + r, y0 + r
    fill = gradient(cx, cy, r, YELLOW)
    grid = SMALL_FACES.get(d)
    if grid:
        p.add(inter(disc(cx, cy, r), cells(x0, y0, grid, ".")), INK, None)
        p.add(cells(x0, y0, grid, "#"), INK, BLACK)
        p.add(cells(x0, y0, grid, "oX"), fill, YELLOW_V)
        return p.add(cells(x0, y0, grid, "X"), INK, BLACK)
    # Eyes centred on pixel edges or centres, so that they come out even.
    ex, ey, erx, ery = LARGE_FACE_EYES[d]
    w = d / 16.0
    inner = disc(cx, cy, r - w)
    p.add(disc(cx, cy, r), INK, BLACK)
    p.add(inner, fill, YELLOW_V)
    # Shading for the 16-colour image, where the gradient cannot go.
    p.add(minus(inner, disc(cx - 0.1 * r, cy - 0.1 * r, r - w)), None, OLIVE)
    p.add(ellipse(cx - 0.44 * r, cy - 0.6 * r, 0.24 * r, 0.13 * r, -35), (255, 253, 225), WHITE_V)
    for sx in (-1, 1):
        p.add(ellipse(cx + sx * ex, y0 + ey, erx, ery), INK, BLACK)
    return p.add(arc(cx, cy - 0.06 * r, 0.6 * r, 0.15 * r, 32, 148), INK, BLACK)


# The larger faces' eyes, by diameter: offset from the middle, height of the centre,
# radii.
LARGE_FACE_EYES = {32: (6.0, 12.0, 1.8, 3.3), 36: (6.5, 13.0, 1.6, 3.5), 48: (8.0, 18.0, 2.05, 4.6)}


# size: face box (x, y, diameter), board (left, top, right, bottom, corner radius, line),
# buttons (left, top, right, bottom; pixel edges) and whether they have a rim
PROGRAM_ICONS = {
    16: ((0, 0, 13), (5, 5, 16, 16, 2.5, 1.0), [(13, 7, 15, 9), (13, 13, 15, 15), (9, 13, 11, 15)], False),
    20: ((0, 0, 16), (6, 6, 20, 20, 3.0, 1.0), [(16, 8, 18, 10), (16, 16, 18, 18), (11, 16, 13, 18)], False),
    24: ((0, 0, 20), (7, 7, 24, 24, 3.0, 1.0), [(20, 10, 22, 13), (20, 20, 22, 22), (15, 20, 18, 22)], False),
    32: ((0, 0, 24), (10, 10, 32, 32, 4.0, 1.5), [(22, 14, 28, 19), (22, 22, 28, 28), (15, 22, 21, 28)], True),
    48: ((0, 0, 36), (15, 15, 48, 48, 6.0, 2.0), [(34, 21, 42, 28), (34, 33, 42, 41), (23, 33, 31, 41)], True),
}


def program_icon(n):
    (fx, fy, d), (x0, y0, x1, y1, rad, lw), boxes, rims = PROGRAM_ICONS[n]
    p = Pic()
    p.add(rrect(x0, y0, x1, y1, rad), BOARD_INK, NAVY)
    board = rrect(x0 + lw, y0 + lw, x1 - lw, y1 - lw, rad - lw * 0.6)
    p.add(board, gradient((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, BOARD), BLUE_V)
    for (l, t, r, b), (light, base, vga) in zip(boxes, CELLS):
        if rims:
            p.add(rrect(l - 1, t - 1, r + 1, b + 1, 1.0), BOARD_INK, NAVY)
        p.add(rect(l, t, r - 1e-9, b - 1e-9), lambda x, y, t=t, b=b, light=light, base=base:
              mix(light, base, (y - t) / (b - t)), vga)
    return icon_face(p, fx, fy, d)


def tray_icon(n):
    return icon_face(Pic(), 0, 0, n)


def render_icon(pic, size):
    """(rows of RGBA, rows of VGA indices or None): coverage becomes the alpha of the
    full-colour image; in the 16-colour one a pixel takes what covers most of it."""
    n = ICON_SS * ICON_SS
    rgba, idx = [], []
    for py in range(size):
        row, irow = [], []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            votes = {}
            for sy in range(ICON_SS):
                for sx in range(ICON_SS):
                    c, v = pic.sample_both(px + (sx + 0.5) / ICON_SS, py + (sy + 0.5) / ICON_SS)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
                    votes[v] = votes.get(v, 0) + 1
            if hits:
                row.append(tuple(int(round(v / hits)) for v in acc) + (int(round(255 * hits / n)),))
            else:
                row.append((0, 0, 0, 0))
            if votes.get(None, 0) * 2 > n:
                irow.append(None)
            else:
                votes.pop(None, None)
                irow.append(max(sorted(votes), key=lambda v: votes[v]))
        rgba.append(row)
        idx.append(irow)
    return rgba, idx


def write_icon(path, draw):
    for d, grid in SMALL_FACES.items():
        assert len(grid) == d and all(row == row[::-1] and len(row) == d for row in grid), d
    entries = []
    for size in ICON_SIZES:
        rgba, idx = render_icon(draw(size), size)
        entries += [(size, 4, bmp_4bit(idx)), (size, 32, bmp_32bit(rgba))]
    write_ico(path, entries)

def main():
    os.makedirs(SMILEY_DIR, exist_ok=True)
    for name in os.listdir(SMILEY_DIR):
        if name.lower().endswith(".gif"):
            os.remove(os.path.join(SMILEY_DIR, name))
    for name, _, _, draw in SMILEYS:
        write_gif(os.path.join(SMILEY_DIR, name + ".gif"), render(draw(), SIZE))
    write_gif(os.path.join(SMILEY_DIR, CREDIT[0] + ".gif"), render(CREDIT[1](), SIZE))
    codes = [c for _, c, _, _ in SMILEYS]
    assert len(set(codes)) == len(codes), "smiley codes must be unique"
    with open(os.path.join(SMILEY_DIR, "Configuration.ini"), "wb") as f:
        for _, code, desc, _ in SMILEYS:
            f.write((code + "\r\n" + desc + "\r\n\r\n").encode("ascii"))
    write_icon(os.path.join(HERE, "grinlet.ico"), program_icon)
    write_icon(os.path.join(HERE, "tray.ico"), tray_icon)


if __name__ == "__main__":
    main()
