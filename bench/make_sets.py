#!/usr/bin/env python3
"""Smiley sets for the start-up benchmark: a Smileys folder of N small GIFs with a
matching Configuration.ini (N - 1 records of code, description and an empty line; the
last picture is the credit button's). N = 34 is the shipped set, copied.

    python3 bench/make_sets.py [--out DIR] [--kind KIND] [N ...]
                                            # default: build/bench-sets, 0 34 1000 10000 32767

Each set lands in DIR/<N>/Smileys (DIR/<N>-<KIND>/Smileys for the animated kinds) and is
made again only when missing or out of date. The pictures are 22x22, each different: a
disc of a colour of its own on a transparent background, eyes, and a mouth and a row of
dots drawn from the bits of its number.

KIND "animated": the same faces as animations of 16 frames on a 24x24 screen, the face at
(1, 1): frame 0 its top 10 rows, frame 1 the rest, then a mouth that moves (put back after
each frame) and a sparkle in a corner (cleared after each). The face covers less than half
of the screen, so a decoder looking for it reads all 16 frames. KIND "first": frame 0 of
each of those alone, the baseline an animated set is measured against."""
import argparse
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "resources"))
import gif  # noqa: E402

SHIPPED = os.path.join(ROOT, "resources", "Smileys")
DEFAULT_OUT = os.path.join(ROOT, "build", "bench-sets")
SIZES = [0, 34, 1000, 10000, 32767]
SIZE = 22
KINDS = ("plain", "animated", "first")
STAMP = "generator 3"  # change it when the pictures change, so old sets are made again


def hsv(h, s, v):
    i, f = int(h * 6) % 6, h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return int(r * 255), int(g * 255), int(b * 255)


def picture(k):
    """Index rows of picture k and its 8-colour table (0 is the transparent background)."""
    h = (k * 0.61803398875) % 1.0
    face = hsv(h, 0.75, 0.95)
    rim = hsv(h, 0.9, 0.55)
    accent = hsv((h + 0.5) % 1.0, 0.8, 0.9)
    table = [(236, 236, 236), face, rim, (20, 20, 20), (250, 250, 250), accent, (200, 40, 40),
             (40, 40, 200)]
    rows = [[0] * SIZE for _ in range(SIZE)]
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - c) ** 2 + (y - c) ** 2
            if d <= 9.5 ** 2:
                rows[y][x] = 1 if d <= 8.5 ** 2 else 2
    for ex in (7, 14):  # eyes, taller or wider by the number
        for dy in range(-1, 2 if k % 2 else 1):
            for dx in range(0, 2 if k % 3 else 1):
                rows[7 + dy][ex + dx] = 3
    bits = k
    for i in range(8):  # a mouth of 8 cells: its shape is the low bits of k
        x = 7 + i
        y = 14 + (1 if (bits >> i) & 1 else 0) - (1 if i in (0, 7) else 0)
        rows[y][x] = 3
        rows[y + 1][x] = 6 if (bits >> (i + 8)) & 1 else rows[y + 1][x]
    for i in range(15):  # a row of dots on top: the number in binary
        if (k >> i) & 1:
            rows[3][4 + i] = 5 if i % 2 else 7
            if i % 2:
                rows[4][4 + i] = 4
    return rows, table


def write_gif(path, rows, table):
    pixels = [i for row in rows for i in row]
    frame = gif.frame(0, 0, SIZE, SIZE, pixels, 3, transparent=0)  # 0 is the background
    with open(path, "wb") as f:
        f.write(gif.file(SIZE, SIZE, table, [frame]))


ANIMATED_SCREEN = 24
FRAMES = 16


def animation(rows, first_only=False):
    """The frames of a face's animation (see the module's description)."""
    def part(left, top, width, height, disposal=1):
        pixels = [rows[y][x] for y in range(top, top + height) for x in range(left, left + width)]
        return gif.frame(1 + left, 1 + top, width, height, pixels, 3, transparent=0,
                         disposal=disposal)

    frames = [part(0, 0, SIZE, 10)]
    if first_only:
        return frames
    frames.append(part(0, 10, SIZE, SIZE - 10))
    for k in range(2, FRAMES):
        if k % 2:
            sparkle = [0, 4, 0, 4, 5, 4, 0, 4, 0]
            frames.append(gif.frame(ANIMATED_SCREEN - 3, 0, 3, 3, sparkle, 3, transparent=0,
                                    disposal=2))
        else:
            line = k // 2 % 3  # the mouth's line moves down a row at a time, round again
            lips = [3 if y == line + 1 and 0 < x < 9 else 1 for y in range(4) for x in range(10)]
            frames.append(gif.frame(7, 14, 10, 4, lips, 3, transparent=0, disposal=3))
    return frames


def write_animation(path, rows, table, first_only):
    frames = animation(rows, first_only)
    with open(path, "wb") as f:
        f.write(gif.file(ANIMATED_SCREEN, ANIMATED_SCREEN, table, frames))


def make_set(folder, n, kind="plain"):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    if n == 34 and kind == "plain":
        for name in os.listdir(SHIPPED):
            shutil.copy2(os.path.join(SHIPPED, name), folder)
        return
    width = max(5, len(str(n)))
    with open(os.path.join(folder, "Configuration.ini"), "wb") as ini:
        for k in range(1, n + 1):
            name = "%0*d" % (width, k)
            path = os.path.join(folder, name + ".gif")
            if kind == "plain":
                write_gif(path, *picture(k))
            else:
                write_animation(path, *picture(k), first_only=kind == "first")
            if k < n:  # the last picture is the credit button's
                ini.write((":s%s:\r\nsmiley number %d\r\n\r\n" % (name, k)).encode("ascii"))


def ensure(out, n, kind="plain"):
    """DIR/<n>/Smileys (DIR/<n>-<kind>/Smileys), made if it is missing or stale; returns
    its path."""
    name = str(n) if kind == "plain" else "%d-%s" % (n, kind)
    folder = os.path.join(out, name, "Smileys")
    stamp = os.path.join(out, name, "stamp")
    want = "%s, %d pictures, %s\n" % (STAMP, n, kind)
    try:
        with open(stamp) as f:
            if f.read() == want:
                return folder
    except FileNotFoundError:
        pass
    make_set(folder, n, kind)
    with open(stamp, "w") as f:
        f.write(want)
    return folder


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--kind", choices=KINDS, default="plain")
    ap.add_argument("sizes", nargs="*", type=int, default=SIZES)
    args = ap.parse_args()
    for n in args.sizes:
        print(ensure(args.out, n, args.kind), flush=True)


if __name__ == "__main__":
    main()
