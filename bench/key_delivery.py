#!/usr/bin/env python3
"""Key delivery speed under Wine: a click on a smiley until its last character reached
target.exe, against the floor of a click that types (bench-tools/click_floor.exe: a
window that never activates and sends the same key events in one SendInput batch on
the left release), beside one raw SendInput batch and `xdotool type`. Run by hand (see
README.md):

    python3 bench/key_delivery.py [--reps N]

Times: target.exe stamps each WM_CHAR with QueryPerformanceCounter, which Wine takes
from the Linux CLOCK_MONOTONIC_RAW; the clicks are sent here with XTest and stamped with
the same clock just before the events go to the X server. Before a click the pointer is
parked off both windows, then moved onto the button, and the click waits until the
window has painted the button hot (and the palette its label): the move's work is done
off the clock. A raw XTest key press into the target is measured first, as the floor of
X to WM_CHAR and as a check that the clocks agree.

The ways of typing a text are interleaved, one run of each in every round, in an order
that turns by one each round, so that the machine's drift and what ran just before fall
on all of them alike. Each way is reported by its median and its spread (the middle half
of the runs, 25th to 75th percentile); the palette against the click floor as the ratio
of each round, and the median of those.
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

from harness import CREDIT_TYPED  # noqa: E402
SHORT_BUTTON, SHORT_CODE = 4, ":-P"  # the shipped set's fifth smiley
FLOOR_TITLE = "Grinlet Bench Floor"
FLOOR_AT = (40, 400)  # clear of the palette, the target and the taskbar
PARK = (5, 5)  # the desktop: off every window


def now_us():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1e6


class XTest:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        assert self.dpy, "cannot open the display"
        v = ctypes.c_void_p
        self.x11.XFlush.argtypes = [v]
        self.x11.XKeysymToKeycode.argtypes = [v, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [v, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [v, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [v, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)

    def click(self):
        """Press and release of button 1; returns the time just before they were sent."""
        t = now_us()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)
        return t

    def key(self, keysym):
        code = self.x11.XKeysymToKeycode(self.dpy, keysym)
        t = now_us()
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)
        return t


def units(text):
    return len(text.encode("utf-16-le")) // 2


def measure(target, text, send):
    """send() starts the typing and returns its start time; waits for text to arrive and
    returns (start to first unit, start to last unit, first to last) in microseconds."""
    before = len(target.times())
    sent = target.text()
    start = send()
    harness.wait_for(lambda: len(target.times()) >= before + units(text), what="%r to arrive" % text)
    got = target.text()[len(sent):]
    assert got == text, "typed %r, arrived %r" % (text, got)
    times = target.times()[before:]
    return times[0][0] - start, times[-1][0] - start, times[-1][0] - times[0][0]


def spread(values):
    """The 25th and 75th percentiles."""
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def row(label, samples):
    first, last, span = (statistics.median(c) / 1000 for c in zip(*samples))
    lo, hi = (v / 1000 for v in spread([s[1] for s in samples]))
    print("%-48s %8.1f %8.1f %10.1f   %6.1f-%.1f" % (label, first, last, span, lo, hi), flush=True)


class Clicker:
    """Clicks a button with XTest once its window has taken the move onto it."""

    def __init__(self, x, screen):
        self.x, self.screen = x, screen
        self.cold = {}

    def grab(self, rect):
        return self.screen.grab(rect)

    def learn(self, rect):
        """What the button shows with the pointer away (call with it parked)."""
        self.cold[tuple(rect)] = self.grab(rect)

    def hover(self, rect, label=None):
        """Parks the pointer until the button is cold again, moves it onto the button and
        waits until the button shows hot and, given (its rect, its look), the label too."""
        cold = self.cold[tuple(rect)]
        self.x.move(*PARK)
        harness.wait_for(lambda: self.grab(rect) == cold, 5, "the button to go cold", 0.002)
        self.x.move((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        harness.wait_for(lambda: self.grab(rect) != cold and (
            label is None or self.grab(label[0]) == label[1]), 5, "the button to be hot", 0.002)

    def click(self, rect, label=None):
        self.hover(rect, label)
        return self.x.click()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reps", type=int, default=40, help="rounds")
    reps = ap.parse_args().reps
    harness.bench_session()
    head = harness.machine()
    s = harness.Scenario("bench_keys")
    x = XTest()
    x.move(*PARK)  # where the last run left it, the palette would start hovered
    try:
        s.start_grinlet()
        tools = os.path.join(os.path.dirname(harness.TOOLS), "bench-tools")
        s.start(os.path.join(tools, "click_floor.exe"), *map(str, FLOOR_AT), SHORT_CODE, CREDIT_TYPED)
        floor = s.wait_window(FLOOR_TITLE)
        target = s.start_target()
        s.wait_recorded(target.title)
        buttons = [b["rect"] for b in s.toolbar()["buttons"]]
        label = next(c["rect"] for c in s.children() if c["class"] == "GrinletLabel")
        ox, oy = floor["client_origin"]
        squares = [[ox + 32 * i, oy, ox + 32 * i + 31, oy + 32] for i in range(2)]
        clicker = Clicker(x, harness.Screen())
        on_palette = [buttons[SHORT_BUTTON], buttons[-1]]
        for rect in on_palette + squares:
            clicker.learn(rect)
        # The label shows the smiley last hovered: learn its look for each button.
        looks = [clicker.grab(label)]
        for rect in on_palette:
            clicker.hover(rect)
            harness.wait_for(lambda: clicker.grab(label) != looks[-1], 5, "the label to change", 0.002)
            looks.append(clicker.grab(label))

        def palette(text, case):
            return lambda: clicker.click(on_palette[case], (label, looks[1 + case]))

        def click_floor(text, case):
            return lambda: clicker.click(squares[case])

        def xdotool(delay):
            def make(text, case):
                args = ["xdotool", "type"] + (["--delay", str(delay)] if delay is not None else []) + [text]
                return lambda: (now_us(), subprocess.run(args, check=True))[0]
            return make

        def raw_batch(text, case):
            # The same events in one SendInput batch from a program of ours, timed from
            # just before the batch (its own clock, the target's unit): no click at all.
            def send():
                out = subprocess.run(["wine", os.path.join(tools, "sendinput.exe"), text], check=True,
                                     capture_output=True, text=True)
                return int(out.stdout.split()[-1])
            return send

        def into_target():
            # Wine's foreground and the X focus for xdotool: after a palette click the X
            # focus stays on the palette's X window, and a click on the target, already
            # Wine's foreground window, does not move it.
            target.activate()
            subprocess.run(["xdotool", "search", "--name", "^%s$" % harness.TARGET_TITLE,
                            "windowfocus", "--sync"], check=True, stdout=subprocess.DEVNULL)
            time.sleep(0.2)

        cases = [("3 chars %r" % SHORT_CODE, SHORT_CODE),
                 ("credit line + Enter (%d)" % units(CREDIT_TYPED), CREDIT_TYPED)]
        ways = [("palette", "palette click", palette, False),
                ("floor", "click floor", click_floor, False),
                ("raw", "one SendInput batch", raw_batch, False),
                ("xdotool", "xdotool type (12 ms)", xdotool(None), True),
                ("xdotool0", "xdotool type --delay 0", xdotool(0), True)]
        print("%-48s %8s %8s %10s   %s" % ("medians of %d runs, ms" % reps, "->first", "->last",
                                          "first->last", "->last p25-p75"))
        into_target()
        row("XTest key 'a' into the target", [measure(target, "a", lambda: x.key(0x61))
                                              for _ in range(reps)])
        samples = {(case, way[0]): [] for case in range(len(cases)) for way in ways}
        for rnd in range(reps):
            turn = rnd % len(ways)
            for case, (_, text) in enumerate(cases):
                for key, _, make, needs_focus in ways[turn:] + ways[:turn]:
                    if needs_focus:
                        into_target()
                    samples[(case, key)].append(measure(target, text, make(text, case)))
                    time.sleep(0.1)
        for case, (label_, _) in enumerate(cases):
            for key, name, _, _ in ways:
                row(name + ", " + label_, samples[(case, key)])
        print("\nstart to last character, each round's ratio (its median):")
        for case, (label_, _) in enumerate(cases):
            last = {key: [t[1] for t in samples[(case, key)]] for key, _, _, _ in ways}
            for over, name in (("floor", "click floor"), ("raw", "one SendInput batch")):
                ratios = [p / f for p, f in zip(last["palette"], last[over])]
                print("  palette / %-20s %-26s %.3f  (%s)" % (name, label_, statistics.median(ratios),
                                                           " ".join("%.2f" % r for r in ratios)))
        print("\n" + head)
    finally:
        s.cleanup()


if __name__ == "__main__":
    main()
