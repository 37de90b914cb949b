"""Hostile input, end to end: broken smiley sets and pictures, stored options of every
registry type, clicks, a close and a second start while a large set loads, the shell
losing the tray icon, a 700 MB Configuration.ini and the problem box of a deep folder.

Whatever comes, the sound result is the same: one box (caption "Grinlet") that names the
file and what is wrong with it, then a palette that shows and answers, no smiley typing
the code of another picture, the process alive, and nothing written to the registry at
start-up."""
import os
import random
import shutil
import struct
import subprocess
import time

import harness
from harness import gif
from harness import APP_TITLE, PALETTE_TITLE, VENDOR_KEY
from test_fade import label
from test_menu import centre, check_marks, label_end, open_menu

from harness import CREDIT_TYPED
TRAY_FORM_TITLE = "Sys Tray Interface"
SLOW = 60   # bound for the loads of large inputs
PARK = (900, 150)  # clear of the palette, the target and the boxes


# --- fixtures ------------------------------------------------------------------------------

def ini_path(s):
    return os.path.join(s.smileys, "Configuration.ini")


def records(s):
    """[(code, description)] of the shipped Configuration.ini."""
    with open(ini_path(s), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    return [(lines[i], lines[i + 1]) for i in range(0, len(lines) - 2, 3)]


def ini_text(recs):
    return "".join("%s\r\n%s\r\n\r\n" % r for r in recs)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def picture(s, k):
    """Path of the k-th picture (from 0) in name order."""
    return os.path.join(s.smileys, sorted(s.pictures())[k])


def keep_pictures(s, n):
    """Leaves the first n pictures and the credit picture."""
    names = sorted(s.pictures())
    for name in names[n:-1]:
        os.remove(os.path.join(s.smileys, name))


def convert(*args):
    subprocess.run(["convert", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_set(s, n):
    """A set of n pictures (copies of the shipped ones, the credit picture last) and n - 1
    records, the k-th (from 1) typing "c<k>"."""
    names = sorted(s.pictures())
    sources = []
    for name in names:
        with open(os.path.join(s.smileys, name), "rb") as f:
            sources.append(f.read())
    for name in os.listdir(s.smileys):
        os.remove(os.path.join(s.smileys, name))
    for k in range(n - 1):
        write(os.path.join(s.smileys, "p%05d.gif" % k), sources[k % (len(sources) - 1)])
    write(os.path.join(s.smileys, "p%05d.gif" % (n - 1)), sources[-1])
    write(ini_path(s), ini_text([("c%d" % k, "smiley %d" % k) for k in range(1, n)]).encode())


# --- the sound result --------------------------------------------------------------------

def first_sight(s, proc, timeout=harness.TIMEOUT):
    """Waits for what the start shows first: ("box", box) or ("palette", window)."""
    def seen():
        assert proc.alive(), "grinlet.exe ended (exit code %s)" % proc.popen.returncode
        box = next((b for b in harness.probe("msgbox", APP_TITLE) if b["found"]), None)
        if box:
            return "box", box
        w = s.window()
        if w and w["visible"]:
            return "palette", w
    return harness.wait_for(seen, timeout, "a box or the palette")


def off_screen(s, box):
    """What of the box lies outside the screen: the box, its texts and its buttons."""
    w, h = s.workarea()["screen"]
    parts = [("box", box["rect"])] + [("button " + b["text"], b["rect"]) for b in box["buttons"]]
    parts += [("text %r" % c["text"][:20], c["rect"]) for c in harness.probe("children", APP_TITLE, "#32770")
              if c["class"] == "Static" and c["visible"] and c["text"]]
    return ["%s at %s" % (name, r) for name, r in parts
            if r[0] < 0 or r[1] < 0 or r[2] > w or r[3] > h or r[2] <= r[0] or r[3] <= r[1]]


def answers(s):
    """The palette reads back its title (the probe gives up on a hung window) and its toolbar."""
    w = s.window()
    assert w and w["title"] == PALETTE_TITLE, "the palette does not answer: %s" % w
    return s.toolbar()


def problem_text(s, told):
    """The whole text of the problem box that tells `told` about this scenario's set."""
    folder = harness.winpath(s.smileys) + "\\"
    assert len(folder) <= 70, "a folder this long is shortened in the box: %s" % folder
    return "The smiley set in %s could not be loaded completely.\n\n%s" % (folder, told)


def check_box(s, box, fragments, label, told=None):
    """The problem box: caption, what it names (the fragments, or told word for word),
    one OK button, inside the screen."""
    wrong = []
    if box["caption"] != APP_TITLE:
        wrong.append("caption %r" % box["caption"])
    missing = [f for f in fragments if f not in box["text"]]
    if missing:
        wrong.append("box text lacks %s: %r" % (missing, box["text"]))
    if told is not None and box["text"] != problem_text(s, told):
        wrong.append("box text %r, expected %r" % (box["text"], problem_text(s, told)))
    if [b["text"].replace("&", "") for b in box["buttons"]] != ["OK"]:
        wrong.append("buttons %s" % [b["text"] for b in box["buttons"]])
    wrong += off_screen(s, box)
    s.screenshot(label)
    return wrong


class Case:
    """make(s) breaks the set; box: what the box tells after its first line, word for word
    (None: no box); buttons: the toolbar's count; typed: (button from 0,
    its text) clicked in turn; known: a known fault of the program that makes the case fail."""

    def __init__(self, name, make, box=None, buttons=34, typed=(), known=None, timeout=harness.TIMEOUT):
        self.name, self.make, self.box, self.buttons = name, make, box, buttons
        self.typed, self.known, self.timeout = typed, known, timeout


def run_case(s, case, target):
    """Starts the broken set and checks the sound result; returns what went wrong, the
    box's text (its first line left out) or None, and the peak memory in MB."""
    wrong, told, peak = [], None, 0
    proc = s.start(s.exe)
    try:
        kind, seen = first_sight(s, proc, case.timeout)
        if kind == "box":
            told = " ".join(seen["text"].split("\n")[1:]).strip()
            if case.box is None:
                wrong.append("unexpected box: %r" % seen["text"])
            else:
                wrong += check_box(s, seen, [], case.name, case.box)
            s.press(seen, "OK")
            w = s.wait_window(PALETTE_TITLE)
            if w["client"] != [319, 257]:
                wrong.append("after the box the palette's client is %s" % w["client"])
        elif case.box is not None:
            wrong.append("no box; expected one with %s" % case.box)
        if any(b["found"] for b in harness.probe("msgbox", APP_TITLE)):
            wrong.append("a second box")
        bar = answers(s)
        if bar["count"] != case.buttons:
            wrong.append("%d buttons, expected %d" % (bar["count"], case.buttons))
        if s.reg_exists(VENDOR_KEY):
            wrong.append("the start wrote %s" % s.reg_listing())
        if case.typed and not wrong:
            target.activate()
            s.wait_recorded(target.title)
            sent, expected = target.text(), ""
            for k, text in case.typed:
                s.click_rect(bar["buttons"][k]["rect"])
                expected += text
                try:
                    target.wait_text(sent + expected)
                except AssertionError:
                    wrong.append("button %d typed %r, expected %r" % (
                        k, target.text()[len(sent):][-60:], expected[-60:]))
                    break
        if not proc.alive():
            wrong.append("grinlet.exe ended (exit code %s)" % proc.popen.returncode)
    except AssertionError as e:
        wrong.append(str(e))
    finally:
        peak = proc.memory().get("VmHWM", 0)
        s.stop_grinlet(proc)
        for box in harness.probe("msgbox", APP_TITLE):
            if box["found"]:  # a box left behind would be taken for the next case's
                s.press(box, "OK")
    return wrong, told, peak


def verdict(name, wrong, known=None):
    """The failures of one row: what went wrong, or, for a row with a known fault of the
    program, its passing (the fault is gone: make the row plain)."""
    if known:
        if not wrong:
            return ["%s: known fault no longer seen: %s" % (name, known)]
        print("  known fault: %s: %s" % (name, known), flush=True)
        return []
    return ["%s: %s" % (name, "; ".join(wrong))] if wrong else []


def run_table(s, cases):
    s.move(*PARK)
    target = s.start_target()
    failed = []
    for case in cases:
        s.reset_app()
        s.reg_delete()
        case.make(s)
        start = time.monotonic()
        wrong, told, peak = run_case(s, case, target)
        print("  %-20s %4.1f s %4.0f MB  %s | %s" % (
            case.name, time.monotonic() - start, peak, "; ".join(wrong) if wrong else "ok",
            "box: " + told if told is not None else "no box"), flush=True)
        failed += verdict(case.name, wrong, case.known)
    assert not failed, "\n".join(failed)


# --- broken smiley sets ------------------------------------------------------------------

def no_folder(s):
    shutil.rmtree(s.smileys)


def empty_folder(s):
    for name in os.listdir(s.smileys):
        os.remove(os.path.join(s.smileys, name))


def no_ini(s):
    os.remove(ini_path(s))


def empty_ini(s):
    write(ini_path(s), b"")


def fewer_records(s):
    write(ini_path(s), ini_text(records(s)[:5]).encode())


def fewer_records_and_a_line(s):
    write(ini_path(s), (ini_text(records(s)[:5]) + ":-)").encode())


def more_records(s):
    keep_pictures(s, 10)  # ten smileys; the file keeps its 33 records


def code_line(length):
    def make(s):
        recs = records(s)
        recs[0] = ("x" * length, recs[0][1])
        write(ini_path(s), ini_text(recs).encode())
    return make


def garbage_ini(size):
    def make(s):
        write(ini_path(s), random.Random(size).randbytes(size))
    return make


def utf16_odd_length(s):
    recs = records(s)
    recs[0] = ("\u00e9:)", recs[0][1])
    write(ini_path(s), b"\xff\xfe" + ini_text(recs).encode("utf-16-le") + b"A")


def utf8_invalid(s):
    recs = records(s)
    data = ini_text(recs).encode("utf-8")
    # A byte that is never UTF-8 and a sequence cut short by the line end, in the first code.
    write(ini_path(s), b"\xef\xbb\xbf" + b"\xff:)\xc3" + data[len(recs[0][0]):])


def ini_folder(s):
    os.remove(ini_path(s))
    os.mkdir(ini_path(s))


def third_gif(content):
    def make(s):
        path = picture(s, 2)
        data = content(path) if callable(content) else content
        if data is not None:
            write(path, data)
    return make


def garbage_after_header(path):
    return b"GIF89a" + bytes(range(256)) * 2


def truncated(path):
    with open(path, "rb") as f:
        return f.read(40)


def png_inside(path):
    convert(path, "png:" + path)


def one_pixel(path):
    convert("-size", "1x1", "xc:red", "gif:" + path)


def animated(path):
    frames = [p for p in sorted(os.listdir(os.path.dirname(path))) if p.endswith(".gif")][:33]
    convert("-delay", "4", *[os.path.join(os.path.dirname(path), f) for f in frames],
            "-duplicate", "8,0--1", "-loop", "0", "gif:" + path + ".tmp")  # 297 frames
    os.replace(path + ".tmp", path)


def named_dot_gif(s):
    write(os.path.join(s.smileys, ".gif"), b"")


def folder_named_gif(s):
    os.mkdir(os.path.join(s.smileys, "zz_folder.gif"))
    os.mkdir(os.path.join(s.smileys, "00_folder.gif"))


def set_cases():
    smile, sad, wink, grin = ":)", ":(", ";)", ":D"
    missing, folder = "Configuration.ini is missing.", "Configuration.ini is a folder, not a file."
    too_long = "The code of 01_smile.gif is %d characters long; at most 32767 can be typed."
    only = "Configuration.ini has records for only %d of %d pictures."
    unreadable = "1 picture could not be read.\n\n%s"
    return [
        Case("no_folder", no_folder, "The folder is missing.", 1, [(0, CREDIT_TYPED)]),
        Case("empty_folder", empty_folder, missing, 1),
        Case("no_ini", no_ini, missing, 1, [(0, CREDIT_TYPED)]),
        Case("empty_ini", empty_ini, only % (0, 33), 1),
        Case("fewer_records", fewer_records, only % (5, 33), 6,
             [(0, smile), (4, ":-P"), (5, CREDIT_TYPED)]),
        # A code line without its description is no record.
        Case("fewer_records_and_a_line", fewer_records_and_a_line, only % (5, 33), 6,
             [(4, ":-P"), (5, CREDIT_TYPED)]),
        Case("more_records", more_records, None, 11, [(0, smile), (9, "B-)"), (10, CREDIT_TYPED)]),
        Case("code_32768", code_line(32768), too_long % 32768, 34, [(0, ""), (1, sad)]),
        Case("code_1mb", code_line(1 << 20), too_long % (1 << 20), 34, [(0, ""), (1, sad)]),
        # Random bytes are no UTF-8: read in the ANSI code page, their CRs and LFs cut
        # lines, three a record; 3,000 bytes hold 9 records, a megabyte more than 33.
        Case("garbage_ini_3kb", garbage_ini(3000), only % (9, 33), 10),
        Case("garbage_ini_1mb", garbage_ini(1 << 20), None, 34),
        Case("utf16_odd_length", utf16_odd_length, None, 34, [(0, "\u00e9:)"), (32, ":-?")]),
        Case("utf8_invalid", utf8_invalid, None, 34, [(0, "\ufffd:)\ufffd"), (1, sad)]),
        Case("ini_is_folder", ini_folder, folder, 1),
        Case("gif_empty", third_gif(b""), unreadable % "03_wink.gif: it is not a picture (0x88982F50)", 34,
             [(2, wink), (3, grin)]),
        Case("gif_truncated", third_gif(truncated), unreadable % "03_wink.gif: it is damaged", 34,
             [(2, wink), (3, grin)]),
        Case("gif_garbage", third_gif(garbage_after_header), unreadable % "03_wink.gif: it is damaged", 34,
             [(2, wink), (3, grin)]),
        # Not a GIF inside: the system's codecs read it, whatever its name says.
        Case("gif_is_png", third_gif(png_inside), None, 34, [(2, wink), (3, grin)]),
        Case("gif_1x1", third_gif(one_pixel), None, 34, [(2, wink)]),
        # Decoded a row at a time and fitted on the way: large pictures need no more memory.
        Case("gif_10000x10000", third_gif(gif.constant(10000, 10000)), None, 34, [(2, wink), (3, grin)],
             timeout=SLOW),
        Case("gif_16000x16000", third_gif(gif.constant(16000, 16000)), None, 34,
             [(2, wink)], timeout=SLOW),
        # Beyond any picture's size: told as such, not decoded.
        Case("gif_20000x20000", third_gif(gif.constant(20000, 20000)), unreadable % "03_wink.gif: it is too large",
             34, [(2, wink)], timeout=SLOW),
        Case("gif_297_frames", third_gif(animated), None, 34, [(2, wink), (3, grin)]),
        # Four characters end in ".gif": a picture, the first by name, with the first record.
        Case("named_.gif", named_dot_gif, (only % (33, 34)) + "\n" + unreadable % ".gif: it is not a picture (0x88982F50)",
             34, [(0, smile), (1, sad), (33, CREDIT_TYPED)]),
        Case("folders_named_.gif", folder_named_gif, None, 34, [(0, smile), (33, CREDIT_TYPED)]),
    ]


def test_broken_sets(s):
    run_table(s, set_cases())


# --- stored options of every registry type --------------------------------------------------

def utf16(text):
    return text.encode("utf-16-le")


REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD = 0, 1, 2, 3, 4, 7, 11

# (what, type, bytes, the option reads as on[, known fault]). Only a string that says
# "False" turns an option off; every other value, of any type, keeps the default, on.
OPTION_VALUES = [
    ("REG_DWORD 0", REG_DWORD, struct.pack("<I", 0), True),
    ("REG_DWORD 1", REG_DWORD, struct.pack("<I", 1), True),
    ("REG_QWORD 0", REG_QWORD, struct.pack("<Q", 0), True),
    ("REG_BINARY of 'False'", REG_BINARY, utf16("False\0"), True),
    ("REG_BINARY empty", REG_BINARY, b"", True),
    ("REG_MULTI_SZ 'False'", REG_MULTI_SZ, utf16("False\0\0"), True),
    ("REG_EXPAND_SZ 'False'", REG_EXPAND_SZ, utf16("False\0"), True),
    ("REG_NONE 'False'", REG_NONE, utf16("False\0"), True),
    ("REG_SZ empty", REG_SZ, utf16("\0"), True),
    ("REG_SZ of no bytes", REG_SZ, b"", True),
    ("REG_SZ 'junk'", REG_SZ, utf16("junk\0"), True),
    ("REG_SZ '0'", REG_SZ, utf16("0\0"), True),
    ("REG_SZ 'False '", REG_SZ, utf16("False \0"), True),
    ("REG_SZ 100,000 x", REG_SZ, utf16("x" * 100000 + "\0"), True),
    ("REG_SZ 'fALSE'", REG_SZ, utf16("fALSE\0"), False),
    ("REG_SZ 'False' unended", REG_SZ, utf16("False"), False),
    # A string ends at its first terminator (regedit and `reg query` show "False"); bytes
    # a sloppy writer left after it are no part of it.
    ("REG_SZ 'False', junk after", REG_SZ, utf16("False\0junk\0"), False),
]


def test_stored_option_types(s):
    s.move(*PARK)
    failed = []
    for what, kind, data, on, *known in OPTION_VALUES:
        s.reg_delete()
        for option in ("Transparency", "AlwaysOnTop"):
            s.reg_raw(option, kind, data)
        before, listing = s.reg_values(), s.reg_listing()
        proc = s.start(s.exe)
        wrong = []
        try:
            kind_seen, seen = first_sight(s, proc)
            if kind_seen == "box":
                wrong.append("a box: %r" % seen["text"])
                s.press(seen, "OK")
            w = s.wait_window(PALETTE_TITLE)
            if w["topmost"] != on:
                wrong.append("topmost %s" % w["topmost"])
            menu = open_menu(s, *label_end(s))
            marks = check_marks(s, menu)
            s.click(*PARK)  # the desktop: the menu closes, nothing chosen
            s.wait_no_menu()
            if marks != (on, on):
                wrong.append("check marks (Transparency, Always On Top) %s" % (marks,))
            answers(s)
            after = s.reg_values()
            if after != before or s.reg_listing() != listing:
                wrong.append("the registry changed: %s" % s.reg_listing())
        except AssertionError as e:
            wrong.append(str(e))
        finally:
            s.stop_grinlet(proc)
        print("  %-26s %s" % (what, "; ".join(wrong) if wrong else "ok"), flush=True)
        failed += verdict(what, wrong, known[0] if known else None)
    assert not failed, "\n".join(failed)


# --- while a large set loads -----------------------------------------------------------------

def in_tray(s):
    w = s.window()
    return w and not w["visible"] and s.tray()["count"] == 1


def still_loading(s):
    """The set is still being read: the box that ends the reading has not come."""
    return not any(b["found"] for b in harness.probe("msgbox", APP_TITLE))


def test_events_while_loading(s):
    # The palette shows its first rows at once and reads the rest behind them: a picture
    # that cannot be read near the end shows when the reading is done, in the box.
    n = 32767  # seconds of reading: room for a second start, a hover, clicks and a close
    make_set(s, n)
    write(os.path.join(s.smileys, "p%05d.gif" % (n - 3)), b"GIF89a" + bytes(range(256)))
    s.move(*PARK)
    target = s.start_target()  # in front as the program starts: its first tick records it
    proc = s.start(s.exe)
    s.wait_window(timeout=SLOW)
    # While the rest reads: a second start is turned away, the label follows the pointer,
    # a click types, a close hides the palette in the tray at once. Each has been done
    # while no box has come: the reading was still going on.
    assert still_loading(s), "the set was read before anything could be done meanwhile"
    second = s.start(s.exe, name="second grinlet")
    box = s.msgbox(APP_TITLE)
    assert box["text"] == "An Instance of Grinlet 2.0 is already running.", box["text"]
    s.screenshot("second-start")
    s.press(box, "OK")
    assert second.wait() == 0
    assert proc.alive()
    assert still_loading(s), "the reading ended before the second start was turned away"
    bar = s.toolbar()
    assert bar["count"] == 88, "the rows that fit, %d" % bar["count"]
    s.move(*centre(bar["buttons"][1]["rect"]))
    harness.wait_for(lambda: label(s) == "smiley 2", what="the label")
    assert still_loading(s), "the reading ended before the label followed the pointer"
    s.click_rect(bar["buttons"][0]["rect"])
    target.wait_text("c1")
    assert still_loading(s), "the reading ended before the click typed"
    s.close()
    harness.wait_for(lambda: in_tray(s), what="the palette in the tray")
    assert still_loading(s), "the reading ended before the close hid the palette"

    # The reading ends with the box that names the broken picture; the palette stays.
    box = s.msgbox(APP_TITLE, timeout=SLOW)
    assert "p%05d.gif" % (n - 3) in box["text"], box["text"]
    s.press(box, "OK")
    assert in_tray(s)
    assert len(harness.probe("window", TRAY_FORM_TITLE)) == 1
    assert not s.reg_exists(VENDOR_KEY)

    x, y = s.tray()["centres"][0]
    s.click(x, y, button=1, repeat=2)
    w = s.wait_window()
    harness.wait_for(lambda: s.tray()["count"] == 0, what="the icon to go")
    bar = s.toolbar()
    assert bar["count"] == 88
    target.activate()
    s.wait_recorded(target.title)
    s.click_rect(bar["buttons"][0]["rect"])
    target.wait_text("c1c1")


# --- the shell restarts ----------------------------------------------------------------------

def test_shell_loses_the_icon(s):
    s.reg_set("Transparency", "False")
    proc = s.start_grinlet()
    # Shown, not in the tray: the shell's news adds no icon.
    assert harness.probe("broadcast", "TaskbarCreated")[0]["ok"]
    s.ticks(2)  # the news, sent before these ticks, has been handled
    assert s.tray()["count"] == 0 and s.window()["visible"]

    s.close()
    harness.wait_for(lambda: in_tray(s), what="the palette in the tray")
    # The shell forgets the icon, as when it restarts, then tells every window it is back.
    assert harness.probe("untray", TRAY_FORM_TITLE)[0]["ok"], "could not take the icon away"
    harness.wait_for(lambda: s.tray()["count"] == 0, what="the icon to go")
    assert harness.probe("broadcast", "TaskbarCreated")[0]["ok"]
    harness.wait_for(lambda: s.tray()["count"] == 1, what="the icon back")
    # Told again with the icon in place: still one.
    harness.probe("broadcast", "TaskbarCreated")
    s.ticks(2)
    assert s.tray()["count"] == 1
    s.screenshot("icon-back")

    x, y = s.tray()["centres"][0]
    s.click(x, y, button=1, repeat=2)
    s.wait_window()
    harness.wait_for(lambda: s.tray()["count"] == 0, what="the icon to go after the restore")
    assert proc.alive()


# --- a 700 MB Configuration.ini ----------------------------------------------------------------

def test_700mb_ini(s):
    ini = ini_path(s)
    size = 700 << 20
    try:
        for mark in (b"", b"\xef\xbb\xbf"):  # read as ANSI, and as UTF-8 character by character
            # One line: a code, a megabyte of text, then zeros to 700 MB (a sparse file).
            with open(ini, "wb") as f:
                f.write(mark + b":-)" + b"x" * (1 << 20))
                f.truncate(size)
            proc = s.start(s.exe)
            start = time.monotonic()
            peak = 0.0

            def seen():
                nonlocal peak
                peak = max(peak, proc.memory().get("VmHWM", 0))
                return first_sight(s, proc, 1)
            kind, box = harness.wait_for(lambda: _quiet(seen), SLOW, "the box of the 700 MB file")
            took = time.monotonic() - start
            assert kind == "box", "no box for a 700 MB line"
            wrong = check_box(s, box, [], "box",
                              told="Configuration.ini has records for only 0 of 33 pictures.")
            peak = max(peak, proc.memory().get("VmHWM", 0))
            print("  %s: box after %.1f s, VmHWM %.0f MB" % ("UTF-8" if mark else "ANSI", took, peak),
                  flush=True)
            assert not wrong, wrong
            s.press(box, "OK")
            s.wait_window()
            assert answers(s)["count"] == 1, "the credit button alone"
            assert proc.alive() and not s.reg_exists(VENDOR_KEY)
            assert peak < 200, "VmHWM %.0f MB" % peak
            s.stop_grinlet(proc)
    finally:
        if os.path.exists(ini):
            os.remove(ini)


def _quiet(fn):
    """fn(), or None while it times out."""
    try:
        return fn()
    except harness.Timeout:
        return None


# --- the problem box of a deep folder ----------------------------------------------------------

def deep_app(s, depth=205):
    """Moves the scenario's program into a folder whose Windows path has more than depth
    characters; returns the path of its Smileys folder as the program sees it."""
    deep = s.tmp
    while len(harness.winpath(deep)) < depth:
        deep = os.path.join(deep, "a deeper folder of smileys")
    s.app_dir = os.path.join(deep, "grinlet")
    s.smileys = os.path.join(s.app_dir, "Smileys")
    s.exe = os.path.join(s.app_dir, "grinlet.exe")
    s.reset_app()
    return harness.winpath(s.smileys)


def unreadable_pictures(s, n):
    for k in range(n):
        write(os.path.join(s.smileys, "unreadable picture %02d.gif" % k), b"GIF89a" + bytes([k]) * 64)


def check_deep_folder_box(s):
    """The box for 40 unreadable pictures in a deep folder: on the screen, then the palette."""
    folder = deep_app(s)
    assert len(folder) > 200, len(folder)
    unreadable_pictures(s, 40)
    proc = s.start(s.exe)
    kind, box = first_sight(s, proc)
    assert kind == "box"
    wrong = check_box(s, box, ["40 pictures could not be read", "unreadable picture 00.gif"], "box")
    lines = box["text"].count("\n") + 1
    print("  folder of %d characters: box %s, %d lines" % (len(folder), box["rect"], lines), flush=True)
    assert not wrong, wrong
    s.press(box, "OK")
    s.wait_window()
    assert answers(s)["count"] == 34  # 33 records for 73 pictures
    assert proc.alive()
    s.stop_grinlet(proc)


def test_deep_folder_box_fits(s):
    check_deep_folder_box(s)


if __name__ == "__main__":
    harness.main(globals())
