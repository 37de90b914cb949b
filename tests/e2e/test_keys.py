"""Key delivery: a click on a smiley types its code into the window that was in front
before the palette, whatever characters the code holds and however the smiley set was
encoded; the credit button types the credit line and Enter."""
import contextlib
import os
import shutil
import signal
import subprocess

import harness
from harness import TARGET_TITLE

from harness import CREDIT_TYPED
OTHER_TITLE = "Grinlet Other"
OTHER_RECT = [20, 300, 320, 500]  # below the chat window, clear of the palette


def ini_records(path):
    """[(code, description)] of a Configuration.ini as the shipped set writes it."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    return [(lines[i], lines[i + 1]) for i in range(0, len(lines) - 2, 3)]


def ansi_code_page():
    rc, out = harness.wine_cmd("reg", "query", r"HKLM\System\CurrentControlSet\Control\Nls\CodePage",
                               "/v", "ACP")
    for line in out.splitlines():
        parts = line.split()
        if rc == 0 and len(parts) == 3 and parts[0] == "ACP":
            return "cp" + parts[2]
    return "cp1252"


def write_set(s, codes, encoding="cp1252", bom=b""):
    """Replaces s.smileys with len(codes) smileys and the credit picture; the codes go
    into Configuration.ini in the given encoding."""
    pictures = sorted(s.pictures())
    assert len(pictures) > len(codes), "not enough pictures to copy"
    keep = pictures[:len(codes)] + pictures[-1:]
    for name in os.listdir(s.smileys):
        if name not in keep:
            os.remove(os.path.join(s.smileys, name))
    text = "".join("%s\r\nsmiley %d\r\n\r\n" % (code, k) for k, code in enumerate(codes))
    with open(os.path.join(s.smileys, "Configuration.ini"), "wb") as f:
        f.write(bom + text.encode(encoding))


def ready(s):
    """Palette and target up, the target recorded as the window to type into; returns
    (grinlet, target, button rects)."""
    proc = s.start_grinlet()
    target = s.start_target()
    s.wait_recorded(target.title)
    return proc, target, [b["rect"] for b in s.toolbar()["buttons"]]


def save_target_shot(s, label):
    """The target window alone, cropped from the screen, as an artifact."""
    l, t, r, b = s.window(TARGET_TITLE)["rect"]
    os.makedirs(harness.ARTIFACTS, exist_ok=True)
    path = os.path.join(harness.ARTIFACTS, "%s-%s.png" % (s.name, label))
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t),
                    "+repage", path], stderr=subprocess.DEVNULL)
    return path


def type_each(s, target, rects, clicks):
    """Clicks each (button, expected text) in turn, waiting for its text; returns what
    went wrong, one line per click, so that a table of codes reports every failure."""
    wrong = []
    sent = target.text()
    for k, expected in clicks:
        s.click_rect(rects[k])
        try:
            target.wait_text(sent + expected)
        except AssertionError:
            got = target.text()
            wrong.append("button %d %r: target now ends %r" % (k, expected, got[len(sent) - 5:]))
        sent = target.text()
    return wrong


def test_default_set(s):
    # Every code of the shipped set: braces, parentheses, + ^ % ~ and quotes among them.
    records = ini_records(os.path.join(s.smileys, "Configuration.ini"))
    _, target, rects = ready(s)
    assert len(rects) == len(records) + 1, (len(rects), len(records))
    clicks = [(k, code) for k, (code, _) in enumerate(records)] + [(len(records), CREDIT_TYPED)]
    wrong = type_each(s, target, rects, clicks)
    save_target_shot(s, "typed")
    assert not wrong, wrong
    assert target.text() == "".join(code for _, code in clicks)
    assert target.text().count("\n") == 1, "Enter after the credit line only"


def test_encodings(s):
    cases = [  # encoding name, ini bytes before the text, the codes
        ("utf-8", b"\xef\xbb\xbf", ["\u00e9:)", "\u263a", "\U0001F600", "{\u00fc}", "\u20ac+~"]),
        ("ansi", b"", ["\u00e9", "\u00df\u00e4(", "\u20ac%"]),
    ]
    wrong = []
    for name, bom, codes in cases:
        s.reset_app()
        write_set(s, codes, "utf-8" if bom else ansi_code_page(), bom)
        proc, target, rects = ready(s)
        wrong += ["%s: %s" % (name, w) for w in type_each(s, target, rects, list(enumerate(codes)))]
        if name == "utf-8":
            save_target_shot(s, "utf-8")
        s.stop_grinlet(proc)
        target.proc.stop()
    assert not wrong, wrong


def test_empty_code_types_nothing(s):
    # Nothing of the empty code may arrive before the next smiley, not even an Enter.
    write_set(s, ["", ":)"])
    _, target, rects = ready(s)
    s.click_rect(rects[0])
    s.click_rect(rects[1])
    target.wait_text(":)")


def test_rapid_clicks(s):
    records = ini_records(os.path.join(s.smileys, "Configuration.ini"))
    # Repeats of one button among them: a second click at once must not be lost as a
    # double click.
    order = [0, 1, 1, 2, 13, 4, 27, 27, 28, 5, 21, 25, 24, 26, 6, 11, 11, 11, 3, 14]
    _, target, rects = ready(s)

    # A user going back and forth: into the chat window, then a smiley.
    inside = s.window(TARGET_TITLE)
    expected = ""
    for k in order:
        s.click_client(inside, 150, 100)
        s.click_rect(rects[k])
        expected += records[k][0]
    target.wait_text(expected)

    # Smileys back to back: each click raises the recorded target again.
    for k in order:
        s.click_rect(rects[k])
        expected += records[k][0]
    target.wait_text(expected)


def test_a_click_leaves_the_chat_window_in_front(s):
    # A smiley click does not activate the palette: the chat window keeps the front (and
    # the keyboard) throughout, even for a double click; the caption still activates.
    write_set(s, [":-P", ":("])
    _, target, rects = ready(s)
    before = len(target.activations())
    for clicks, expected in ((1, ":-P"), (2, ":-P:-P:-P")):
        s.click((rects[0][0] + rects[0][2]) // 2, (rects[0][1] + rects[0][3]) // 2, repeat=clicks)
        target.wait_text(expected)
    assert target.activations()[before:] == [], "the chat window lost the front"
    l, t, r, _ = s.window()["rect"]
    s.click((l + r) // 2, t + 8)
    harness.wait_for(lambda: (s.foreground() or {}).get("title") == harness.PALETTE_TITLE,
                     what="the palette in front after a click on its caption")


def test_click_before_target_seen(s):
    # The target is in front before the program starts, and the palette takes the front
    # at once: no tick ever sees the target, so the first click has nowhere to type and
    # only beeps. A small set loads well within the first tick. Its keys, had any gone
    # out, would have reached the target before the second click's.
    write_set(s, [":-P", ":("])
    target = s.start_target()
    s.start_grinlet()
    harness.wait_for(lambda: (s.foreground() or {}).get("title") == harness.PALETTE_TITLE,
                     what="the palette in front")
    rects = [b["rect"] for b in s.toolbar()["buttons"]]
    s.click_rect(rects[0])
    target.activate()
    s.wait_recorded(target.title)
    s.click_rect(rects[1])
    target.wait_text(":(")


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


BUSY_BOUND_S = 180  # the loops end by themselves after this, whatever becomes of the test


@contextlib.contextmanager
def every_core_busy():
    """A loop on every core at normal priority, as a parallel build loads the machine:
    Wine's processes get no more of it than their share."""
    loops = [subprocess.Popen(["timeout", str(BUSY_BOUND_S), "sh", "-c", "while :; do :; done"],
                              start_new_session=True)
             for _ in range(os.cpu_count() or 1)]
    try:
        yield
    finally:
        for p in loops:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(p.pid, signal.SIGKILL)
        for p in loops:
            p.wait()


def xdotool_clicks(points, gap_ms):
    args = []
    for k, (x, y) in enumerate(points):
        if k:
            args += ["sleep", "%.3f" % (gap_ms / 1000)]
        args += ["mousemove", str(x), str(y), "click", "1"]
    harness.xdotool(*args)


def sendinput_clicks(points, gap_ms):
    rc, _ = harness.wine_cmd(os.path.join(harness.TOOLS, "clicks.exe"), str(gap_ms),
                             *[str(v) for p in points for v in p])
    assert rc == 0, "clicks.exe: rc %d" % rc


def quick_hands(s, load):
    """Ten smileys clicked 60 ms apart, by X (xdotool) and through the system's input
    queue (SendInput), three runs each: every run types all ten codes, in click order."""
    records = ini_records(os.path.join(s.smileys, "Configuration.ini"))
    _, target, rects = ready(s)
    order = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]
    expected = "".join(records[k][0] for k in order)
    points = [centre(rects[k]) for k in order]
    wrong = []
    with load():
        for clicker in (xdotool_clicks, sendinput_clicks):
            for run in range(3):
                before = target.text()
                clicker(points, 60)
                try:
                    target.wait_text(before + expected)
                except AssertionError:
                    wrong.append("%s run %d: %r" % (clicker.__name__, run + 1,
                                                    target.text()[len(before):]))
                    target.activate()
                    s.wait_recorded(target.title)
    assert not wrong, wrong


def test_quick_hands(s):
    quick_hands(s, contextlib.nullcontext)


def test_quick_hands_on_a_busy_machine(s):
    quick_hands(s, every_core_busy)


def long_set(s, length):
    """A smiley whose code is `length` letters, then ":-P", then the credit button."""
    code = "".join(chr(ord("a") + k % 26) for k in range(length))
    write_set(s, [code, ":-P"])
    return code


def test_a_click_during_a_long_code_waits_its_turn(s):
    code = long_set(s, 400)
    _, target, rects = ready(s)
    s.click_rect(rects[0])
    harness.wait_for(lambda: len(target.text()) >= 40, what="the long code under way")
    s.click_rect(rects[1])
    target.wait_text(code + ":-P", timeout=60)


def cut_short(s, target, other, rects, button, arrived):
    """Clicks `button` for the target, and once `arrived` of its characters have come
    there, a click into the other window takes the front. Then ":-P" (button 1) clicked for
    each window in turn comes after anything still on its way would have: the other
    window must get the ":-P" alone. Returns what the target got of the cut text."""
    l, t, r, b = s.window(OTHER_TITLE)["rect"]
    target.activate()
    s.wait_recorded(target.title)
    before, other_before = target.text(), other.text()
    s.click_rect(rects[button])
    harness.wait_for(lambda: len(target.text()) >= len(before) + arrived, interval=0.002,
                     what="%d characters under way" % arrived)
    harness.xdotool("mousemove", (l + r) // 2, (t + b) // 2, "click", 1)
    s.wait_recorded(other.title)
    s.click_rect(rects[1])
    other.wait_text(other_before + ":-P")
    target.activate()
    s.wait_recorded(target.title)
    s.click_rect(rects[1])
    typed = harness.wait_for(lambda: target.text().endswith(":-P") and target.text()[len(before):],
                             what="the target's :-P after the cut")
    print("  cut after %d characters" % (len(typed) - len(":-P")), flush=True)
    return typed[:-len(":-P")]


def test_a_window_taking_the_front_mid_code_gets_none_of_it(s):
    code = long_set(s, 400)
    _, target, rects = ready(s)
    other = s.start_target(OTHER_TITLE, OTHER_RECT)
    # What was on its way when the front changed may still arrive; then nothing more.
    # (Wine drops most keys still queued for a window that loses the front, and can hand
    # the last of them to the window in front: the batches are short for that. Windows
    # keeps them with the thread they were queued for.)
    cut = cut_short(s, target, other, rects, 0, 40)
    assert 40 <= len(cut) < len(code) and code.startswith(cut), (len(cut), cut[-20:])

    # The credit line cut the same way gets no Enter: no half line is sent.
    cut = cut_short(s, target, other, rects, 2, 10)
    assert 10 <= len(cut) < len(CREDIT_TYPED) and CREDIT_TYPED.startswith(cut), repr(cut)


def test_a_stopped_target_leaves_the_palette_answering(s):
    write_set(s, [":-P", ":("])
    _, target, rects = ready(s)
    target.proc.popen.send_signal(signal.SIGSTOP)
    try:
        for k in (0, 1, 0):
            s.click_rect(rects[k])
        # The palette still answers the mouse: the hover label follows the pointer (moved
        # on each look, since the fade after a click puts the credit line back).
        def hovered(k, nudge=[0]):
            nudge[0] ^= 1
            x, y = centre(rects[k])
            s.move(x + nudge[0], y)
            # By class: a probe asking the stopped window for its title would wait on it.
            return next(c["text"] for c in s.children(cls="GrinletPalette")
                        if c["class"] == "GrinletLabel") == "smiley %d" % k
        for k in (1, 0):
            harness.wait_for(lambda: hovered(k), 3, "the label of smiley %d" % k)
    finally:
        target.proc.popen.send_signal(signal.SIGCONT)
    # The clicks typed nothing: not then, and not once the target goes on, since any of
    # their keys would come before the next click's.
    s.click_rect(rects[1])
    target.wait_text(":(")


def test_the_shell_is_never_the_target(s):
    # A click on the desktop puts the shell in front (under Wine the desktop window
    # itself; a click on Wine's taskbar leaves the front as it was); it is not recorded,
    # so the next smiley still goes to the chat window, raised again.
    write_set(s, [":-P"])
    _, target, rects = ready(s)
    for _ in range(2):
        s.click(900, 100)
        harness.wait_for(lambda: (s.foreground() or {}).get("title") == harness.DESKTOP_TITLE,
                         what="the desktop in front")
        s.ticks(2)  # the palette looked at the desktop in front
        before = target.text()
        s.click_rect(rects[0])
        target.wait_text(before + ":-P")


if __name__ == "__main__":
    harness.main(globals())
