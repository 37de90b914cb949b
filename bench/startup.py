#!/usr/bin/env python3
"""Start-up time of grinlet.exe under Wine (the shipped set): launch until the palette
window is visible, beside the minimal window (bench-tools/minimal_window.exe: the
palette's window with user32 and gdi32 only, the least any Wine program pays to show a
window), the two launched in turn, the first of each round alternating. Run by hand
with a Wine session up (or let the harness start one):

    python3 bench/startup.py [runs]"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

MINIMAL_TITLE = "Grinlet Bench Minimal"


def launch(app, screen, clean):
    start = time.monotonic()
    app.launch()
    while not harness.x_windows(app.title):
        if time.monotonic() - start > 20:
            raise RuntimeError("%s did not show" % app.title)
        time.sleep(0.005)
    took = time.monotonic() - start
    app.stop(screen=screen, clean=clean)
    return took


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    harness.bench_session()
    head = harness.machine()
    harness.xdotool("mousemove", 5, 5)  # off the window's place
    screen = harness.Screen()
    clean = screen.whole()
    grinlet = harness.App("grinlet", os.path.join(harness.DIST, "grinlet.exe"), harness.PALETTE_TITLE,
                          smileys=os.path.join(harness.DIST, "Smileys"))
    minimal = harness.App("minimal", os.path.join(harness.bench_tools(), "minimal_window.exe"),
                          MINIMAL_TITLE)
    times = {grinlet: [], minimal: []}
    try:
        for app in times:  # warm-up, not counted: the file cache
            launch(app, screen, clean)
        for rnd in range(runs):
            for app in (grinlet, minimal)[::1 if rnd % 2 == 0 else -1]:
                times[app].append(launch(app, screen, clean))
    finally:
        grinlet.cleanup()
        minimal.cleanup()
    g, m = harness.median(times[grinlet]), harness.median(times[minimal])
    ratios = [a / b for a, b in zip(times[grinlet], times[minimal])]
    print("launch to visible, median of %d runs (%s):" % (runs, head))
    for name, t in (("grinlet.exe", times[grinlet]), ("minimal window", times[minimal])):
        print("  %-15s %6.0f ms  (min %.0f, max %.0f)" % (name, harness.median(t) * 1000, min(t) * 1000,
                                                         max(t) * 1000))
    print("  ratio of the medians %.2f; median of each round's ratio %.2f" % (g / m, harness.median(ratios)))


if __name__ == "__main__":
    main()
