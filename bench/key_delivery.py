#!/usr/bin/env python3
"""Key delivery speed under Wine: a click on a smiley until its last character reached
target.exe, beside the same text typed by `xdotool type`. Run by hand (see README.md):

    python3 bench/key_delivery.py [--reps N]

Times: target.exe stamps each WM_CHAR with QueryPerformanceCounter, which Wine takes
from the Linux CLOCK_MONOTONIC_RAW; the click is sent here with XTest and stamped with
the same clock just before the events go to the X server. A raw XTest key press into
the target is measured first, as the floor and as a check that the clocks agree.

The ways of typing a text are interleaved, one run of each in turn in every round, so
that the machine's drift over the minutes falls on all of them alike; each is reported
by its median and its spread (the middle half of the runs, 25th to 75th percentile).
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
    return last


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reps", type=int, default=15)
    reps = ap.parse_args().reps
    harness.ensure_session()
    s = harness.Scenario("bench_keys")
    try:
        s.start_grinlet()
        target = s.start_target()
        s.wait_recorded(target.title)
        buttons = [b["rect"] for b in s.toolbar()["buttons"]]
        x = XTest()

        def click_on(rect):
            def send():
                x.move((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
                time.sleep(0.05)  # the move is not part of the click
                return x.click()
            return send

        def xdotool(text, delay):
            args = ["xdotool", "type"] + (["--delay", str(delay)] if delay is not None else []) + [text]
            return lambda: (now_us(), subprocess.run(args, check=True))[0]

        def raw_batch(text):
            # The floor: the same events in one SendInput batch from a program of ours,
            # timed from just before the batch (its own clock, the target's unit).
            exe = os.path.join(os.path.dirname(harness.TOOLS), "bench-tools", "sendinput.exe")

            def send():
                out = subprocess.run(["wine", exe, text], check=True, capture_output=True, text=True)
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

        cases = [("3 chars %r" % SHORT_CODE, SHORT_CODE, buttons[SHORT_BUTTON]),
                 ("credit line + Enter (%d)" % units(CREDIT_TYPED), CREDIT_TYPED, buttons[-1])]
        ways = [("palette", "palette click", lambda text, rect: click_on(rect), False),
                ("xdotool type (12 ms)", "xdotool type (12 ms)", lambda text, rect: xdotool(text, None), True),
                ("xdotool type --delay 0", "xdotool type --delay 0", lambda text, rect: xdotool(text, 0), True),
                ("raw", "one SendInput batch", lambda text, rect: raw_batch(text), False)]
        print("%-48s %8s %8s %10s   %s" % ("medians of %d runs, ms" % reps, "->first", "->last",
                                          "first->last", "->last p25-p75"))
        into_target()
        row("XTest key 'a' into the target", [measure(target, "a", lambda: x.key(0x61))
                                              for _ in range(reps)])
        samples = {(label, way[0]): [] for label, _, _ in cases for way in ways}
        for _ in range(reps):
            for label, text, rect in cases:
                for key, _, make, needs_focus in ways:
                    if needs_focus:
                        into_target()
                    samples[(label, key)].append(measure(target, text, make(text, rect)))
                    time.sleep(0.1)
        results = {}
        for label, _, _ in cases:
            for key, name, _, _ in ways:
                results[(label, key)] = row(name + ", " + label, samples[(label, key)])
        print("\nratio of medians, start to last character (xdotool / palette; palette / one batch):")
        for label, _, _ in cases:
            p = results[(label, "palette")]
            print("  %-28s default delay %.2f, --delay 0 %.2f; palette / one SendInput batch %.2f" % (
                label, results[(label, "xdotool type (12 ms)")] / p,
                results[(label, "xdotool type --delay 0")] / p, p / results[(label, "raw")]))
        print("\nnproc %d, %s" % (os.cpu_count(), time.strftime("%Y-%m-%d")))
    finally:
        s.cleanup()


if __name__ == "__main__":
    main()
