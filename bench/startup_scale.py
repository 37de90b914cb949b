#!/usr/bin/env python3
"""Start-up time of the real grinlet.exe under Wine against the size of its smiley set,
beside two windows of ours launched the same way, in the same rounds: the empty window
(the common controls loaded, as a program with a toolbar has them) and the minimal one
(user32 and gdi32 only).

    python3 bench/startup_scale.py [--sizes 0 34 1000 10000 32767] [--reps 25]
                                   [--big 10000 --big-reps N] [--timeout 120]
                                   [--animated 100 ...] [--against OLD/grinlet.exe]

--animated N adds two sets of N pictures (bench/make_sets.py --kind): animations of 16
frames whose face needs them all, and the first frame of each alone. --against runs
another grinlet.exe (an older build, say) on every set too, in the same rounds.

For each set, grinlet.exe is copied beside the set's Smileys folder (bench/make_sets.py)
in a folder of its own. A run is timed from the launch to the palette painted:
  1. its X window is mapped (xdotool --onlyvisible), then
  2. every button of the lowest wholly shown toolbar row shows its picture on the
     screen (XGetImage; see harness.Painted). For the two baselines, and the set of 0
     pictures whose only button has none, its client area is painted instead.
Off the clock, bench-tools/tbprobe.exe then checks the toolbar's button count. The peak
memory is VmHWM of the program's process, its CPU time is utime + stime until painted.
Then it is killed by its PID, and the next run waits until the desktop has painted over
its place. Each launch starts with the pointer parked on the desktop. Every subject gets
a warm-up run first, not counted, which also learns where its last row is; then every
round runs each subject once, in an order that turns by one each round. Prints markdown
rows, for the tables in bench/README.md."""
import argparse
import os
import sys
import time

import make_sets

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

GRINLET = os.path.join(harness.ROOT, "dist", "grinlet", "grinlet.exe")


class Subject:
    def __init__(self, app, count, pictures, reps):
        self.app, self.count, self.pictures = app, count, pictures
        self.reps = reps
        self.painted = None
        self.runs = []  # dicts: visible painted cpu peak (or timeout, error)
        self.boxes = set()

    def done(self):
        return len(self.runs) >= self.reps or any(r.get("timeout") for r in self.runs)


def say(*parts):
    print(*parts, file=sys.stderr, flush=True)


def run_once(s, screen, clean, timeout):
    app = s.app
    # Off the window's place: a pointer left on the toolbar (by a message box's button,
    # by the run before) would have the palette hover a button as it starts.
    harness.xdotool("mousemove", 5, 5)
    before = screen.whole()
    if s.painted:
        s.painted.set_before(before, screen.size[0])
    result = {}
    t0 = time.monotonic()
    pid = app.launch()
    next_box = t0 + 0.1
    try:
        while True:
            # Each stamp is the moment of the look that saw it, before the look's own cost.
            now = time.monotonic()
            if now - t0 > timeout:
                result.update(timeout=True, cpu=harness.cpu_seconds(pid), peak=harness.peak_kib(pid))
                info = harness.tbprobe(app.title)
                result["progress"] = info.get("count") if info.get("found") else None
                return result
            if not app.alive():
                result["error"] = "ended with exit code %s" % app.popen.returncode
                return result
            if "visible" not in result:
                if harness.x_windows(app.title):
                    result["visible"] = now - t0
                    if not s.painted:
                        # Learnt on the warm-up run, off the counted ones: where the last row is.
                        s.painted = harness.Painted(harness.tbprobe(app.title), s.pictures)
                        s.painted.set_before(before, screen.size[0])
                elif now >= next_box:
                    text = harness.dismiss_boxes()
                    if text:
                        s.boxes.add(text)
                    next_box = time.monotonic() + 0.1
            seen = time.monotonic()
            if "visible" in result and s.painted.check(screen):
                result["painted"] = seen - t0
                result["cpu"] = harness.cpu_seconds(pid)
                break
            time.sleep(0.005)
        # Off the clock: the right number of buttons (the rows that fit: 8 of 11), the row
        # where it was learnt.
        info = harness.tbprobe(app.title)
        if info.get("count") != min(s.count, 88):
            result["error"] = "toolbar has %s buttons, expected %d" % (info.get("count"),
                                                                      min(s.count, 88))
        elif s.pictures and info.get("last_row") != s.painted.rects:
            result["error"] = "the last row moved: %s" % info.get("last_row")
        result["peak"] = harness.peak_kib(pid)
        return result
    finally:
        app.stop(screen=screen, clean=clean)


def ms(seconds):
    return "%.0f" % (seconds * 1000)


def row(label, s, empty_median, minimal_median):
    ok = [r for r in s.runs if "painted" in r]
    bad = [r for r in s.runs if "error" in r]
    out = [r for r in s.runs if r.get("timeout")]
    peak = max((r["peak"] for r in s.runs if r.get("peak")), default=None)
    cpu = harness.median([r["cpu"] for r in ok if r.get("cpu") is not None])
    note = []
    if bad:
        note.append("%d bad run(s): %s" % (len(bad), bad[0]["error"]))
    if s.boxes:
        note.append("message box: " + " / ".join(sorted(s.boxes)).replace("\n", " "))
    if out:
        r = out[0]
        progress = r.get("progress")
        if progress is not None:
            note.append("%s of %d buttons made when stopped" % (progress, s.count))
        return "| %s | %d | > %d s | > %d s | | | > %.0f | | %s%.0f | %s | %s |" % (
            label, len(s.runs), TIMEOUT, TIMEOUT, TIMEOUT / empty_median if empty_median else 0,
            "≥ " if peak else "", (peak or 0) / 1024, "≥ %.1f" % r["cpu"] if r.get("cpu") else "",
            "; ".join(note))
    if not ok:
        return "| %s | %d | | | | | | | | | %s |" % (label, len(s.runs), "; ".join(note) or "no run")
    vis = harness.median([r["visible"] for r in ok])
    p = [r["painted"] for r in ok]
    med = harness.median(p)
    ratio = "%.2f" % (med / empty_median) if empty_median else "1.00"
    ratio_min = "%.2f" % (med / minimal_median) if minimal_median else ""
    return "| %s | %d | %s | %s | %s | %s | %s | %s | %.0f | %.2f | %s |" % (
        label, len(ok), ms(vis), ms(med), ms(min(p)), ms(max(p)), ratio, ratio_min,
        (peak or 0) / 1024, cpu or 0, "; ".join(note))


def main():
    global TIMEOUT
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sizes", type=int, nargs="+", default=make_sets.SIZES)
    ap.add_argument("--reps", type=int, default=25, help="counted runs of each subject")
    ap.add_argument("--big", type=int, default=10000, help="sets at least this big get --big-reps runs")
    ap.add_argument("--big-reps", type=int, help="counted runs of the big sets (default --reps)")
    ap.add_argument("--timeout", type=float, default=120, help="seconds a run may take")
    ap.add_argument("--sets", default=make_sets.DEFAULT_OUT)
    ap.add_argument("--animated", type=int, nargs="*", default=[])
    ap.add_argument("--against", help="another grinlet.exe, run beside on every set")
    args = ap.parse_args()
    TIMEOUT = args.timeout
    if not os.path.exists(GRINLET):
        raise SystemExit("no %s: run scripts/build first" % GRINLET)
    harness.bench_session()
    head = harness.machine()
    screen = harness.Screen()
    clean = screen.whole()
    tools = harness.bench_tools()
    empty = Subject(harness.App("empty", os.path.join(tools, "empty_window.exe"), harness.EMPTY_TITLE),
                    0, False, args.reps)
    minimal = Subject(harness.App("minimal", os.path.join(tools, "minimal_window.exe"), MINIMAL_TITLE),
                      0, False, args.reps)
    subjects = [empty, minimal]
    sets = [(str(n), n, make_sets.ensure(args.sets, n)) for n in args.sizes]
    for n in args.animated:
        for kind, label in (("animated", "%d animated"), ("first", "%d first frames")):
            sets.append((label % n, n, make_sets.ensure(args.sets, n, kind)))
    exes = [("", GRINLET)] + ([(" against", args.against)] if args.against else [])
    for suffix, exe in exes:
        for label, n, folder in sets:
            big = n >= args.big
            app = harness.App(label + suffix, exe, harness.PALETTE_TITLE, smileys=folder)
            reps = args.big_reps if big and args.big_reps is not None else args.reps
            subjects.append(Subject(app, max(n, 1), n > 0, reps))
    empty.reps = minimal.reps = max(s.reps for s in subjects)
    try:
        for s in subjects:
            r = run_once(s, screen, clean, args.timeout)
            say("warm-up %-7s %s" % (s.app.label, r))
        rnd = 0
        while not all(s.done() for s in subjects):
            rnd += 1
            # The order turns by one each round: no subject always follows the same one.
            turn = (rnd - 1) % len(subjects)
            for s in subjects[turn:] + subjects[:turn]:
                if s.done():
                    continue
                if args.against and s is not empty:
                    # The empty window between any two runs: two builds may show a set
                    # alike, and a run grabs what the screen showed before it.
                    say("between  %s" % run_once(empty, screen, clean, args.timeout).get("painted"))
                r = run_once(s, screen, clean, args.timeout)
                s.runs.append(r)
                say("round %2d %-7s %s" % (rnd, s.app.label, {k: round(v, 3) if isinstance(v, float) else v
                                                               for k, v in r.items()}))
    finally:
        for s in subjects:
            s.app.cleanup()
    empty_median = harness.median([r["painted"] for r in empty.runs if "painted" in r])
    minimal_median = harness.median([r["painted"] for r in minimal.runs if "painted" in r])
    print("\nStart-up against set size (%s; launch until painted, ms):\n" % head)
    print("| pictures | runs | visible (median) | painted (median) | min | max | ratio to empty "
          "| ratio to minimal | peak MiB | CPU s | notes |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    print(row("empty window", empty, empty_median, minimal_median))
    print(row("minimal window", minimal, empty_median, minimal_median))
    for s in subjects[2:]:
        print(row(s.app.label, s, empty_median, minimal_median))


TIMEOUT = 120
MINIMAL_TITLE = "Grinlet Bench Minimal"

if __name__ == "__main__":
    main()
