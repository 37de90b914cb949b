"""Hover descriptions in the label and the toolbar's tooltips, and the palette's context
menu: where a click opens it, its two options (check marks, settings written at once,
read by the next start) and Exit. Wine lets no other process read the menu's items, so
they are clicked by place and their check marks seen with ink()."""
import os
import time

import harness
from harness import wait_for

OPAQUE, TRANSLUCENT = 255, 100
from harness import CREDIT_LINE
ROFL = "rolling on the floor laughing until the tears come out"
PARK = (900, 150)
MENU_ITEMS = ("Transparency", "Always On Top", "Exit")
SEPARATOR_H = 9


def label(s):
    return next(c["text"] for c in s.children() if c["class"] == "GrinletLabel")


def label_rect(s):
    return next(c["rect"] for c in s.children() if c["class"] == "GrinletLabel")


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def bare_point(s):
    ox, oy = s.window()["client_origin"]
    return ox + 100, oy + 180  # between the toolbar and the label


def visible_tips():
    return [w for w in harness.probe("list") if w["class"] == "tooltips_class32" and w["visible"]]


# --- the context menu, by place: three items and a separator between the second and Exit

def _item_span(menu, name):
    l, t, r, b = menu["rect"]
    h = (b - t - 2 - SEPARATOR_H) / 3.0  # a 1 px frame above and below
    k = MENU_ITEMS.index(name)
    top = t + 1 + h * k + (SEPARATOR_H if k == 2 else 0)
    return int(top), int(top + h)


def check_marks(s, menu):
    """Which of the two options show a check mark: ink in the item's left gutter."""
    marks = []
    for name in MENU_ITEMS[:2]:
        top, bottom = _item_span(menu, name)
        l = menu["rect"][0]
        marks.append(s.ink([l + 2, top + 2, l + 20, bottom - 2]) > 5)
    return tuple(marks)


def open_menu(s, x, y):
    s.click(x, y, 3)
    return s.menu()


def label_end(s):
    """A point at the label's right end: the menu opened there reaches past the palette."""
    l, t, r, b = label_rect(s)
    return r - 4, (t + b) // 2


def choose(s, menu, name):
    # Clicked beside the palette: the mouse move that the closing menu leaves over the
    # palette would wake it from a fade the item has just made.
    top, bottom = _item_span(menu, name)
    x = menu["rect"][2] - 8
    assert x >= s.window()["rect"][2], "the menu does not reach past the palette"
    s.click(x, (top + bottom) // 2)
    s.wait_no_menu()


def handled(s):
    """Returns once the palette has handled the input sent to it so far: its timer's
    messages come only when no input waits, and the second tick taken shows the first,
    and what came before it, done."""
    s.ticks(2)


def test_hover(s):
    s.move(*PARK)
    s.start_grinlet()
    bar = s.toolbar()
    (ox, oy), (bw, bh) = bar["rect"][:2], bar["button_size"]
    assert bar["count"] == 34 and bar["buttons"][11]["rect"][1] > oy, bar["count"]
    cases = [  # toolbar pixel, label, why
        ((bw // 2, bh // 2), "happy", "the first button"),
        ((bw // 2, bh + bh // 2), ROFL[:50], "the 12th button, a long description cut"),
        ((0, bh + bh // 2), "in love", "x = 0 on the second row names the row above's last"),
        ((bw // 2, 3 * bh + bh // 2), CREDIT_LINE[:50], "the credit button"),
        ((bw // 2, 2 * bh + bh // 2), "worried", "the button above it"),
        ((bw + bw // 2, 3 * bh + bh // 2), "worried", "past the last button: unchanged"),
    ]
    for (x, y), expected, why in cases:
        s.move(ox + x, oy + y)
        if "unchanged" in why:
            handled(s)
            assert label(s) == expected, "%s: label %r, expected %r" % (why, label(s), expected)
            continue
        try:
            wait_for(lambda: label(s) == expected, 3, why)
        except harness.Timeout:
            raise AssertionError("%s: label %r, expected %r" % (why, label(s), expected))
    # The label keeps what it shows once the mouse leaves the toolbar.
    s.move(*bare_point(s))
    handled(s)
    assert label(s) == "worried", label(s)

    # The toolbar's own tooltip shows the long description whole.
    s.move(*centre(bar["buttons"][11]["rect"]))
    tips = wait_for(lambda: [t for t in visible_tips() if t["title"]], 5, "a tooltip")
    assert [t["title"] for t in tips] == [ROFL], tips
    s.screenshot("tooltip")


def test_a_tooltip_shows_an_ampersand(s):
    # A description as the user wrote it, "&" and all: no access-key underline.
    ini = os.path.join(s.smileys, "Configuration.ini")
    with open(ini, "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[1] = b"Tom & Jerry"
    with open(ini, "wb") as f:
        f.write(b"\r\n".join(lines))
    s.move(*PARK)
    s.start_grinlet()
    bar = s.toolbar()
    s.move(*centre(bar["buttons"][0]["rect"]))
    tips = wait_for(lambda: [t for t in visible_tips() if t["title"]], 5, "a tooltip")
    assert [t["title"] for t in tips] == ["Tom & Jerry"], tips
    assert label(s) == "Tom & Jerry", label(s)
    s.screenshot("tooltip-ampersand")


def test_where_the_menu_opens(s):
    s.move(*PARK)
    s.start_grinlet()
    on_label, on_bare = centre(label_rect(s)), bare_point(s)
    on_toolbar = centre(s.toolbar()["buttons"][4]["rect"])
    cases = [  # where, point, X button, opens
        ("label", on_label, 3, True),
        ("bare window", on_bare, 3, True),
        ("toolbar button", on_toolbar, 3, False),
        ("label", on_label, 1, False),
        ("label", on_label, 2, False),
        ("bare window", on_bare, 1, False),
    ]
    wrong = []
    for where, (x, y), button, opens in cases:
        s.click(x, y, button)
        if opens:
            try:
                menu = s.menu(3)
            except harness.Timeout:
                wrong.append("button %d on the %s opened no menu" % (button, where))
                continue
            l, t = menu["rect"][:2]
            if abs(l - x) > 2 or abs(t - y) > 2:
                wrong.append("menu at %s for a click at %s" % (menu["rect"], (x, y)))
            if where == "label":
                # Both options are on with nothing stored.
                assert check_marks(s, menu) == (True, True), check_marks(s, menu)
                s.screenshot("menu")
            s.key("Escape")
            s.wait_no_menu()
        else:
            handled(s)
            if not any(m["found"] for m in harness.probe("menu")):
                continue
            wrong.append("button %d on the %s opened the menu" % (button, where))
            s.key("Escape")
            s.wait_no_menu()
    assert not wrong, wrong
    assert not s.reg_exists(), "opening and closing the menu writes nothing"


def test_menu_options(s):
    s.move(*PARK)
    proc = s.start_grinlet()
    w = s.window()
    l, t, r, b = w["rect"]
    # A window behind the topmost palette, overlapping its top-left quarter.
    s.start_target(rect=[l - 100, t - 100, (l + r) // 2, (t + b) // 2])
    overlap = (l + 10, t + 10)
    assert s.at(*overlap)["hwnd"] == w["hwnd"]
    on_label = label_end(s)

    choose(s, open_menu(s, *on_label), "Transparency")
    assert wait_for(lambda: s.reg_query("Transparency"), 3, "Transparency written") == "False"
    menu = open_menu(s, *on_label)
    assert check_marks(s, menu) == (False, True), check_marks(s, menu)
    choose(s, menu, "Always On Top")
    assert wait_for(lambda: s.reg_query("AlwaysOnTop"), 3, "AlwaysOnTop written") == "False"
    assert s.reg_query("Transparency") == "False"
    wait_for(lambda: not s.window()["topmost"], 3, "the palette to leave the topmost band")
    # At the top of the ordinary band, not sent behind the target.
    assert s.at(*overlap)["hwnd"] == w["hwnd"], s.at(*overlap)

    # The next start reads both.
    s.stop_grinlet(proc)
    proc = s.start_grinlet()
    assert not s.window()["topmost"]
    # The right click is a move over the palette: the countdown runs when the option
    # goes on, so the palette fades at once instead of five seconds later.
    menu = open_menu(s, *on_label)
    assert check_marks(s, menu) == (False, False), check_marks(s, menu)
    choose(s, menu, "Transparency")
    wait_for(lambda: s.window()["alpha"] == TRANSLUCENT, 2.5, "the fade on turning Transparency on")
    assert s.reg_query("Transparency") == "True"
    assert label(s) == CREDIT_LINE[:50], label(s)

    menu = open_menu(s, *on_label)
    assert s.window()["alpha"] == OPAQUE, "the right click woke the palette"
    assert check_marks(s, menu) == (True, False), check_marks(s, menu)
    choose(s, menu, "Always On Top")
    assert wait_for(lambda: s.reg_query("AlwaysOnTop"), 3, "AlwaysOnTop written") == "True"
    wait_for(lambda: s.window()["topmost"], 3, "the palette back in the topmost band")

    s.stop_grinlet(proc)
    s.start_grinlet()
    assert s.window()["topmost"]
    menu = open_menu(s, *on_label)
    assert check_marks(s, menu) == (True, True), check_marks(s, menu)
    s.key("Escape")
    s.wait_no_menu()


def test_menu_exit(s):
    tray_before = s.tray()["count"]
    s.move(*PARK)
    proc = s.start_grinlet()
    choose(s, open_menu(s, *label_end(s)), "Exit")
    code = proc.wait()
    assert code == 0, code
    assert not any(w["visible"] for w in harness.probe("window", harness.PALETTE_TITLE))
    # Straight out: no icon in the tray and no balloon from it.
    end = time.monotonic() + 1.5
    while time.monotonic() < end:
        assert s.tray()["count"] == tray_before, s.tray()
        assert not visible_tips(), visible_tips()
        time.sleep(0.2)
    assert not s.reg_exists(), "Exit writes no settings"


if __name__ == "__main__":
    harness.main(globals())
