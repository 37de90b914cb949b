"""Closing the palette into the tray and coming back: the icon, its balloon and menu,
restoring by double click or menu, the about box, Exit, and a second start meanwhile."""
import subprocess
import time

import harness
from harness import PALETTE_TITLE, APP_TITLE

from harness import CREDIT_LINE
TRAY_FORM_TITLE = "Sys Tray Interface"
BALLOON_TEXT = "Grinlet is still running. Use the tray icon to open the smiley window."
# A row of the balloon's message line, which pops up above the tray icon; the desktop
# there is empty while the palette is shown.
BALLOON_STRIP = [620, 711, 1010, 719]
# Long enough for a click that would do something to have done it.
SETTLE = 1.0


# --- the palette and its icon ----------------------------------------------------------

def icons(s, n):
    """Waits until the tray shows n icons; returns their centres."""
    def check():
        tray = s.tray()
        return tray["count"] == n and (tray["centres"] or True)
    try:
        got = harness.wait_for(check, what="%d tray icon(s)" % n)
    except harness.Timeout:
        raise AssertionError("%d tray icon(s) expected, %d seen" % (n, s.tray()["count"]))
    return got if n else []


def the_icon(s):
    return icons(s, 1)[0]


def hidden_in_tray(s, proc, what):
    """The palette hidden, the process running, one icon: returns the icon's centre."""
    s.wait_no_window()
    assert proc.alive(), what + ": grinlet.exe ended"
    w = s.window()
    assert w and not w["visible"], (what, "the palette is hidden, not destroyed", w)
    centre = the_icon(s)
    forms = harness.probe("window", TRAY_FORM_TITLE)
    assert len(forms) == 1, (what, "tray forms:", len(forms))
    assert s.tray()["count"] == 1, what
    return centre


def restored(s, what, topmost=True, timeout=harness.TIMEOUT):
    """The palette back, opaque, stacked as the option says, and no icon left."""
    w = s.wait_window(timeout=timeout)
    icons(s, 0)
    assert w["layered"] and w["alpha"] == 255, (what, w["alpha"])
    assert w["topmost"] == topmost, (what, "topmost", w["topmost"])
    return w


def start_steady(s):
    """Starts with Transparency off: no fade can come between a restore and the look at
    its alpha."""
    s.reg_set("Transparency", "False")
    return s.start_grinlet()


def close_box(s):
    """Clicks the close button at the right end of the palette's caption."""
    w = s.window()
    l, t, r, b = w["rect"]
    caption = w["client_origin"][1] - t
    s.click(r - caption // 2 - 2, t + caption // 2 + 1)


def alt_f4(s):
    w = s.window()
    s.click((w["rect"][0] + w["rect"][2]) // 2, w["rect"][1] + 8)  # the caption: focus it
    s.key("alt+F4")


def wm_close(s):
    """WM_CLOSE from another process, as the system would send it."""
    assert harness.probe("close", PALETTE_TITLE)[0].get("ok"), "no palette window to close"


def double_left(s):
    x, y = the_icon(s)
    s.click(x, y, button=1, repeat=2)


def menu_show(s):
    pick(s, "show")


# --- the tray menu ---------------------------------------------------------------------

# Item centres below the menu's top edge: three items of about 19 px and a 9 px separator.
ITEM_OFFSET = {"show": 11, "about": 28, "separator": 41, "exit": 54}


def open_menu(s):
    x, y = the_icon(s)
    s.click(x, y, button=3)
    return s.menu()


def pick(s, item):
    m = open_menu(s)
    l, t, r, b = m["rect"]
    s.click((l + r) // 2, t + ITEM_OFFSET[item])
    s.wait_no_menu()


def gray(path, rect):
    """Rows of 8-bit grey pixels of rect in a screenshot."""
    l, t, r, b = rect
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t),
                          "-colorspace", "gray", "-depth", "8", "gray:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    w = r - l
    return [raw[i:i + w] for i in range(0, len(raw), w)]


def thick_share(rows):
    """Share of the horizontal runs of dark pixels that are 2 px or wider: most strokes
    of bold text, few of regular text."""
    runs = []
    for row in rows:
        n = 0
        for v in list(row) + [255]:
            if v < 128:
                n += 1
            elif n:
                runs.append(n)
                n = 0
    return sum(1 for n in runs if n >= 2) / len(runs) if runs else 0


# --- scenarios -------------------------------------------------------------------------

def test_close_box_balloon_and_menu(s):
    proc = start_steady(s)
    assert s.tray()["count"] == 0
    harness.wait_for(lambda: s.ink(BALLOON_STRIP) == 0, what="an empty desktop above the tray")
    close_box(s)
    x, y = hidden_in_tray(s, proc, "close box")
    harness.wait_for(lambda: s.ink(BALLOON_STRIP) > 300, what="the balloon above the tray")
    tip = s.window(BALLOON_TEXT)  # Wine's balloon window carries the message as its title
    assert tip and tip["visible"], "a balloon with the message %r" % BALLOON_TEXT
    s.screenshot("balloon")

    # Resting on the icon shows its tip.
    s.move(x - 4, y)
    s.move(x, y)
    tip = lambda: any(w["visible"] for w in harness.probe("window", "Grinlet", "tooltips_class32"))
    harness.wait_for(tip, what="the icon's tip \"Grinlet\"")

    # A left click opens nothing and does not restore.
    s.click(x, y, button=1)
    time.sleep(SETTLE)
    assert not any(m["found"] for m in harness.probe("menu")), "a left click opened a menu"
    assert not s.window()["visible"] and s.tray()["count"] == 1

    # The right button opens the menu, right above the icon. Press and release at once:
    # under Wine a menu opened while the press is still held stays deaf to the mouse.
    m = open_menu(s)
    l, t, r, b = m["rect"]
    assert b <= y and l < x <= r + 12, (m["rect"], (x, y))
    assert 60 <= b - t <= 72, ("three items and a separator", m["rect"])
    shot = s.screenshot("menu")
    rows = {k: [l + 4, t + off - 6, r - 4, t + off + 7] for k, off in ITEM_OFFSET.items()}
    ink = {k: s.ink(rect) for k, rect in rows.items()}
    assert all(ink[k] > 20 for k in ("show", "about", "exit")), ("a caption on each item", ink)
    sep = [l + 8, t + ITEM_OFFSET["separator"] - 3, r - 8, t + ITEM_OFFSET["separator"] + 3]
    assert s.ink(sep) >= (sep[2] - sep[0]), "a separator line between About and Exit"
    thick = {k: thick_share(gray(shot, rows[k])) for k in ("show", "about", "exit")}
    assert thick["show"] > 0.5 > max(thick["about"], thick["exit"]), (
        "only the default item is drawn bold", thick)
    s.click(300, 150)  # the desktop: the menu closes, nothing chosen
    s.wait_no_menu()
    assert not s.window()["visible"] and s.tray()["count"] == 1

    pick(s, "about")
    box = s.msgbox(APP_TITLE)
    assert box["caption"] == "Grinlet"
    assert box["text"] == CREDIT_LINE, box["text"]
    assert box["icon"] == "asterisk", box["icon"]
    assert [b["text"] for b in box["buttons"]] == ["OK"], box["buttons"]
    s.screenshot("about")
    s.press(box, "OK")
    s.wait_no_window(APP_TITLE)
    assert proc.alive() and not s.window()["visible"], "still in the tray after About"
    assert s.tray()["count"] == 1


def test_close_and_restore_ways(s):
    proc = start_steady(s)
    cases = [  # how it goes to the tray, how it comes back
        (close_box, double_left),
        (alt_f4, menu_show),
        (wm_close, double_left),
        (close_box, menu_show),
    ]
    for close, restore in cases:
        case = "%s, then %s" % (close.__name__, restore.__name__)
        close(s)
        hidden_in_tray(s, proc, case)
        restore(s)
        try:
            restored(s, case)
        except harness.Timeout as e:
            raise AssertionError("%s: %s" % (case, e))
        assert len(harness.probe("window", TRAY_FORM_TITLE)) == 0, (case, "tray form left over")


def test_right_double_click(s):
    # Known fault: the first right press opens the menu at once, whose loop then takes
    # the second press, so the shell never reports the right double click (it does, to a
    # window that opens no menu) and the menu stays open instead of the palette coming back.
    proc = start_steady(s)
    close_box(s)
    x, y = hidden_in_tray(s, proc, "close box")
    s.click(x, y, button=3, repeat=2)
    with harness.known_fault("a right double click opens the menu instead of restoring",
                             harness.Timeout):
        s.wait_window(timeout=3)
    # What the fault leaves: the menu open, still in the tray. Once the fault is fixed,
    # the palette's look after the restore is checked by restored().
    s.menu()
    s.click(300, 150)  # the desktop: the menu closes, nothing chosen
    s.wait_no_menu()
    hidden_in_tray(s, proc, "after the right double click")


def test_close_while_in_tray(s):
    proc = start_steady(s)
    close_box(s)
    hidden_in_tray(s, proc, "close box")
    for _ in range(2):
        wm_close(s)
    time.sleep(SETTLE)
    hidden_in_tray(s, proc, "WM_CLOSE while in the tray")
    double_left(s)
    restored(s, "double click after the extra closes")


def test_restore_not_topmost(s):
    s.reg_set("AlwaysOnTop", "False")
    proc = start_steady(s)
    assert not s.window()["topmost"]
    for restore in (double_left, menu_show):
        close_box(s)
        hidden_in_tray(s, proc, restore.__name__)
        restore(s)
        restored(s, restore.__name__ + " with AlwaysOnTop False", topmost=False)


def test_faded_in_tray_restores_opaque(s):
    proc = s.start_grinlet()
    assert s.window()["alpha"] == 255
    close_box(s)
    hidden_in_tray(s, proc, "close box")
    # The fade timer runs on while hidden: the palette turns translucent in the tray.
    harness.wait_for(lambda: s.window()["alpha"] == 100, timeout=5 + harness.TIMEOUT,
                     what="the hidden palette to fade")
    menu_show(s)
    restored(s, "faded palette from the tray")


def test_tray_exit(s):
    proc = start_steady(s)
    wm_close(s)
    hidden_in_tray(s, proc, "WM_CLOSE")
    pick(s, "exit")
    proc.wait()
    icons(s, 0)
    assert not harness.probe("window", PALETTE_TITLE), "no palette left"
    assert not harness.probe("window", TRAY_FORM_TITLE), "no tray form left"


def test_second_start_while_in_tray(s):
    first = start_steady(s)
    close_box(s)
    hidden_in_tray(s, first, "close box")
    second = s.start(s.exe, name="second grinlet")
    box = s.msgbox(APP_TITLE)
    assert box["text"] == "An Instance of Grinlet 2.0 is already running.", box["text"]
    s.screenshot("second-instance")
    s.press(box, "OK")
    second.wait()
    hidden_in_tray(s, first, "after the second start")
    double_left(s)
    restored(s, "after the second start")


if __name__ == "__main__":
    harness.main(globals())
