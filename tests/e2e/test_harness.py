"""The harness and its tools checked against target.exe alone, so that a failure in
the program's scenarios is the program's, not the harness's."""
import harness


def test_target_logs_what_is_typed(s):
    t = s.start_target()
    w = s.wait_window(harness.TARGET_TITLE)
    assert w["foreground"], w
    # Keys go to the X window with the focus; a click on the edit gives it to the target.
    s.click_client(w, 50, 50)
    s.key("a", "braceleft", "Return")
    t.wait_text("a{\n")
    # A character the layout has no key for: xdotool binds it to a spare key for the one
    # press, and Wine may read that press before the new binding (no character comes, seen
    # on a busy machine). Sent again until it arrives; a character typed twice still fails.
    for attempt in range(5):
        s.key("eacute")
        try:
            t.wait_text("a{\né", timeout=2)
            break
        except AssertionError:
            if t.text() != "a{\n" or attempt == 4:
                raise
    assert [u for _, u in t.times()] == [0x61, 0x7B, 0x0D, 0xE9]


def test_activate_moves_the_foreground(s):
    first = s.start_target("Target One")
    s.start_target("Target Two")
    assert s.foreground()["title"] == "Target Two"
    first.activate()
    assert s.foreground()["title"] == "Target One"


def test_probe_reads_window_geometry(s):
    s.start_target(rect=[100, 120, 400, 320])
    w = s.window(harness.TARGET_TITLE)
    assert w["rect"] == [100, 120, 400, 320], w["rect"]
    assert s.at(250, 220)["title"] == harness.TARGET_TITLE
    l, t, r, b = w["rect"]
    cw, ch = w["client"]
    ox, oy = w["client_origin"]
    assert l < ox < r and t < oy < b and 0 < cw < r - l and 0 < ch < b - t, w
    assert w["owner"] == 0 and not w["topmost"] and not w["layered"] and w["alpha"] is None
    edit = [c for c in s.children(harness.TARGET_TITLE) if c["class"].lower() == "edit"]
    assert len(edit) == 1 and edit[0]["visible"], edit


def test_closing_ends_the_program(s):
    t = s.start_target()
    s.close(harness.TARGET_TITLE)
    assert t.proc.wait() == 0
    s.wait_no_window(harness.TARGET_TITLE)


def test_probe_reads_message_boxes(s):
    msgbox = harness.os.path.join(harness.TOOLS, "msgbox.exe")
    cases = [  # MB_ flags, icon the probe should see, buttons
        (0x30, "exclamation", ["OK"]),
        (0x10, "hand", ["OK"]),
        (0x24, "question", ["Yes", "No"]),
        (0x41, "asterisk", ["OK", "Cancel"]),
        (0x00, "none", ["OK"]),
    ]
    for flags, icon, buttons in cases:
        proc = s.start(msgbox, "Box %x" % flags, "first line & more", str(flags))
        box = s.msgbox("Box %x" % flags)
        assert box["text"] == "first line & more", box
        assert box["icon"] == icon, (flags, box["icon"])
        assert [b["text"].replace("&", "") for b in box["buttons"]] == buttons, (flags, box["buttons"])
        s.press(box, buttons[0])
        assert proc.wait() == {"OK": 1, "Yes": 6}[buttons[0]], flags


def test_probe_sees_popup_menus(s):
    s.start_target()
    w = s.window(harness.TARGET_TITLE)
    l, t, r, b = w["rect"]
    s.click((l + r) // 2, t + 8, button=3)  # the caption's system menu
    menu = s.menu()
    ml, mt, mr, mb = menu["rect"]
    assert mr - ml > 40 and mb - mt > 40, menu
    assert s.ink(menu["rect"]) > 0
    s.click_client(w, 200, 200)
    s.wait_no_menu()


if __name__ == "__main__":
    harness.main(globals())
