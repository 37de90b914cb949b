"""The release zip as a user gets it: what it holds, and the program unpacked from it into
a folder whose path has a space and a non-ASCII letter, started from there under a Wine
prefix of its own with the current directory elsewhere, shown whole and ended by Exit."""
import os
import subprocess
import zipfile

import harness
from harness import PALETTE_TITLE, SETTINGS_KEY
from test_menu import choose, label_end, open_menu

ZIP = os.environ.get("RELEASE_ZIP",
                     os.path.join(os.path.dirname(os.path.abspath(harness.DIST)), "grinlet-2.0-win32.zip"))
FOLDER = "grinlet-2.0/"


def dist_files():
    """{path inside the folder: bytes} of the ready-to-run folder the build left."""
    files = {}
    for top, _, names in os.walk(harness.DIST):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, harness.DIST).replace(os.sep, "/")] = f.read()
    return files


def windows_text(name, text):
    """A text file for Notepad: CRLF line ends, plain ASCII (the same in every code page)."""
    assert all(b"\r" not in line and b"\n" not in line for line in text.split(b"\r\n")), \
        "%s has line ends other than CRLF" % name
    return text.decode("ascii")


def check_licence(text):
    text = windows_text("LICENSE.txt", text)
    for told in ("MIT License", "Copyright (c) 2026 Grinlet developers", "WITHOUT WARRANTY"):
        assert told in text, "LICENSE.txt does not say %s" % told


def check_readme(text):
    text = windows_text("README.txt", text)
    key = SETTINGS_KEY.replace("HKCU", "HKEY_CURRENT_USER")
    for told in (key, "Transparency", "AlwaysOnTop", "Configuration.ini"):
        assert told in text, "README.txt does not name %s" % told


def no_message_box():
    boxes = [w for w in harness.probe("list") if w["class"] == "#32770" and w["visible"]]
    assert not boxes, "a message box: %s" % [
        (b["title"], harness.probe("msgbox", b["title"])[0].get("text")) for b in boxes]


def test_release_zip(s):
    assert os.path.exists(ZIP), "no %s (build the product first)" % ZIP
    with zipfile.ZipFile(ZIP) as z:
        names = z.namelist()
        assert all(n.startswith(FOLDER) for n in names), names
        files = {n[len(FOLDER):]: z.read(n) for n in names if not n.endswith("/")}
        check_readme(files.pop("README.txt"))
        check_licence(files.pop("LICENSE.txt"))
        shipped = dist_files()
        assert sorted(files) == sorted(shipped), (sorted(files), sorted(shipped))
        stale = [n for n in files if files[n] != shipped[n]]
        assert not stale, "differs from dist/grinlet: %s" % stale
        place = os.path.join(s.tmp, "Grinlet T\u00ebst")
        z.extractall(place)
    app = os.path.join(place, FOLDER)
    pictures = [n for n in os.listdir(os.path.join(app, "Smileys")) if n[-4:].lower() == ".gif"]
    elsewhere = os.path.join(s.tmp, "elsewhere")
    os.makedirs(elsewhere)

    with harness.private_session(os.path.join(s.tmp, "prefix")):
        try:
            start_and_exit(s, app, elsewhere, len(pictures))
        except Exception:
            s.screenshot("failed-own-desktop")
            raise


def start_and_exit(s, app, cwd, pictures):
    popen = subprocess.Popen(["wine", os.path.join(app, "grinlet.exe")], cwd=cwd,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    proc = harness.Proc(popen, "grinlet.exe")
    s.procs.append(proc)

    def shown():
        no_message_box()
        assert proc.alive(), "grinlet.exe ended (exit code %s)" % popen.returncode
        w = s.window(PALETTE_TITLE)
        return w if w and w["visible"] else None
    harness.wait_for(shown, what="the palette")

    bar = s.toolbar()
    assert bar["count"] == pictures == 34, (bar["count"], pictures)
    assert [b["image"] for b in bar["buttons"]] == list(range(pictures))
    no_message_box()
    s.screenshot("palette")
    choose(s, open_menu(s, *label_end(s)), "Exit")
    assert proc.wait() == 0
    assert not any(w["visible"] for w in harness.probe("window", PALETTE_TITLE))

if __name__ == "__main__":
    harness.main(globals())
