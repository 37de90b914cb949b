"""Readable for everyone, end to end: the palette under a black high-contrast scheme
(the label's contrast measured on a screenshot), the palette as a screen reader reads it
through the accessibility API (names, roles, places, and a press that types), and a move
to a monitor of 144 dpi and back (WM_DPICHANGED sent by the probe, as the system does):
laid out as a palette started at 144 dpi, and back again exactly as at the start.

The scheme is set with SetSysColors (probe.exe setsyscolors) before the palette starts.
Wine keeps the colours a process read at its start: a running palette is told of a
change (WM_SYSCOLORCHANGE) but still gets its old colours from the system, so the live
redraw is proved inside one process, by the Win32 tests. The colours are put back
afterwards."""
import contextlib
import os
import re
import subprocess

import harness
import waits
from test_dpi import crop, drawn_box, log_pixels
from test_keys import ini_records, ready
from test_scroll import scroll_bar, use_set

COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT = 5, 8, 15, 18
# Black high contrast, as COLORREFs (0xBBGGRR).
HIGH_CONTRAST_BLACK = {COLOR_WINDOW: 0x000000, COLOR_WINDOWTEXT: 0xFFFFFF, COLOR_BTNFACE: 0x000000,
                       COLOR_BTNTEXT: 0xFFFFFF, 16: 0x808080, 20: 0xFFFFFF, 21: 0xFFFFFF,
                       22: 0x000000}
READABLE = 4.5
ROLE_CLIENT, ROLE_TOOLBAR, ROLE_PUSHBUTTON = 10, 22, 43
from harness import CREDIT_LINE as CREDIT_NAME, CREDIT_TYPED
PARK = (1000, 10)  # no button hot under the mouse


@contextlib.contextmanager
def scheme(colors):
    saved = harness.probe("syscolors")[0]["colors"]
    def put(table):
        r = harness.probe("setsyscolors", *["%d=%06x" % kv for kv in table.items()])
        assert r and r[0]["ok"], "SetSysColors failed"
    put(colors)
    try:
        yield
    finally:
        put({i: saved[i] for i in colors})


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def histogram(path, rect):
    """{(r, g, b): pixel count} of rect [l, t, r, b] of a screenshot."""
    l, t, r, b = rect
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                          "-format", "%c", "histogram:info:-"],
                         stdout=subprocess.PIPE, check=True, text=True).stdout
    counts = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\d+):.*#([0-9A-Fa-f]{6})", line)
        if m:
            h = m.group(2)
            counts[(int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16))] = int(m.group(1))
    return counts


def text_and_background(path, rect):
    """The label's background (its commonest colour) and its ink (the colour of most
    contrast to it)."""
    counts = histogram(path, rect)
    background = max(counts, key=counts.get)
    ink = max(counts, key=lambda c: contrast(c, background))
    return ink, background


def pixel(path, x, y):
    return next(iter(histogram(path, [x, y, x + 1, y + 1])))


def layout(s):
    """For waits.settled: the window, its label and its first button, which show ink once
    painted."""
    w = s.window()
    label_rect = next(c["rect"] for c in s.children() if c["class"] == "GrinletLabel")
    bar = s.toolbar()
    return w["rect"], [label_rect, bar["buttons"][0]["rect"]], (w, label_rect, bar)


def look(s, label):
    """Starts the palette and measures it: the label's ink and background, the colour of
    the bare window below the toolbar, and the first picture's middle pixel."""
    s.move(*PARK)
    proc = s.start_grinlet()
    w, label_rect, bar = waits.settled(lambda: layout(s))
    first = bar["buttons"][0]["rect"]
    shot = s.screenshot(label)
    ink, background = text_and_background(shot, label_rect)
    found = {
        "ink": ink, "background": background,
        "window": pixel(shot, w["client_origin"][0] + 3, label_rect[1] - 3),
        "picture": pixel(shot, (first[0] + first[2]) // 2, (first[1] + first[3]) // 2),
    }
    os.makedirs(harness.ARTIFACTS, exist_ok=True)
    crop(shot, w["rect"], os.path.join(harness.ARTIFACTS, "a11y-%s.png" % label))
    print("  %s: label ink %s on %s (%.1f:1), window %s, first picture's middle %s"
          % (label, ink, background, contrast(ink, background), found["window"], found["picture"]),
          flush=True)
    s.stop_grinlet(proc)
    return found


def test_high_contrast_black(s):
    usual = look(s, "usual-scheme")
    with scheme(HIGH_CONTRAST_BLACK):
        dark = look(s, "high-contrast-black")
    wrong = []
    if usual["ink"] != (64, 64, 64):
        wrong.append("the usual scheme's label is %s, not dark grey" % (usual["ink"],))
    if dark["background"] != (0, 0, 0) or dark["window"] != (0, 0, 0):
        wrong.append("the label's background %s, the window's %s: not the scheme's black"
                     % (dark["background"], dark["window"]))
    if contrast(dark["ink"], dark["background"]) < READABLE:
        wrong.append("the label's text %s on %s: %.1f:1" % (dark["ink"], dark["background"],
                                                          contrast(dark["ink"], dark["background"])))
    if dark["picture"] != usual["picture"]:
        wrong.append("the picture changed colour: %s, was %s" % (dark["picture"], usual["picture"]))
    assert not wrong, "\n".join(wrong)



def test_screen_reader(s):
    records = ini_records(os.path.join(s.smileys, "Configuration.ini"))
    _, target, rects = ready(s)
    found = harness.probe("accessible", harness.PALETTE_TITLE)
    by = lambda of: [e for e in found if e["of"] == of]
    wrong = []
    client = by("client")
    if not client or client[0]["name"] != harness.PALETTE_TITLE:
        wrong.append("the window reads as %r, not its caption" % (client and client[0]["name"]))
    label = next(c for c in s.children() if c["class"] == "GrinletLabel")
    read = by("GrinletLabel")
    if not read or read[0]["name"] != label["text"]:
        wrong.append("the label reads as %r, shows %r" % (read and read[0]["name"], label["text"]))
    bar = by("ToolbarWindow32")
    if not bar or bar[0]["role"] != ROLE_TOOLBAR or bar[0]["children"] != len(rects):
        wrong.append("the toolbar: %s, for %d buttons" % (bar, len(rects)))
    buttons = by("button")
    names = [description for _, description in records] + [CREDIT_NAME]
    if [b["name"] for b in buttons] != names:
        wrong.append("names %s" % [b["name"] for b in buttons])
    for k, b in enumerate(buttons):
        if b["role"] != ROLE_PUSHBUTTON or b.get("action") != "Press" or b.get("location") != rects[k]:
            wrong.append("button %d: %s, on the screen at %s" % (k + 1, b, rects[k]))
    print("  the toolbar reads as %s; first %s; last %s" % (bar, buttons[:1], buttons[-1:]), flush=True)
    # The default action types, as a click does: the first smiley, then the credit button.
    for child, typed in ((1, records[0][0]), (len(rects), CREDIT_TYPED)):
        sent = target.text()
        assert harness.probe("accpress", child, harness.PALETTE_TITLE)[0]["ok"]
        try:
            target.wait_text(sent + typed)
        except AssertionError:
            wrong.append("press %d typed %r" % (child, target.text()[len(sent):]))
    assert not wrong, "\n".join(wrong)



def test_screen_reader_presses_a_smiley_scrolled_away(s):
    # A reader reaches every smiley of a set larger than the palette, and a press types it:
    # the palette scrolls to it first, as a user would.
    use_set(s, 150)
    records = ini_records(os.path.join(s.smileys, "Configuration.ini"))
    _, target, _ = ready(s)
    assert s.toolbar()["count"] == 88, "written for eight rows shown of fourteen"
    bar = [e for e in harness.probe("accessible", harness.PALETTE_TITLE) if e["of"] == "ToolbarWindow32"]
    assert bar and bar[0]["children"] == 150, bar
    assert harness.probe("accpress", 140, harness.PALETTE_TITLE)[0]["ok"]
    target.wait_text(records[139][0])
    child = next(e for e in harness.probe("accessible", harness.PALETTE_TITLE)
                 if e["of"] == "button" and e["child"] == 140)
    first = s.toolbar()["buttons"][0]["rect"]
    assert child.get("location") and child["location"][1] > first[1], (
        "smiley 140 not scrolled into sight: %s" % child)


def measure(s, label):
    """Window rect, client size, button size, the first picture's drawn size and the
    label's text height, with a screenshot of the palette."""
    s.move(*PARK)
    w, label_rect, bar = waits.settled(lambda: layout(s))
    shot = s.screenshot(label)
    os.makedirs(harness.ARTIFACTS, exist_ok=True)
    crop(shot, w["rect"], os.path.join(harness.ARTIFACTS, "a11y-%s.png" % label))
    look = {"rect": w["rect"], "client": w["client"], "button": bar["button_size"],
            "picture": list(drawn_box(shot, bar["buttons"][0]["rect"])[2:]),
            "text": drawn_box(shot, label_rect)[3], "first": bar["buttons"][0]["rect"],
            "shown": bar["count"]}
    vsb = scroll_bar(s)
    look["scroll bar"] = ([vsb["rect"][2] - vsb["rect"][0], vsb["rect"][3] - vsb["rect"][1]]
                          if vsb and vsb["visible"] else None)
    print("  %s: window %s client %s, %d buttons of %s, first picture drawn %s, label text %d px"
          " high, scroll bar %s" % (label, look["rect"], look["client"], look["shown"],
                                    look["button"], look["picture"], look["text"],
                                    look["scroll bar"]), flush=True)
    return look


def test_dpi_change(s):
    check_dpi_change(s)


def test_dpi_change_with_a_scroll_bar(s):
    use_set(s, 150)
    check_dpi_change(s)


def check_dpi_change(s):
    # The reference: a palette that started at 144 dpi.
    with log_pixels(144):
        proc = s.start_grinlet()
        started = measure(s, "started-at-144")
        s.stop_grinlet(proc)
    _, target, _ = ready(s)
    before = measure(s, "at-96")
    assert harness.probe("dpichange", 144, harness.PALETTE_TITLE)[0]["ok"]
    there = measure(s, "moved-to-144")
    # Clicks still type, in the new layout.
    s.click_rect(there["first"])
    target.wait_text(ini_records(os.path.join(s.smileys, "Configuration.ini"))[0][0])
    assert harness.probe("dpichange", 96, harness.PALETTE_TITLE)[0]["ok"]
    back = measure(s, "back-at-96")
    wrong = []
    for key in ("client", "button", "picture", "text", "shown", "scroll bar"):
        if there[key] != started[key]:
            wrong.append("at 144: %s %s, started at 144: %s" % (key, there[key], started[key]))
    for key in ("rect", "client", "button", "picture", "text", "shown", "scroll bar"):
        if back[key] != before[key]:
            wrong.append("back at 96: %s %s, at the start %s" % (key, back[key], before[key]))
    if there["rect"][:2] != before["rect"][:2]:
        wrong.append("moved to %s, not where the system suggested (%s)" % (there["rect"][:2], before["rect"][:2]))
    assert not wrong, "\n".join(wrong)


if __name__ == "__main__":
    harness.main(globals())
