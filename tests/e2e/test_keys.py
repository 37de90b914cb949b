"""Key delivery: a click on a smiley types its code into the window that was in front
before the palette, whatever characters the code holds and however the smiley set was
encoded; the credit button types the credit line and Enter."""
import os
import shutil
import subprocess

import harness
from harness import TARGET_TITLE

CREDIT_TYPED = "Grinlet 2.0 designed by Quorvane grinlet@quorvane.example\n"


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
    # at once: no tick ever sees the target, so the first click raises nothing and its
    # keys go to the palette itself. A small set loads well within the first tick.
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


if __name__ == "__main__":
    harness.main(globals())
