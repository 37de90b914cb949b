#!/usr/bin/env python3
"""CPU time of grinlet.exe under Wine while the pointer moves over its toolbar, beside the
same motion over the empty window, and while the palette sits idle.

    python3 bench/pointer_cpu.py [--seconds 5] [--reps 7] [--idle 20]

The palette shows the shipped set (34 pictures) from a folder of its own, as in
bench/startup_scale.py. The motion is one `xdotool` command: moves 3 px apart along the
toolbar's rows, back and forth, with `sleep 0.005` between them, for --seconds; the
empty window has the palette's place and size, so the same path crosses it. CPU is
utime + stime from /proc of the program's process, from just before the motion until
0.5 s after it, so that queued moves are counted; the wineserver's is shown beside it.
Idle: the pointer parked on the desktop, after 1 s, for --idle seconds. One round of both,
not counted, warms up first (the file cache, Wine's first tooltip and label); then every
round runs the two in turn, the first of each round alternating, and the palette's CPU
is set against the empty window's of the same round. Prints markdown rows."""
import argparse
import os
import subprocess
import sys
import time

import make_sets

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

GRINLET = os.path.join(harness.ROOT, "dist", "grinlet", "grinlet.exe")


def say(*parts):
    print(*parts, file=sys.stderr, flush=True)


def wineserver_pid():
    """The wineserver of WINEPREFIX: it works in a folder named server-<dev>-<inode>."""
    st = os.stat(os.environ["WINEPREFIX"])
    tail = "server-%x-%x" % (st.st_dev, st.st_ino)
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % pid) as f:
                if not f.read().startswith("wineserver"):
                    continue
            if os.readlink("/proc/%s/cwd" % pid).endswith(tail):
                return int(pid)
        except OSError:
            continue
    return None


def show(app, pictures, screen):
    """Launches it and waits until painted; returns its PID and tbprobe's view."""
    before = screen.whole()
    pid = app.launch()
    harness.wait_for(lambda: harness.x_windows(app.title), 120, "%s to show" % app.title, 0.02)
    info = harness.tbprobe(app.title)
    painted = harness.Painted(info, pictures)
    painted.set_before(before, screen.size[0])
    harness.wait_for(lambda: painted.check(screen), 30, "%s to be painted" % app.title, 0.02)
    return pid, info


def path(rect, seconds, step=3, pause=0.005):
    """xdotool arguments: back and forth along the rows of rect until `seconds` of pauses."""
    l, t, r, b = rect
    rows = list(range(t + 6, b - 4, 9)) or [(t + b) // 2]
    args, elapsed, k = [], 0.0, 0
    while elapsed < seconds:
        y = rows[k % len(rows)]
        xs = range(l + 2, r - 2, step)
        for x in (xs if k % 2 == 0 else reversed(xs)):
            args += ["mousemove", str(x), str(y), "sleep", str(pause)]
            elapsed += pause
            if elapsed >= seconds:
                break
        k += 1
    return args


def cpu_during(pid, server, action, settle=0.5):
    c0, s0 = harness.cpu_seconds(pid), harness.cpu_seconds(server) if server else None
    t0 = time.monotonic()
    action()
    took = time.monotonic() - t0
    time.sleep(settle)
    c1, s1 = harness.cpu_seconds(pid), harness.cpu_seconds(server) if server else None
    return c1 - c0, (s1 - s0) if server else None, took


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--idle", type=float, default=20)
    ap.add_argument("--baseline-toolbar", action="store_true",
                    help="give the empty window a toolbar of 34 buttons without pictures")
    ap.add_argument("--sets", default=make_sets.DEFAULT_OUT)
    args = ap.parse_args()
    harness.bench_session()
    head = harness.machine()
    screen = harness.Screen()
    clean = screen.whole()
    server = wineserver_pid()
    palette = harness.App("palette", GRINLET, harness.PALETTE_TITLE, smileys=make_sets.ensure(args.sets, 34))
    empty = harness.App("empty", os.path.join(harness.bench_tools(), "empty_window.exe"), harness.EMPTY_TITLE,
                   args=[harness.EMPTY_TITLE, "toolbar"] if args.baseline_toolbar else [])
    results = {"palette": [], "empty": []}
    idle = {}
    moves = 0
    try:
        toolbar = None
        for rep in range(-1, args.reps):  # -1: the warm-up, the palette first
            both = ((palette, True), (empty, False))
            for app, pictures in both[::-1] if rep >= 0 and rep % 2 else both:
                pid, info = show(app, pictures, screen)
                if pictures:
                    toolbar = info["shown"]
                motion = path(toolbar, args.seconds)
                moves = len(motion) // 5
                harness.xdotool("mousemove", 5, 5)
                time.sleep(1.0)
                cpu, srv, took = cpu_during(pid, server, lambda: subprocess.run(["xdotool", *motion],
                                                                                check=True))
                if rep >= 0:
                    results[app.label].append((cpu, srv, took))
                say("%s %-7s cpu %.2f s, wineserver %s s, %.1f s" % (
                    "motion" if rep >= 0 else "warm-up", app.label, cpu, srv, took))
                if rep == 0:
                    harness.xdotool("mousemove", 5, 5)
                    time.sleep(1.0)
                    cpu, srv, took = cpu_during(pid, server, lambda: time.sleep(args.idle), settle=0)
                    idle[app.label] = (cpu, srv, took)
                    say("idle   %-7s cpu %.2f s, wineserver %s s, %.1f s" % (app.label, cpu, srv, took))
                # The pointer is over the palette's place: wait until the desktop has
                # painted it over, or the next launch's "painted" would compare against it.
                app.stop(screen=screen, clean=clean)
    finally:
        palette.cleanup()
        empty.cleanup()

    def med(label, i):
        return harness.median([r[i] for r in results[label] if r[i] is not None])

    print("\nPointer motion and idle CPU (%s; %d moves in about %.1f s, median of %d):\n" % (
        head, moves, med("palette", 2), args.reps))
    print("| case | window | CPU s | fraction of a core | wineserver CPU s |")
    print("|---|---|---:|---:|---:|")
    empty_name = "empty window with a toolbar" if args.baseline_toolbar else "empty window"
    for label, name in (("palette", "palette, 34 pictures"), ("empty", empty_name)):
        cpu, took = med(label, 0), med(label, 2)
        srv = med(label, 1)
        print("| pointer motion | %s | %.2f | %.2f | %s |" % (name, cpu, cpu / took,
                                                           "%.2f" % srv if srv is not None else ""))
    ratios = [p[0] / e[0] if e[0] else float("inf") for p, e in zip(results["palette"], results["empty"])]
    print("| pointer motion | palette / empty, median of each round's | %.2f | | %s |" % (
        harness.median(ratios), " ".join("%.2f" % r for r in ratios)))
    for label, name in (("palette", "palette, 34 pictures"), ("empty", "empty window")):
        cpu, srv, took = idle[label]
        print("| idle %.0f s | %s | %.2f | %.4f | %s |" % (took, name, cpu, cpu / took,
                                                        "%.2f" % srv if srv is not None else ""))


if __name__ == "__main__":
    main()
