#!/usr/bin/env python3
"""Writes seeds of the GIF decoder fuzzer's corpus (fuzz/corpus/gif_decoder/) with the
tests' GIF writer, leaving the other seeds there as they are: each seed is the square's
side and the scale (the fuzzer's first two bytes) and a small file of one of the kinds
the decoder meets. The output is deterministic.

    python3 fuzz/make_gif_corpus.py"""
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "resources"))
import gif  # noqa: E402

OUT = os.path.join(ROOT, "fuzz", "corpus", "gif_decoder")
SCALES = [1.0, 1.25, 1.5, 2.0, 0.75, 3.0, 0.5, 1.1]  # as the fuzzer's table
WHITE, BLACK, RED, YELLOW = (255, 255, 255), (0, 0, 0), (255, 0, 0), (255, 204, 0)


def disc(size, inside=1, outside=0):
    c = (size - 1) / 2
    return [[inside if (x - c) ** 2 + (y - c) ** 2 <= (size / 2) ** 2 else outside for x in range(size)]
            for y in range(size)]


def seeds():
    noise = random.Random(33)
    noisy_colours = [tuple(noise.randrange(64) for _ in range(3)) for _ in range(256)]
    face = disc(10)
    return {
        "plain": (22, 1.0, gif.picture(disc(19), [WHITE, YELLOW])),
        "animated": (28, 1.25, gif.file(10, 10, [RED, BLACK], [
            gif.rows_frame(face, [RED, BLACK], delay=20),
            gif.rows_frame([[1 - v for v in row] for row in face], [RED, BLACK], delay=20, disposal=1)],
            loop=0)),
        "interlaced_local_offset": (17, 0.75, gif.file(19, 17, [RED, WHITE], [
            gif.rows_frame(disc(11, 2, 0), [RED, WHITE], left=3, top=5, colours=[WHITE, BLACK, RED],
                           transparent=0, interlaced=True, delay=10)])),
        "noisy": (33, 1.5, gif.picture([[noise.randrange(256) for _ in range(30)] for _ in range(30)],
                                       noisy_colours)),
        "transparent": (44, 2.0, gif.picture(disc(22), [RED, YELLOW], transparent=0)),
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for kind, (side, scale, data) in seeds().items():
        name = "%s_%d_%gx" % (kind, side, scale)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes([side - 1, SCALES.index(scale)]) + data)
        print(name)


if __name__ == "__main__":
    main()
