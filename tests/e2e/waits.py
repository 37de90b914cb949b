"""Waits for what the screen shows: a window's last paint, seen in its pixels, instead of
a fixed sleep that a loaded machine outruns."""
import time

import harness

# Pixels unlike a rect's top-left one that make it "drawn": a picture, or a line of text.
MIN_INK = 20
# Reads of the window in a row, a poll apart, that must be the same.
STEADY_READS = 3
_screen = []  # one connection to the X server for the process


def _on_screen(rect, size):
    l, t, r, b = rect
    return [max(0, l), max(0, t), min(size[0], r), min(size[1], b)]


def drawn(pixels):
    return harness.ink(pixels, pixels[0]) >= MIN_INK


def steady_paint(window, inked=(), timeout=harness.TIMEOUT, interval=0.1):
    """Waits until each rect of inked (screen pixels) shows something drawn and the
    window's rect reads the same STEADY_READS times in a row."""
    if not _screen:
        _screen.append(harness.Screen())
    screen = _screen[0]
    whole = _on_screen(window, screen.size)
    parts = [_on_screen(r, screen.size) for r in inked]
    state = {"last": None, "same": 0, "blank": parts}

    def check():
        now = screen.grab(whole)
        state["same"] = state["same"] + 1 if now == state["last"] else 1
        state["last"] = now
        state["blank"] = [r for r in parts if not drawn(screen.grab(r))]
        return state["same"] >= STEADY_READS and not state["blank"]
    try:
        harness.wait_for(check, timeout, "the paint", interval)
    except harness.Timeout:
        raise AssertionError("the window %s never settled painted: %s, nothing drawn in %s" % (
            window, "steady" if state["same"] >= STEADY_READS else "still changing",
            state["blank"]))


def settled(read, timeout=harness.TIMEOUT):
    """read() gives (window rect, rects to show ink, value) as the probe sees them now.
    Waits for that window's last paint, then reads again: a layout that changed meanwhile
    is waited for anew. Returns the value of the read that held."""
    end = time.monotonic() + timeout
    window, inked, _ = read()
    while True:
        steady_paint(window, inked, max(end - time.monotonic(), 1.0))
        again = read()
        if again[:2] == (window, inked):
            return again[2]
        assert time.monotonic() < end, "the layout kept changing: %s, then %s" % (
            (window, inked), again[:2])
        window, inked, _ = again
