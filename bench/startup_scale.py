#!/usr/bin/env python3
"""Start-up time of the real grinlet.exe under Wine against the size of its smiley set,
beside an empty window of ours launched the same way, in the same rounds.

    python3 bench/startup_scale.py [--sizes 0 34 1000 10000 32767] [--reps 12]
                                   [--big 10000 --big-reps 1] [--timeout 120]
                                   [--animated 100 ...] [--against OLD/grinlet.exe]

--animated N adds two sets of N pictures (bench/make_sets.py --kind): animations of 16
frames whose face needs them all, and the first frame of each alone. --against runs
another grinlet.exe (an older build, say) on every set too, in the same rounds.

For each set, grinlet.exe is copied beside the set's Smileys folder (bench/make_sets.py)
in a folder of its own. A run is timed from the launch to the palette painted:
  1. its X window is mapped (xdotool --onlyvisible), then
  2. every button of the lowest wholly shown toolbar row shows its picture on the
     screen (XGetImage; see winbench.Painted). For the empty window, and the set of 0
     pictures whose only button has none, its client area is painted instead.
Off the clock, bench-tools/tbprobe.exe then checks the toolbar's button count. The peak
memory is VmHWM of the program's process, its CPU time is utime + stime until painted.
Then it is killed by its PID. Sets below --big get a warm-up run first, not counted.
Prints markdown rows, for the tables in bench/README.md."""
import argparse
import os
import sys
import time

import make_sets
import winbench as wb

GRINLET = os.path.join(wb.ROOT, "dist", "grinlet", "grinlet.exe")


class Subject:
    def __init__(self, app, count, pictures, reps, warm):
        self.app, self.count, self.pictures = app, count, pictures
        self.reps, self.warm = reps, warm
        self.painted = None
        self.runs = []  # dicts: visible painted cpu peak (or timeout, error)
        self.boxes = set()

    def done(self):
        return len(self.runs) >= self.reps or any(r.get("timeout") for r in self.runs)


def say(*parts):
    print(*parts, file=sys.stderr, flush=True)


def run_once(s, screen, timeout):
    app = s.app
    before = screen.grab((0, 0) + SCREEN_SIZE)
    if s.painted:
        s.painted.set_before(before, SCREEN_SIZE[0])
    result = {}
    t0 = time.monotonic()
    pid = app.launch()
    next_box = t0 + 0.1
    try:
        while True:
            now = time.monotonic()
            if now - t0 > timeout:
                result.update(timeout=True, cpu=wb.cpu_seconds(pid), peak=wb.peak_kib(pid))
                info = wb.tbprobe(app.title)
                result["progress"] = info.get("count") if info.get("found") else None
                return result
            if not app.alive():
                result["error"] = "ended with exit code %s" % app.popen.returncode
                return result
            if "visible" not in result:
                if wb.x_windows(app.title):
                    result["visible"] = time.monotonic() - t0
                    if not s.painted:
                        # Learnt on the first run: where the last row is.
                        s.painted = wb.Painted(wb.tbprobe(app.title), s.pictures)
                        s.painted.set_before(before, SCREEN_SIZE[0])
                elif now >= next_box:
                    text = wb.dismiss_boxes()
                    if text:
                        s.boxes.add(text)
                    next_box = time.monotonic() + 0.1
            if "visible" in result and s.painted.check(screen):
                result["painted"] = time.monotonic() - t0
                result["cpu"] = wb.cpu_seconds(pid)
                break
            time.sleep(0.005)
        # Off the clock: the right number of buttons (the rows that fit: 8 of 11), the row
        # where it was learnt.
        info = wb.tbprobe(app.title)
        if info.get("count") != min(s.count, 88):
            result["error"] = "toolbar has %s buttons, expected %d" % (info.get("count"),
                                                                      min(s.count, 88))
        elif s.pictures and info.get("last_row") != s.painted.rects:
            result["error"] = "the last row moved: %s" % info.get("last_row")
        result["peak"] = wb.peak_kib(pid)
        return result
    finally:
        app.stop()


SCREEN_SIZE = (1024, 768)


def ms(seconds):
    return "%.0f" % (seconds * 1000)


def row(label, s, empty_median):
    ok = [r for r in s.runs if "painted" in r]
    bad = [r for r in s.runs if "error" in r]
    out = [r for r in s.runs if r.get("timeout")]
    peak = max((r["peak"] for r in s.runs if r.get("peak")), default=None)
    cpu = wb.median([r["cpu"] for r in ok if r.get("cpu") is not None])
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
        return "| %s | %d | > %d s | > %d s | | | > %.0f | %s%.0f | %s | %s |" % (
            label, len(s.runs), TIMEOUT, TIMEOUT, TIMEOUT / empty_median if empty_median else 0,
            "≥ " if peak else "", (peak or 0) / 1024, "≥ %.1f" % r["cpu"] if r.get("cpu") else "",
            "; ".join(note))
    if not ok:
        return "| %s | %d | | | | | | | | %s |" % (label, len(s.runs), "; ".join(note) or "no run")
    vis = wb.median([r["visible"] for r in ok])
    p = [r["painted"] for r in ok]
    med = wb.median(p)
    ratio = "%.2f" % (med / empty_median) if empty_median else "1.00"
    return "| %s | %d | %s | %s | %s | %s | %s | %.0f | %.2f | %s |" % (
        label, len(ok), ms(vis), ms(med), ms(min(p)), ms(max(p)), ratio, (peak or 0) / 1024,
        cpu or 0, "; ".join(note))


def main():
    global TIMEOUT
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sizes", type=int, nargs="+", default=make_sets.SIZES)
    ap.add_argument("--reps", type=int, default=12, help="counted runs of each set below --big")
    ap.add_argument("--big", type=int, default=10000, help="sets at least this big get --big-reps runs")
    ap.add_argument("--big-reps", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=120, help="seconds a run may take")
    ap.add_argument("--sets", default=make_sets.DEFAULT_OUT)
    ap.add_argument("--animated", type=int, nargs="*", default=[])
    ap.add_argument("--against", help="another grinlet.exe, run beside on every set")
    args = ap.parse_args()
    TIMEOUT = args.timeout
    if not os.path.exists(GRINLET):
        raise SystemExit("no %s: run scripts/build first" % GRINLET)
    wb.session()
    head = wb.machine()
    screen = wb.Screen()
    empty = Subject(wb.App("empty", os.path.join(wb.BENCH_TOOLS, "empty_window.exe"), wb.EMPTY_TITLE),
                    0, False, args.reps, True)
    subjects = [empty]
    sets = [(str(n), n, make_sets.ensure(args.sets, n)) for n in args.sizes]
    for n in args.animated:
        for kind, label in (("animated", "%d animated"), ("first", "%d first frames")):
            sets.append((label % n, n, make_sets.ensure(args.sets, n, kind)))
    exes = [("", GRINLET)] + ([(" against", args.against)] if args.against else [])
    for suffix, exe in exes:
        for label, n, folder in sets:
            big = n >= args.big
            app = wb.App(label + suffix, exe, wb.PALETTE_TITLE, smileys=folder)
            subjects.append(Subject(app, max(n, 1), n > 0, args.big_reps if big else args.reps,
                                    not big))
    empty.reps = max(s.reps for s in subjects)
    try:
        for s in subjects:
            if s.warm:
                r = run_once(s, screen, args.timeout)
                say("warm-up %-6s %s" % (s.app.label, r))
        rnd = 0
        while not all(s.done() for s in subjects):
            rnd += 1
            for s in subjects:
                if s.done():
                    continue
                if args.against and s is not empty:
                    # The empty window between any two runs: two builds may show a set
                    # alike, and a run grabs what the screen showed before it.
                    say("between  %s" % run_once(empty, screen, args.timeout).get("painted"))
                r = run_once(s, screen, args.timeout)
                s.runs.append(r)
                say("round %2d %-6s %s" % (rnd, s.app.label, {k: round(v, 3) if isinstance(v, float) else v
                                                               for k, v in r.items()}))
    finally:
        for s in subjects:
            s.app.cleanup()
    ok = [r["painted"] for r in empty.runs if "painted" in r]
    empty_median = wb.median(ok)
    print("\nStart-up against set size (%s; launch until painted, ms):\n" % head)
    print("| pictures | runs | visible (median) | painted (median) | min | max | ratio to empty "
          "| peak MiB | CPU s | notes |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    print(row("empty window", empty, empty_median))
    for s in subjects[1:]:
        print(row(s.app.label, s, empty_median))


TIMEOUT = 120

if __name__ == "__main__":
    main()
