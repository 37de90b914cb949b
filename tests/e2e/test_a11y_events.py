"""A screen reader follows the scroll: with a set larger than the palette's eight rows, a
listener in another process (probe.exe winevents, an out-of-context WinEvent hook, as
screen readers listen) hears which smileys came into or went out of sight and moved, and
then that the toolbar's children changed, once for each scroll and never for the
pointer; what it reads of each smiley named at once agrees with the screen: its name,
whether it is off the screen, and its place, where the label then names it too.

The set is bench/make_sets.py's (description "smiley number k", the credit button last)."""
import os

import harness
from test_keys import ini_records
from test_scroll import centre, drag_thumb_to_bottom, scroll_bar, start, use_set, wait_label

OBJID_CLIENT = -4
STATECHANGE, LOCATIONCHANGE, REORDER = 0x800A, 0x800B, 0x8004
OFFSCREEN = 0x10000
N = 150
CREDIT_NAME = "Grinlet 2.0 designed by Quorvane (grinlet@quorvane.example)"


def names_of(s):
    return [d for _, d in ini_records(os.path.join(s.smileys, "Configuration.ini"))] + [CREDIT_NAME]


def children(heard, event):
    return sorted({e["id"] for e in heard if e["event"] == event and e["object"] == OBJID_CLIENT})


def check_reads(s, heard, names, wrong):
    """The last read of every smiley heard of, against the toolbar as it shows now."""
    tb = s.toolbar()
    rects = [b["rect"] for b in tb["buttons"]]
    last = {}
    for e in heard:
        if e["object"] == OBJID_CLIENT and e["id"] > 0:
            last[e["id"]] = e
    shown_first = None
    for k, e in sorted(last.items()):
        if "location" in e and shown_first is None:
            shown_first = k - next(i for i, r in enumerate(rects) if r == e["location"])
    if shown_first is None:
        wrong.append("no smiley heard of reads as in sight")
        return
    for k, e in sorted(last.items()):
        shown = shown_first <= k < shown_first + len(rects)
        if e.get("name") != names[k - 1]:
            wrong.append("smiley %d reads as %r" % (k, e.get("name")))
        if bool(e.get("state", 0) & OFFSCREEN) == shown:
            wrong.append("smiley %d reads with state %#x, %s" % (k, e.get("state", 0), "shown" if shown else "not shown"))
        if shown and e.get("location") != rects[k - shown_first]:
            wrong.append("smiley %d reads at %s, shown at %s" % (k, e.get("location"), rects[k - shown_first]))
        if not shown and "location" in e:
            wrong.append("smiley %d scrolled away reads at %s" % (k, e["location"]))
    return shown_first


def other_events(heard):
    """Events naming a smiley that are not ours (the toolbar's own would name buttons)."""
    return [e for e in heard if e["object"] == OBJID_CLIENT and e["id"] > 0
            and e["event"] not in (STATECHANGE, LOCATIONCHANGE)]


def test_a_reader_follows_the_wheel_the_thumb_and_its_own_press(s):
    use_set(s, N)
    _, target = start(s)
    names = names_of(s)
    assert len(names) == N, len(names)
    rects = [b["rect"] for b in s.toolbar()["buttons"]]
    assert len(rects) == 88, "written for eight rows shown of fourteen"
    s.move(*centre(rects[0]))
    wait_label(s, "smiley number 1")
    wrong = []

    # A notch of the wheel: three rows down, 1 to 33 out of sight, 89 to 121 into it, all
    # of 1 to 121 moved; then the pointer crosses buttons, which tells nothing.
    def wheel():
        harness.xdotool("click", 5)
        wait_label(s, "smiley number 34")
        for r in rects[1:6]:
            s.move(*centre(r))
        wait_label(s, "smiley number 39")
    heard = harness.listen_winevents(wheel)
    print("  the wheel: %d events heard" % len(heard), flush=True)
    if children(heard, REORDER) != [0] or sum(e["event"] == REORDER for e in heard) != 1:
        wrong.append("the wheel: not one REORDER for the toolbar: %s" % [e for e in heard if e["event"] == REORDER])
    if children(heard, STATECHANGE) != list(range(1, 34)) + list(range(89, 122)):
        wrong.append("the wheel: state changes for %s" % children(heard, STATECHANGE))
    if children(heard, LOCATIONCHANGE) != list(range(1, 122)):
        wrong.append("the wheel: location changes for %s" % children(heard, LOCATIONCHANGE))
    wrong += ["the wheel: %s" % e for e in other_events(heard)]
    if check_reads(s, heard, names, wrong) != 34:
        wrong.append("the wheel: the reads do not show smiley 34 first")
    # Where the reader read smiley 100, the label names it.
    at = next(e["location"] for e in reversed(heard) if e["id"] == 100 and "location" in e)
    s.move(*centre(at))
    wait_label(s, names[99])

    # The thumb to the end: a REORDER for each row it passed (three at most), and the
    # last read of every smiley agrees with the last rows, 67 to 150.
    heard = harness.listen_winevents(lambda: drag_thumb_to_bottom(s, scroll_bar(s), 3, 6))
    reorders = sum(e["event"] == REORDER for e in heard)
    print("  the thumb: %d events heard, %d REORDER" % (len(heard), reorders), flush=True)
    if not 1 <= reorders <= 3:
        wrong.append("the thumb: %d REORDER for three rows" % reorders)
    wrong += ["the thumb: %s" % e for e in other_events(heard)]
    if check_reads(s, heard, names, wrong) != 67:
        wrong.append("the thumb: the reads do not show smiley 67 first")

    # The reader's own press on smiley 20, out of sight: scrolled to it, told, and typed.
    def press():
        assert harness.probe("accpress", 20, harness.PALETTE_TITLE)[0]["ok"]
        target.wait_text(":s00020:")
    heard = harness.listen_winevents(press)
    if sum(e["event"] == REORDER for e in heard) != 1:
        wrong.append("the press: %d REORDER" % sum(e["event"] == REORDER for e in heard))
    read = [e for e in heard if e["id"] == 20]
    if not read or read[-1].get("state", 0) & OFFSCREEN:
        wrong.append("the press: smiley 20 reads as %s" % read)
    if check_reads(s, heard, names, wrong) != 12:
        wrong.append("the press: the reads do not show smiley 12 first (smiley 20 on the second row)")
    assert not wrong, "\n".join(wrong)


if __name__ == "__main__":
    harness.main(globals())
