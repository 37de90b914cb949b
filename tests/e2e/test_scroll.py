"""Sets that do not fit the palette's eight rows scroll: the wheel over the smileys moves
them by the system's lines as rows, the thumb can be dragged to the end, and in every
position the label names the smiley under the pointer, a click types that smiley and the
credit button stays last. A set that fits has no scroll bar.

The sets are bench/make_sets.py's (code ":s00001:", description "smiley number 1")."""
import os
import shutil
import subprocess
import sys
import time

import harness
from test_fade import label

from harness import CREDIT_TYPED
SETS = os.path.join(harness.ROOT, "build", "e2e-sets")
WHEEL_LINES = 3  # Wine's default, as Windows'


def use_set(s, n):
    """Replaces the scenario's smiley set with make_sets.py's set of n pictures."""
    subprocess.run([sys.executable, os.path.join(harness.ROOT, "bench", "make_sets.py"),
                    "--out", SETS, str(n)], check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(s.smileys)
    shutil.copytree(os.path.join(SETS, str(n), "Smileys"), s.smileys)


def start(s, timeout=harness.TIMEOUT):
    proc = s.start_grinlet(wait=False)
    harness.wait_for(lambda: (s.window() or {}).get("visible"), timeout, "the palette")
    target = s.start_target()
    s.wait_recorded(target.title)
    return proc, target


def scroll_bar(s):
    return next((c for c in s.children() if c["class"].lower() == "scrollbar"), None)


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def wait_label(s, expected):
    try:
        harness.wait_for(lambda: label(s) == expected, what="label %r" % expected)
    except harness.Timeout:
        raise AssertionError("the label shows %r, expected %r" % (label(s), expected))


def drag_thumb_to_bottom(s, bar, top, max_top):
    """Drags the thumb from where it shows row top of 0..max_top to the bar's lower end.
    Not past it: Wine's bar puts the thumb back where it was when the pointer goes some
    way beyond either end (Windows only does that for a pointer far off to the side)."""
    l, t, r, b = bar["rect"]
    arrow = r - l  # the arrow buttons are square
    track = b - t - 2 * arrow
    page = 8
    length = max(track * page // (max_top + page), 8)
    y = t + arrow + (track - length) * top // max(max_top, 1) + length // 2
    x = (l + r) // 2
    # At a hand's pace: a press and moves sent at once reach the bar before it tracks.
    harness.xdotool("mousemove", x, y)
    time.sleep(0.2)
    harness.xdotool("mousedown", 1)
    time.sleep(0.3)
    for step in range(1, 6):
        harness.xdotool("mousemove", x, y + (b - 1 - y) * step // 5)
        time.sleep(0.1)
    harness.xdotool("mouseup", 1)


# Each set scrolled to its end, as the user sees it: the last eight rows of 11 shown, the
# last row short.
THE_END = {  # pictures: (the top row, from 0; buttons shown; the smiley of the first)
    150: (6, 84, 67),
    32767: (2971, 86, 32682),
}
# The credit line in the label, cut at its 50th character.
CREDIT_LABEL = "Grinlet 2.0 designed by Quorvane (grinlet@quorvane"


def check_the_end(s, target, n, typed):
    """With the last rows shown: the first button, the last smiley and the credit button
    hover, and the last two click."""
    _, shown, first = THE_END[n]
    try:
        bar = harness.wait_for(lambda: (lambda b: b if b["count"] == shown else None)(s.toolbar()),
                               what="the last rows")
    except harness.Timeout:
        raise AssertionError("the toolbar holds %d buttons, expected %d" % (s.toolbar()["count"], shown))
    s.move(*centre(bar["buttons"][0]["rect"]))
    wait_label(s, "smiley number %d" % first)
    last_smiley, credit = bar["buttons"][-2]["rect"], bar["buttons"][-1]["rect"]
    s.move(*centre(last_smiley))
    wait_label(s, "smiley number %d" % (n - 1))
    s.click_rect(last_smiley)
    typed += ":s%05d:" % (n - 1)
    target.wait_text(typed)
    s.move(*centre(credit))
    wait_label(s, CREDIT_LABEL)
    activations, keys = len(target.activations()), len(target.keys())
    s.click_rect(credit)
    typed += CREDIT_TYPED
    try:
        target.wait_text(typed)
    except AssertionError as e:
        # What the target saw since the click tells a click never taken from keys gone
        # astray.
        raise AssertionError("%s; since the click the target was activated %r and saw %d key "
                             "messages; in front: %r" % (
                                 e, target.activations()[activations:],
                                 len(target.keys()) - keys,
                                 (s.foreground() or {}).get("title")))
    return typed


def test_a_set_that_fits_has_no_scroll_bar(s):
    use_set(s, 88)
    start(s)
    bar = scroll_bar(s)
    assert bar is None or not bar["visible"], bar
    tb = s.toolbar()
    assert tb["count"] == 88 and tb["button_size"] == [29, 28], tb["button_size"]


def test_150_scroll_by_wheel_and_thumb(s):
    n = 150
    use_set(s, n)
    _, target = start(s)
    bar = scroll_bar(s)
    assert bar and bar["visible"], "no scroll bar for %d pictures" % n
    tb = s.toolbar()
    assert tb["count"] == 88, tb["count"]
    assert bar["rect"][0] >= tb["rect"][2], ("the bar covers the buttons", bar["rect"], tb["rect"])
    first = tb["buttons"][0]["rect"]
    s.move(*centre(first))
    wait_label(s, "smiley number 1")
    # A notch down: three rows, and the label names what now lies under the resting pointer.
    harness.xdotool("click", 5)
    wait_label(s, "smiley number 34")
    s.click_rect(first)
    typed = ":s00034:"
    target.wait_text(typed)
    s.screenshot("scroll-150-wheel")
    drag_thumb_to_bottom(s, scroll_bar(s), WHEEL_LINES, THE_END[n][0])
    typed = check_the_end(s, target, n, typed)
    s.screenshot("scroll-150-bottom")
    # And back up by the wheel, to the first row.
    s.move(*centre(first))
    harness.xdotool("click", "--repeat", 3, "--delay", 60, 4)
    wait_label(s, "smiley number 1")


def test_32767_reach_the_last_row_by_the_thumb(s):
    n = 32767
    use_set(s, n)
    _, target = start(s, timeout=180)
    drag_thumb_to_bottom(s, scroll_bar(s), 0, THE_END[n][0])
    check_the_end(s, target, n, "")
    s.screenshot("scroll-32767-bottom")


if __name__ == "__main__":
    harness.main(globals())
