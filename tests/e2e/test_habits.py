"""What users do that the program must take in its stride: Always On Top switched off,
a smiley right after the tray menu or the about box, a minimized chat window, keys held
during a click, close requests to any of the program's windows (taskkill among them),
and a chat window that closes just before the click."""
import os
import time

import harness
import test_keys as keys_test
import test_menu as menu
import test_tray as tray
from harness import PALETTE_TITLE, TARGET_TITLE

from harness import CREDIT_TYPED
OWNER_CLASS = "GrinletOwner"
ENTER = 0x0D
TRANSLUCENT = 100
# The modifiers themselves, and the unassigned key tapped while Alt is down so that its
# release is no lone Alt tap (which would open the target's menu bar).
NOT_TYPED = {0x10, 0x11, 0x12, 0x5B, 0x5C, 0xE8}
# Where the chat windows go: beside each other, clear of the palette and the tray.
CHAT_A = [20, 20, 300, 220]
CHAT_B = [20, 300, 300, 500]


def first_code(s):
    """The code of the first smiley of the shipped set."""
    return keys_test.ini_records(os.path.join(s.smileys, "Configuration.ini"))[0][0]


def buttons(s):
    return [b["rect"] for b in s.toolbar()["buttons"]]


def focus_palette(s):
    """A left click on the label: the palette becomes the active window, and the window
    recorded before it stays the target."""
    l, t, r, b = menu.label_rect(s)
    s.click((l + r) // 2, (t + b) // 2)
    harness.wait_for(lambda: (s.foreground() or {}).get("title") == PALETTE_TITLE,
                     what="the palette in front")


def test_always_on_top_off_stays_off(s):
    proc = tray.start_steady(s)
    assert s.window()["topmost"]
    # A tooltip once shown is a topmost window the palette owns; it must not hold the
    # palette in the band.
    s.move(*menu.centre(s.toolbar()["buttons"][0]["rect"]))
    harness.wait_for(lambda: [t for t in menu.visible_tips() if t["title"]], 5, "a tooltip")
    menu.choose(s, menu.open_menu(s, *menu.label_end(s)), "Always On Top")
    harness.wait_for(lambda: not s.window()["topmost"], 3, "the palette out of the topmost band")
    assert s.reg_query("AlwaysOnTop") == "False"
    for restore in (tray.double_left, tray.menu_show):
        tray.close_box(s)
        tray.hidden_in_tray(s, proc, restore.__name__)
        restore(s)
        tray.restored(s, "back by " + restore.__name__, topmost=False)
        s.ticks()
        assert not s.window()["topmost"], "topmost again after " + restore.__name__


def test_smiley_after_tray_menu_and_about_box(s):
    code = first_code(s)
    proc = tray.start_steady(s)
    target = s.start_target()
    s.wait_recorded(target.title)
    expected = ""
    for what in ("menu", "about"):
        tray.close_box(s)
        tray.hidden_in_tray(s, proc, what)
        if what == "menu":
            m = tray.open_menu(s)  # the tray form's window is in front while it is open
            s.ticks(4)
            l, t, r, b = m["rect"]
            s.click((l + r) // 2, t + tray.ITEM_OFFSET["show"])
            s.wait_no_menu()
        else:
            tray.pick(s, "about")
            box = s.msgbox(harness.APP_TITLE)
            s.ticks(4)
            s.press(box, "OK")
            s.wait_no_window(harness.APP_TITLE)
            tray.menu_show(s)
        tray.restored(s, "after the " + what)
        s.ticks()
        s.click_rect(buttons(s)[0])
        expected += code
        target.wait_text(expected)


def test_minimized_target_is_restored(s):
    code = first_code(s)
    s.start_grinlet()
    target = s.start_target()
    s.wait_recorded(target.title)
    focus_palette(s)
    s.minimize(TARGET_TITLE)
    assert s.window(TARGET_TITLE)["iconic"]
    s.ticks()
    s.click_rect(buttons(s)[0])
    target.wait_text(code)
    w = s.window(TARGET_TITLE)
    assert not w["iconic"] and w["visible"], w


def test_held_keys_change_nothing(s):
    # A fresh chat window for each key: under Wine the user's release goes to the X
    # focus, which stays on the palette, so the last window typed into never hears of it.
    code = first_code(s)
    s.start_grinlet()
    for key in ("shift", "ctrl", "alt"):
        target = s.start_target("Grinlet Chat " + key)
        s.wait_recorded(target.title)
        rects = buttons(s)
        s.keydown(key)
        try:
            harness.wait_for(lambda: s.held()[key], 3, "the system to see %s held" % key)
            expected = ""
            for k, typed in ((0, code), (len(rects) - 1, CREDIT_TYPED)):
                s.click_rect(rects[k])
                expected += typed
                target.wait_text(expected)
            got = [(vk, mods) for down, vk, mods in target.keys() if down and vk not in NOT_TYPED]
            assert got and all(mods == "" for _, mods in got), (key, "keys with modifiers", got)
            assert [vk for vk, _ in got].count(ENTER) == 1, (key, got)
            assert s.held()[key], "%s is still held: it must still be down" % key
        finally:
            s.keyup(key)
        harness.wait_for(lambda: not s.held()[key], 3, "%s released" % key)
        target.proc.stop()


def test_close_requests_to_every_window(s):
    proc = tray.start_steady(s)
    pid = s.window()["pid"]

    def kept(what):
        time.sleep(tray.SETTLE)
        tray.hidden_in_tray(s, proc, what)

    # taskkill without /F: WM_CLOSE to each of the process's windows at once.
    for _ in range(2):
        s.taskkill(pid)
        kept("taskkill")
    tray.double_left(s)
    tray.restored(s, "after taskkill")
    # Nothing of the palette was destroyed: its toolbar still shows tips.
    s.move(*menu.centre(s.toolbar()["buttons"][0]["rect"]))
    harness.wait_for(lambda: [t for t in menu.visible_tips() if t["title"]], 5, "a tooltip")
    s.move(*menu.PARK)

    # One window at a time: the hidden owner first, with the palette shown.
    assert harness.probe("close", "*", OWNER_CLASS)[0].get("ok"), "no owner window"
    kept("WM_CLOSE to the hidden owner")
    for title, cls in ((tray.TRAY_FORM_TITLE, None), ("*", OWNER_CLASS), (PALETTE_TITLE, None)):
        assert harness.probe("close", title, *([cls] if cls else []))[0].get("ok"), title
        kept("WM_CLOSE to %s %s while in the tray" % (title, cls or ""))
    s.taskkill(pid)
    kept("taskkill while in the tray")
    tray.pick(s, "exit")
    proc.wait()
    tray.icons(s, 0)  # no icon left behind
    assert not harness.probe("window", tray.TRAY_FORM_TITLE)


def test_closed_target_gets_nothing(s):
    code = first_code(s)
    s.start_grinlet()
    keylog = s.start_keylog()
    other = s.start_target("Grinlet Chat B", CHAT_B)
    for round in range(4):
        title = "Grinlet Chat A%d" % round
        chat = s.start_target(title, CHAT_A)
        s.wait_recorded(title)
        focus_palette(s)
        s.close(title)
        s.wait_no_window(title)
        time.sleep(0.1)
        before = len(keylog.events())
        s.click_rect(buttons(s)[0])
        # The click landed: the short fade after a smiley click comes, long before the
        # idle one, and after whatever the click typed.
        harness.wait_for(lambda: s.window()["alpha"] == TRANSLUCENT, 3, "the short fade after the click")
        assert chat.text() == "", (round, chat.text())
        assert other.text() == "", (round, "the other chat window got %r" % other.text())
        assert not keylog.injected(before), (round, "keys typed somewhere", keylog.injected(before))
    # The other window, once recorded, gets its smiley.
    other.activate()
    s.wait_recorded(other.title)
    before = len(keylog.events())
    s.click_rect(buttons(s)[0])
    other.wait_text(code)
    assert len(keylog.injected(before)) == 2 * len(code), keylog.injected(before)


if __name__ == "__main__":
    harness.main(globals())
