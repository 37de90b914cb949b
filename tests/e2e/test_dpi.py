"""High resolution and the encodings Notepad saves, end to end: the palette at 96, 120,
144 and 192 dpi (sizes from the twips, the window inside the work area, pictures in
proportion and centred in their buttons), and a Configuration.ini in UTF-8 without a mark or in ANSI typing its
letters exactly.

The resolution is the user's LogPixels (REG_DWORD under HKCU\\Control Panel\\Desktop), set
before grinlet.exe starts; each new process reads it, so nothing needs a restart. It is
always deleted afterwards."""
import contextlib
import os
import subprocess

import harness
import waits
from harness import DPI_KEY
from test_hostile import check_deep_folder_box
from test_keys import ansi_code_page, ready, type_each, write_set

# dpi: the client area and a button, in pixels, as the product shows them (checked by
# hand on the screenshots): 4785 x 3855 and 435 x 420 twips, a button never so wide
# that a row loses its 11th (at 144 dpi 44 would).
SIZES = {
    96: ([319, 257], [29, 28]),
    120: ([399, 321], [36, 35]),
    144: ([479, 386], [43, 42]),
    192: ([638, 514], [58, 56]),
}
PER_ROW = 11
PARK = (1000, 10)  # no button hot under the mouse


@contextlib.contextmanager
def log_pixels(dpi):
    rc, _ = harness.wine_cmd("reg", "add", DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                             "/d", str(dpi), "/f")
    assert rc == 0, "could not set LogPixels"
    try:
        yield
    finally:
        harness.wine_cmd("reg", "delete", DPI_KEY, "/v", "LogPixels", "/f")


def crop(path, rect, out):
    l, t, r, b = rect
    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage", out],
                   check=True, stderr=subprocess.DEVNULL)


def drawn_box(path, rect):
    """Where something is drawn in rect of a screenshot, as (left, top, width, height)
    from the rect's corner: the rect trimmed of the colour of its border."""
    l, t, r, b = rect
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                          "-fuzz", "8%", "-trim", "-format", "%X %Y %w %h", "info:"],
                         stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    return tuple(int(v) for v in out)


def test_palette_at_each_dpi(s):
    extents, wrong = {}, []
    # A square that fills its 22 x 22 pixels: its margins in the button show the centring.
    with open(os.path.join(s.smileys, sorted(s.pictures())[0]), "wb") as f:
        f.write(harness.gif.constant(22, 22))
    for dpi in sorted(SIZES):
        with log_pixels(dpi):
            area = s.workarea()
            assert area["dpi"] == [dpi, dpi], ("LogPixels did not take", area)
            s.move(*PARK)
            proc = s.start_grinlet()
            w = s.window()
            bar = s.toolbar()
            client, button = SIZES[dpi]
            l, t, r, b = w["rect"]
            wl, wt, wr, wb = area["work"]
            if w["client"] != client:
                wrong.append("%d dpi: client %s, expected %s" % (dpi, w["client"], client))
            if bar["button_size"] != button:
                wrong.append("%d dpi: buttons %s, expected %s" % (dpi, bar["button_size"], button))
            if not (wl <= l and wt <= t and r <= wr and b <= wb):
                wrong.append("%d dpi: window %s outside the work area %s" % (dpi, w["rect"], area["work"]))
            rows = sorted({bt["rect"][1] for bt in bar["buttons"]})
            per_row = sum(1 for bt in bar["buttons"] if bt["rect"][1] == rows[0])
            if per_row != PER_ROW:
                wrong.append("%d dpi: %d buttons in the first row" % (dpi, per_row))
            waits.steady_paint(w["rect"], [bt["rect"] for bt in bar["buttons"]])
            shot = s.screenshot("dpi-%d-screen" % dpi)
            os.makedirs(harness.ARTIFACTS, exist_ok=True)
            crop(shot, w["rect"], os.path.join(harness.ARTIFACTS, "dpi-%d.png" % dpi))
            first = bar["buttons"][0]["rect"]
            x, y, *extents[dpi] = drawn_box(shot, first)
            margins = (x, first[2] - first[0] - x - extents[dpi][0],
                       y, first[3] - first[1] - y - extents[dpi][1])
            if abs(margins[0] - margins[1]) > 1 or abs(margins[2] - margins[3]) > 1:
                wrong.append("%d dpi: the picture is off centre, left %d right %d above %d below %d"
                             % (dpi, *margins))
            print("  %3d dpi: window %s client %s, buttons %s, first picture drawn %dx%d, work area %s"
                  % (dpi, w["rect"], w["client"], bar["button_size"], *extents[dpi], area["work"]),
                  flush=True)
            s.stop_grinlet(proc)
    assert not s.reg_exists(), "the starts wrote settings"
    base = extents[96]
    for dpi in (120, 144, 192):
        for k in (0, 1):
            ratio = extents[dpi][k] / base[k]
            if abs(ratio - dpi / 96) > 0.1:
                wrong.append("%d dpi: the picture %s is %.2f of its 96-dpi size, expected %.2f"
                             % (dpi, "wh"[k], ratio, dpi / 96))
    assert not wrong, "\n".join(wrong)


def test_problem_box_at_192_dpi(s):
    # Larger text, the same screen: the box of a long report still fits.
    with log_pixels(192):
        check_deep_folder_box(s)


def write_codes(s, codes, encoding, pad=0):
    """A set of len(codes) smileys whose records hold the codes in that encoding, without
    a mark; each description padded to pad characters, to move later records into later
    chunks of the file."""
    write_set(s, codes, "utf-8")
    text = "".join("%s\r\n%s\r\n\r\n" % (code, ("smiley %d " % k).ljust(pad, "-"))
                   for k, code in enumerate(codes))
    with open(os.path.join(s.smileys, "Configuration.ini"), "wb") as f:
        f.write(text.encode(encoding))


def test_notepad_encodings(s):
    # Today's Notepad saves UTF-8 without a mark, older ones ANSI. Without a mark the
    # whole file decides: UTF-8 only if every byte of it is.
    accents = ["\u00e9:)", "\u00fc\u00df", "\u20ac\u2122", "\u00c5\u00e6\u00f8 \u00bf?"]
    late = ["8-)"] * 30 + ["\u00e9\u00e8"]  # the first non-ASCII byte past 16 KB
    cases = [  # what, encoding, the codes, description length
        ("UTF-8", "utf-8", accents + ["\u263a", "\U0001F600"], 0),
        ("UTF-8, non-ASCII past 16 KB", "utf-8", late, 600),
        # Its first letters read as UTF-8 too ("\u00c3\u00a9" is the UTF-8 of "\u00e9");
        # the last record, 18 KB on, is not. (A plain ANSI file: test_keys.py.)
        ("ANSI, UTF-8-like at the start", "cp1252",
         ["\u00c3\u00a9", "\u00c2\u00a3\u20ac\u2122"] + late, 600),
    ]
    acp = ansi_code_page()
    assert acp == "cp1252", "the ANSI cases are written for Windows-1252, not %s" % acp
    wrong = []
    for what, encoding, codes, pad in cases:
        s.reset_app()
        write_codes(s, codes, encoding, pad)
        proc, target, rects = ready(s)
        clicks = [(k, code) for k, code in enumerate(codes) if k < 2 or k == len(codes) - 1]
        wrong += ["%s: %s" % (what, w) for w in type_each(s, target, rects, clicks)]
        s.stop_grinlet(proc)
        target.proc.stop()
    assert not wrong, wrong


if __name__ == "__main__":
    harness.main(globals())
