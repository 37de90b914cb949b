#!/usr/bin/env python3
"""Start-up time of grinlet.exe under Wine: launch until the palette window is visible,
beside Wine's notepad as the floor any Wine program pays, the two launched in turn in
every round. Run by hand with a Wine session up (or let the harness start one):
python3 bench/startup.py [runs]"""
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402


def visible(title):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


def launch(args, title):
    start = time.monotonic()
    p = subprocess.Popen(["wine", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    while not visible(title):
        if time.monotonic() - start > 20:
            raise RuntimeError("%s did not show" % title)
        time.sleep(0.005)
    took = time.monotonic() - start
    p.terminate()
    p.wait(10)
    harness.wait_for(lambda: not visible(title), what="%s to go" % title)
    return took


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    harness.ensure_session()
    s = harness.Scenario("bench-startup")
    try:
        grinlet, notepad = [], []
        for _ in range(runs):
            grinlet.append(launch([s.exe], harness.PALETTE_TITLE))
            notepad.append(launch(["notepad"], "Untitled - Notepad"))
    finally:
        s.cleanup()
    g, n = statistics.median(grinlet), statistics.median(notepad)
    print("launch to visible, median of %d runs (nproc %d):" % (runs, os.cpu_count()))
    print("  grinlet.exe  %6.0f ms  (min %.0f, max %.0f)" % (g * 1000, min(grinlet) * 1000, max(grinlet) * 1000))
    print("  notepad.exe  %6.0f ms  (min %.0f, max %.0f)" % (n * 1000, min(notepad) * 1000, max(notepad) * 1000))
    print("  ratio        %6.2f" % (g / n))


if __name__ == "__main__":
    main()
