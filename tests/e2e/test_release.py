"""The release zip as a user gets it: what it holds, and the program unpacked from it into
a folder whose path has a space and a non-ASCII letter, started from there under a Wine
prefix of its own with the current directory elsewhere, shown whole and ended by Exit.
And a download folder's leftovers: DLLs named like the ones the program uses, planted
beside it, never run."""
import contextlib
import os
import shutil
import struct
import subprocess
import zipfile
import zlib

import harness
from harness import PALETTE_TITLE, SETTINGS_KEY
from test_menu import choose, label_end, open_menu
from test_keys import ready, type_each, write_set
from test_tray import double_left, icons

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
    for told in (key, "Transparency", "AlwaysOnTop", "Configuration.ini", "Windows protected your PC",
                 "Unblock", '"^"', "shell:startup", "LICENSE.txt", "MIT", "big endian",
                 "Focus assist", "Scroll inactive windows"):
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

# --- planted DLLs ----------------------------------------------------------------------

OBJDUMP = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
# What the program loads at run time, by name: user32's newer calls, the tray's shell,
# COM for the imaging component, which brings windowscodecs.dll, and the accessibility
# library, and the common controls; version.dll, which older builds imported.
RUN_TIME = {"user32.dll", "shell32.dll", "ole32.dll", "windowscodecs.dll", "oleacc.dll",
            "version.dll", "comctl32.dll"}
# Windows takes its known DLLs, and the DLLs they import, from the system folder only.
# Wine models no known DLLs: told to prefer native DLLs, it takes even gdi32.dll from
# beside the program, and its user32.dll imports version.dll, which Windows' does not.
# So these are planted too, but only the others get Wine's native-first override, which
# Windows gives every DLL that is not a known one.
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll",
              "ole32.dll", "oleaut32.dll", "shell32.dll", "version.dll"}


def static_imports(exe):
    out = subprocess.run([OBJDUMP, "-p", exe], check=True, stdout=subprocess.PIPE, text=True).stdout
    return {l.split("DLL Name:")[1].strip().lower() for l in out.splitlines() if "DLL Name:" in l}


def loaded_modules():
    """Full paths of the modules loaded in the palette's process."""
    _, out = harness.wine_cmd(os.path.join(harness.TOOLS, "modules.exe"), PALETTE_TITLE)
    return [line for line in out.splitlines() if line.strip()]


def marks(folder):
    return sorted(n[:-len(".loaded")] for n in os.listdir(folder) if n.endswith(".loaded"))


def png(side=22):
    """A round yellow face on a transparent square, as PNG: a picture only the system's
    imaging component decodes."""
    rows = b""
    for y in range(side):
        row = b"\0"
        for x in range(side):
            inside = (x - side / 2 + 0.5) ** 2 + (y - side / 2 + 0.5) ** 2 < (side / 2 - 1) ** 2
            row += bytes((250, 210, 40, 255)) if inside else bytes(4)
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


@contextlib.contextmanager
def dll_overrides(extra):
    """Wine programs started inside the block load DLLs as the extra overrides say, besides
    the usual ones."""
    saved = os.environ.get("WINEDLLOVERRIDES")
    os.environ["WINEDLLOVERRIDES"] = ";".join(filter(None, [saved, extra]))
    try:
        yield
    finally:
        if saved is None:
            os.environ.pop("WINEDLLOVERRIDES", None)
        else:
            os.environ["WINEDLLOVERRIDES"] = saved


def run_through(s, overrides):
    """Starts the palette with these DLL overrides, sends it to the tray, and returns the
    modules its process then holds; back from the tray, it is ended by Exit."""
    with dll_overrides(overrides):
        proc = s.start(s.exe)

    def shown():
        no_message_box()
        assert proc.alive(), "grinlet.exe ended (exit code %s) before its palette showed" % (
            proc.popen.returncode)
        w = s.window(PALETTE_TITLE)
        return w if w and w["visible"] else None
    harness.wait_for(shown, what="the palette")
    s.close()
    icons(s, 1)
    modules = loaded_modules()
    double_left(s)
    s.wait_window()
    choose(s, open_menu(s, *label_end(s)), "Exit")
    assert proc.wait() == 0
    icons(s, 0)
    return modules


def test_planted_dlls(s):
    standin = os.path.join(harness.TOOLS, "standin.dll")
    assert os.path.exists(standin), "no %s (build the Win32 tests first)" % standin
    # A picture only the imaging component reads, in the first one's place, so that its
    # DLLs load too.
    with open(os.path.join(s.smileys, sorted(s.pictures())[0]), "wb") as f:
        f.write(png())

    # The control: this Wine, with these overrides, does load a planted DLL that a
    # program asks for by name, and the stand-in leaves its mark.
    careless = os.path.join(s.tmp, "careless")
    os.makedirs(careless)
    shutil.copy(os.path.join(harness.TOOLS, "modules.exe"), careless)
    shutil.copy(standin, os.path.join(careless, "version.dll"))
    with dll_overrides("version=n,b"):
        _, out = harness.wine_cmd(os.path.join(careless, "modules.exe"), "--load", "version.dll")
    assert harness.winpath(careless).lower() in out.lower(), out
    assert os.path.exists(os.path.join(careless, "version.dll.loaded"))

    # Every DLL the program imports or loads, planted beside it.
    names = static_imports(s.exe) | RUN_TIME
    for name in names:
        shutil.copy(standin, os.path.join(s.app_dir, name))
    native_first = sorted(n[:-len(".dll")] for n in names - KNOWN_DLLS)
    assert "comctl32" in native_first and "windowscodecs" in native_first, native_first
    try:
        modules = run_through(s, ",".join(native_first) + "=n,b")
    except AssertionError as e:
        raise AssertionError("%s; stand-ins that ran: %s" % (e, marks(s.app_dir)))
    # Wine names a builtin DLL by the path where it found a file of that name, so the
    # known ones show as beside the program while Wine's own code runs: only the others'
    # paths, and the marks, tell.
    folder = harness.winpath(s.app_dir).lower() + "\\"
    beside = [m for m in modules if m.lower().startswith(folder) and
              m.lower()[len(folder):-len(".dll")] in native_first]
    assert not beside, "loaded from beside grinlet.exe: %s" % beside
    assert "windowscodecs.dll" in " ".join(modules).lower(), "the imaging component was not loaded"
    # Loaded late, the common controls are still the manifest's version 6, and the only ones.
    controls = [m.lower() for m in modules if m.lower().endswith("\\comctl32.dll")]
    version_6 = r"c:\windows\winsxs\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."
    assert len(controls) == 1 and controls[0].startswith(version_6), controls
    assert not marks(s.app_dir), "planted DLLs ran their code: %s" % marks(s.app_dir)


# --- Configuration.ini as Notepad's "Unicode" and "Unicode big endian" ---------------------

def test_utf16_configuration_both_byte_orders(s):
    codes = ["\u00e9:)", "\u263a \u20ac", "\U0001F600", ":-D"]
    wrong = []
    for what, encoding, mark in (("FF FE", "utf-16-le", b"\xff\xfe"),
                                 ("FE FF", "utf-16-be", b"\xfe\xff")):
        s.reset_app()
        write_set(s, codes, encoding, bom=mark)
        proc, target, rects = ready(s)
        no_message_box()
        assert len(rects) == len(codes) + 1, (what, len(rects))
        wrong += ["%s: %s" % (what, w) for w in type_each(s, target, rects, list(enumerate(codes)))]
        s.stop_grinlet(proc)
        target.proc.stop()
    assert not wrong, wrong


# --- options that cannot be stored --------------------------------------------------------

def regacl(mode):
    rc, _ = harness.wine_cmd(os.path.join(harness.TOOLS, "regacl.exe"), mode,
                             SETTINGS_KEY.split("\\", 1)[1])
    assert rc == 0, "regacl %s failed" % mode


def test_read_only_options(s):
    """A locked-down account's options key: Wine checks a key's access list as Windows
    does, so the key is made read-only for real and the real program is toggled."""
    s.reg_set("AlwaysOnTop", "True")
    regacl("read-only")
    try:
        proc = s.start_grinlet()
        choose(s, open_menu(s, *label_end(s)), "Always On Top")
        box = s.msgbox()
        key = SETTINGS_KEY.replace("HKCU", "HKEY_CURRENT_USER")
        for told in ("Always On Top", key, "only until Grinlet ends"):
            assert told in box["text"], (told, box["text"])
        assert box["icon"] == "exclamation", box["icon"]
        s.press(box)
        harness.wait_for(lambda: not any(b["found"] for b in harness.probe("msgbox", harness.APP_TITLE)),
                         what="the box to close")
        assert not s.window()["topmost"], "the choice holds for the run"
        # Once a run: the next toggles hold and say nothing. Always On Top last: the
        # palette goes back on top only after that option's save, and a box from either
        # save would have opened before.
        boxes = lambda: [b["text"] for b in harness.probe("msgbox", harness.APP_TITLE) if b["found"]]
        choose(s, open_menu(s, *label_end(s)), "Transparency")
        try:
            menu = open_menu(s, *label_end(s))
        except harness.Timeout:
            raise AssertionError("no menu after the first toggle; boxes: %s" % boxes())
        choose(s, menu, "Always On Top")
        harness.wait_for(lambda: boxes() or s.window()["topmost"], what="the palette back on top")
        assert not boxes(), boxes()
        assert s.window()["topmost"]
        assert s.reg_query("AlwaysOnTop") == "True" and s.reg_query("Transparency") is None
        s.stop_grinlet(proc)
    finally:
        regacl("writable")


if __name__ == "__main__":
    harness.main(globals())
