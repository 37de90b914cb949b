"""Start-up of grinlet.exe: the palette as it first appears, the stored options and the
second instance. Broken smiley sets: test_hostile.py."""
import harness
from harness import PALETTE_TITLE, APP_TITLE

WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x40000, 0x20000, 0x10000
WS_CAPTION, WS_SYSMENU = 0xC00000, 0x80000
WS_EX_TOOLWINDOW = 0x80
IDLE_LABEL = "right-click here for more options"


def test_first_start(s):
    taskbar_before = len(s.taskbar_buttons())
    s.start_grinlet()
    w = s.window()
    assert w["title"] == PALETTE_TITLE
    assert w["client"] == [319, 257], w["client"]
    assert w["style"] & WS_CAPTION == WS_CAPTION and w["style"] & WS_SYSMENU, hex(w["style"])
    assert not w["style"] & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), hex(w["style"])
    assert w["exstyle"] & WS_EX_TOOLWINDOW, hex(w["exstyle"])
    assert w["layered"] and w["alpha"] == 255, w

    # Out of the taskbar: a hidden owner keeps Wine's taskbar from showing a button. The
    # target started afterwards gets one, so the taskbar has caught up when it shows.
    assert w["owner"] and not w["owner_visible"], w
    # Its top-left quarter covered by a window that is in front: a topmost palette still shows.
    l, t, r, b = w["rect"]
    s.start_target(rect=[l - 100, t - 100, (l + r) // 2, (t + b) // 2])
    wait = lambda: len(s.taskbar_buttons()) > taskbar_before and len(s.taskbar_buttons())
    assert harness.wait_for(wait, what="the target's taskbar button") == taskbar_before + 1

    bar = s.toolbar()
    assert bar["count"] == len(s.pictures()) == 34, (bar["count"], len(s.pictures()))
    # Eleven buttons to a row: the hover rules count on it.
    tops = [b["rect"][1] for b in bar["buttons"]]
    assert tops[:11] == [tops[0]] * 11 and tops[11] > tops[0], tops[:12]
    assert [b["image"] for b in bar["buttons"]] == list(range(34)), "button k shows picture k"

    label = [c for c in s.children() if c["text"] == IDLE_LABEL]
    assert len(label) == 1 and label[0]["visible"], [c["text"] for c in s.children()]

    assert not s.reg_exists(), "start-up writes nothing to the settings store"
    s.screenshot("palette")
    # Nothing stored: AlwaysOnTop reads as true.
    assert s.at(l + 10, t + 10)["hwnd"] == w["hwnd"], "the topmost palette shows above the target"
    assert s.window()["topmost"]


def test_stored_options(s):
    cases = [  # stored Transparency, stored AlwaysOnTop, expected topmost
        (None, None, True),
        (None, "False", False),
        ("False", "True", True),
        ("False", "False", False),
    ]
    wrong = []
    for transparency, on_top, topmost in cases:
        case = "Transparency=%s AlwaysOnTop=%s" % (transparency, on_top)
        s.reg_delete()
        for value, data in (("Transparency", transparency), ("AlwaysOnTop", on_top)):
            if data is not None:
                s.reg_set(value, data)
        proc = s.start_grinlet()
        w = s.window()
        assert w["layered"] and w["alpha"] == 255, (case, w["alpha"])
        stored = (s.reg_query("Transparency"), s.reg_query("AlwaysOnTop"))
        assert stored == (transparency, on_top), (case, "written at start-up:", stored)
        if w["topmost"] != topmost:
            wrong.append("%s: topmost %s" % (case, w["topmost"]))
        s.stop_grinlet(proc)
    assert not wrong, wrong


def test_second_instance(s):
    first = s.start_grinlet()
    before = s.window()
    second = s.start(s.exe, name="second grinlet")
    box = s.msgbox(APP_TITLE)
    assert box["caption"] == "Grinlet"
    assert box["text"] == "An Instance of Grinlet 2.0 is already running.", box["text"]
    assert box["icon"] == "exclamation", box["icon"]
    assert [b["text"] for b in box["buttons"]] == ["OK"], box["buttons"]
    assert len(harness.probe("window", PALETTE_TITLE)) == 1, "the second start shows no palette"
    s.screenshot("second-instance")
    s.press(box, "OK")
    second.wait()
    assert first.alive()
    after = s.window()
    assert after["hwnd"] == before["hwnd"] and after["visible"], after


if __name__ == "__main__":
    harness.main(globals())
