"""Animated smileys show their face: pictures whose first frame is blank, a 1x1 dot, or a
patch that only makes sense with the frames after it show the whole face on their
buttons, as a viewer shows them once the animation plays."""
import os
import subprocess

import harness
import waits
from harness import gif

SIDE = 22
INK, WHITE = (20, 20, 20), (250, 250, 250)
FACES = {  # the first three pictures, by what their first frame is, and their face colour
    "01_blank.gif": (210, 50, 50),
    "02_dot.gif": (50, 170, 70),
    "03_patch.gif": (60, 90, 210),
}
PARK = (1000, 10)  # no button hot under the mouse


def face_rows():
    """Indices of a 22x22 face: 1 the face, 2 its rim, 3 eyes and mouth, 0 clear. The
    middle of the picture is plain face."""
    rows = [[0] * SIDE for _ in range(SIDE)]
    for y in range(SIDE):
        for x in range(SIDE):
            d = (x - 10.5) ** 2 + (y - 10.5) ** 2
            rows[y][x] = 1 if d <= 8.5 ** 2 else 2 if d <= 9.5 ** 2 else 0
    for x in (7, 8, 14, 15):
        rows[7][x] = rows[8][x] = 3
    for x in range(7, 15):
        rows[15][x] = 3
    return rows


def part(rows, top, height, disposal=1):
    pixels = [i for row in rows[top:top + height] for i in row]
    return gif.frame(0, top, SIDE, height, pixels, 2, transparent=0, disposal=disposal)


def animation(first, colour):
    rows = face_rows()
    table = [(236, 236, 236), colour, tuple(c // 2 for c in colour), INK]
    face = part(rows, 0, SIDE)
    if first == "blank":
        frames = [gif.frame(0, 0, SIDE, SIDE, [0] * SIDE * SIDE, 2, transparent=0), face]
    elif first == "dot":  # a dot in the corner, cleared before the face comes
        frames = [gif.frame(0, 0, 1, 1, [3], 2, transparent=0, disposal=2), face]
    else:  # the top of the face, then the rest, then a mouth that moves, put back after it
        mouth = [3 if y == 1 else 1 for y in range(3) for x in range(8)]
        frames = [part(rows, 0, 8), part(rows, 8, SIDE - 8),
                  gif.frame(7, 14, 8, 3, mouth, 2, transparent=0, disposal=3)]
    return gif.file(SIDE, SIDE, table, frames)


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    return tuple(out[:3])


def test_animations_show_their_face(s):
    old = sorted(s.pictures())[:3]
    for name in old:
        os.remove(os.path.join(s.smileys, name))
    for name, colour in FACES.items():
        with open(os.path.join(s.smileys, name), "wb") as f:
            f.write(animation(name[3:-4], colour))
    s.move(*PARK)
    s.start_grinlet()
    w = s.window()
    bar = s.toolbar()
    assert bar["count"] == len(s.pictures()) == 34, bar["count"]
    # Painted once the shipped pictures after the faces show; the faces are what is checked.
    waits.steady_paint(w["rect"], [b["rect"] for b in bar["buttons"][len(FACES):]])
    shot = s.screenshot("faces")
    l, t, r, b = w["rect"]
    subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                    os.path.join(harness.ARTIFACTS, "face-palette.png")], check=True)
    wrong = []
    for k, (name, colour) in enumerate(FACES.items()):
        bl, bt, br, bb = bar["buttons"][k]["rect"]
        # The middle of the button is the middle of the face, a pixel or two either way.
        got = pixel(shot, (bl + br) // 2, (bt + bb) // 2)
        if max(abs(a - e) for a, e in zip(got, colour)) > 8:
            wrong.append("%s: %s in the middle of its button, not the face's %s" % (name, got, colour))
    assert not wrong, wrong


if __name__ == "__main__":
    harness.main(globals())
