"""End-to-end harness: runs grinlet.exe under Wine and looks at it from outside.

A scenario file defines functions named test_*(s) that take a Scenario and use plain
asserts, and ends with `harness.main(globals())`. Each function gets fresh state: the
program's settings deleted from the registry and its own copy of dist/grinlet, so it
may break the smiley set. See README.md for the API and how to run a file by hand.
"""
import atexit
import collections
import ctypes
import contextlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "resources"))
import gif  # noqa: E402,F401  the one GIF writer, for the scenarios as harness.gif
DIST = os.environ.get("DIST", os.path.join(ROOT, "dist", "grinlet"))
ARTIFACTS = os.environ.get("ARTIFACTS", os.path.join(ROOT, "build", "e2e-artifacts"))

PALETTE_TITLE = " Grinlet (Yahoo Messenger 7)"
APP_TITLE = "Grinlet"
SETTINGS_KEY = r"HKCU\Software\Quorvane\Grinlet 2.0"
VENDOR_KEY = r"HKCU\Software\Quorvane"
TARGET_TITLE = "Grinlet Target"
DESKTOP_TITLE = "shell - Wine desktop"
# The credit button's line as the palette shows it (tooltip, label, about box), and as a
# click types it: its parentheses only group, and Enter sends it.
CREDIT_LINE = "Grinlet 2.0 designed by Quorvane (grinlet@quorvane.example)"
CREDIT_TYPED = "Grinlet 2.0 designed by Quorvane grinlet@quorvane.example\n"
DPI_KEY = r"HKCU\Control Panel\Desktop"  # LogPixels there: the resolution of new processes

# Waits poll; these are upper bounds for a slow two-core machine, not expected times.
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "10"))
# The palette's timer that records the foreground window as where smileys go, every
# 500 ms (its id on the palette window).
TRACKING_TIMER = 1


def _newest_tools(env, folder, exe):
    """$env, or the newest <folder> holding <exe> among the build directories under build/
    (None when there is none)."""
    if os.environ.get(env):
        return os.environ[env]
    build = os.path.join(ROOT, "build")
    found = [os.path.join(build, d, folder) for d in os.listdir(build)] if os.path.isdir(build) else []
    found = [d for d in found if os.path.exists(os.path.join(d, exe))]
    return max(found, key=lambda d: os.path.getmtime(os.path.join(d, exe))) if found else None


def _find_tools():
    """TOOLS, or the newest e2e-tools folder of the build directories under build/."""
    return _newest_tools("TOOLS", "e2e-tools", "probe.exe") or os.path.join(ROOT, "build", "win32", "e2e-tools")


TOOLS = _find_tools()


def winpath(path):
    """The path as a Wine program sees it (Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Timeout(AssertionError):
    pass


def wait_for(fn, timeout=TIMEOUT, what="condition", interval=0.1):
    """Polls fn() until it returns something truthy and returns that."""
    end = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class known_fault:
    """Runs the one step that fails because of a fault of the program not fixed yet. Only
    that failure (an exception of type `expect`) is reported and passes; anything else
    fails as usual, and so does the step's success: the fault is gone, make it plain."""

    def __init__(self, what, expect=AssertionError):
        self.what, self.expect = what, expect

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is None:
            raise AssertionError("known fault no longer seen: %s" % self.what)
        if issubclass(kind, self.expect):
            print("  known fault: %s (%s)" % (self.what, value), flush=True)
            return True
        return False


# --- the Wine session ------------------------------------------------------------------

def _desktop_up():
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        return False
    r = subprocess.run(["xdotool", "search", "--name", "^%s$" % DESKTOP_TITLE],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


def ensure_session():
    """Uses the caller's Wine desktop (scripts/test starts one), or starts a private
    one with scripts/wine-env.sh and stops it at exit."""
    os.environ.setdefault("WINEDEBUG", "-all")
    if _desktop_up():
        return
    os.environ.setdefault("WINEPREFIX", os.path.join(ROOT, "build", "wineprefix-e2e"))
    os.environ.pop("DISPLAY", None)
    script = ('. "%s/scripts/wine-env.sh"; wine_up; echo "DISPLAY=$DISPLAY"; echo "XVFB=$XVFB_PID"'
              % ROOT)
    out = subprocess.run(["bash", "-c", script], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, text=True).stdout
    got = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    os.environ["DISPLAY"] = got.get("DISPLAY", "")
    xvfb = got.get("XVFB", "")

    def down():
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        if xvfb:
            try:
                os.kill(int(xvfb), signal.SIGTERM)
            except (OSError, ValueError):
                pass
    atexit.register(down)
    if not _desktop_up():
        raise RuntimeError("could not start a Wine desktop (DISPLAY=%s)" % os.environ["DISPLAY"])


@contextlib.contextmanager
def private_session(prefix):
    """Inside the block, Wine programs run under a prefix of their own (made with wineboot
    if it is new) in a desktop on a private Xvfb, as on a machine that never ran Wine
    before; afterwards both are ended and the caller's session is back."""
    names = ("WINEPREFIX", "DISPLAY", "GRINLET_DISPLAY")
    saved = {k: os.environ.get(k) for k in names}
    env = {k: v for k, v in os.environ.items() if k not in names}
    env["WINEPREFIX"] = prefix
    script = ('. "%s/scripts/wine-env.sh"; wine_up; echo "DISPLAY=$DISPLAY"; echo "XVFB=$XVFB_PID"'
              % ROOT)
    out = subprocess.run(["bash", "-c", script], env=env, stdout=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True).stdout
    got = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    os.environ.pop("GRINLET_DISPLAY", None)
    os.environ["WINEPREFIX"], os.environ["DISPLAY"] = prefix, got.get("DISPLAY", "")
    try:
        if not _desktop_up():
            raise RuntimeError("could not start a Wine desktop for %s" % prefix)
        wine_cmd("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
                 "REG_DWORD", "/d", "0", "/f")
        yield
    finally:
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)
        if got.get("XVFB"):
            try:
                os.kill(int(got["XVFB"]), signal.SIGTERM)
            except (OSError, ValueError):
                pass
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v


def wine_cmd(*args, timeout=30):
    """Runs a Wine console program to the end; returns (rc, stdout without CRs)."""
    r = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=timeout)
    return r.returncode, r.stdout.decode("utf-8", "replace").replace("\r", "")


def probe(*args):
    """Runs probe.exe and returns its JSON lines as a list of dicts."""
    _, out = wine_cmd(os.path.join(TOOLS, "probe.exe"), *[str(a) for a in args])
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- processes -------------------------------------------------------------------------

def process_status(pid):
    """{"VmHWM": KiB, "VmRSS": KiB, ...} from /proc, or {} once the process has ended."""
    try:
        with open("/proc/%d/status" % pid) as f:
            return {k: int(v.split()[0]) for k, v in
                    (line.split(":", 1) for line in f) if v.strip().endswith("kB")}
    except (OSError, ValueError):
        return {}


def cpu_seconds(pid):
    """utime + stime of the process (all its threads), in seconds; None once gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Proc:
    """A Wine program that a scenario started. `wine` execs the program itself, so the
    PID is the program's."""

    def __init__(self, popen, name):
        self.popen, self.name = popen, name

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def wait(self, timeout=TIMEOUT):
        """Waits for the end and returns the exit code."""
        wait_for(lambda: not self.alive(), timeout, "%s to end" % self.name)
        return self.popen.returncode

    def memory(self):
        """{"VmHWM": MB, "VmRSS": MB, ...} of the running process (Linux counts Wine's own
        mappings too), or {} once it has ended."""
        return {k: kib / 1024.0 for k, kib in process_status(self.pid).items()}

    def stop(self):
        if not self.alive():
            return
        self.popen.send_signal(signal.SIGTERM)
        try:
            self.popen.wait(5)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.popen.wait(5)


class Target:
    """target.exe: a window that logs every character it receives."""

    def __init__(self, scenario, proc, title, log):
        self.scenario, self.proc, self.title, self.log = scenario, proc, title, log

    def text(self):
        """Everything typed so far (Enter as "\\n")."""
        try:
            with open(self.log, "rb") as f:
                return f.read().decode("utf-8", "surrogatepass")
        except FileNotFoundError:
            return ""

    def wait_text(self, expected, timeout=TIMEOUT):
        """Waits until the log holds exactly `expected`, and returns it."""
        try:
            wait_for(lambda: self.text() == expected, timeout, "target text %r" % expected)
            return expected
        except Timeout:
            raise AssertionError("target received %r, expected %r" % (self.text(), expected))

    def times(self):
        """[(microseconds, UTF-16 unit), ...] from <log>.times."""
        try:
            with open(self.log + ".times") as f:
                return [(int(a), int(b, 16)) for a, b in (line.split() for line in f)]
        except FileNotFoundError:
            return []

    def activations(self):
        """[True, False, ...]: each WM_ACTIVATE of the window, activated or not."""
        try:
            with open(self.log + ".active") as f:
                return [line.strip() == "1" for line in f]
        except FileNotFoundError:
            return []

    def activate(self):
        """Makes the target the foreground window (xdotool cannot, under Wine)."""
        self.scenario.activate(self.title)

    def keys(self):
        """[(down, vk, mods), ...]: each key message of its edit control, with the
        modifiers ("SCAW" letters, "" for none) the target's thread saw down meanwhile."""
        try:
            with open(self.log + ".keys") as f:
                return [(a == "down", int(b, 16), "" if c == "-" else c)
                        for a, b, c in (line.split() for line in f)]
        except FileNotFoundError:
            return []


class KeyLog:
    """keylog.exe: every key event that enters the input stream, whichever window it goes to."""

    def __init__(self, proc, log):
        self.proc, self.log = proc, log

    def events(self):
        """[(down, vk, injected), ...] so far."""
        try:
            with open(self.log) as f:
                return [(a == "down", int(b, 16), c == "1") for a, b, c in (line.split() for line in f)]
        except FileNotFoundError:
            return []

    def injected(self, since=0):
        """The events a program typed (not the user), from index since on."""
        return [e for e in self.events()[since:] if e[2]]


# --- a scenario ------------------------------------------------------------------------

class Scenario:
    def __init__(self, name):
        self.name = name
        self.tmp = tempfile.mkdtemp(prefix="grinlet-e2e-%s-" % name)
        self.app_dir = os.path.join(self.tmp, "grinlet")
        self.smileys = os.path.join(self.app_dir, "Smileys")
        self.exe = os.path.join(self.app_dir, "grinlet.exe")
        self.procs = []
        stale = os.path.join(ARTIFACTS, name + "-failed.png")
        if os.path.exists(stale):
            os.remove(stale)
        assert os.path.exists(os.path.join(TOOLS, "probe.exe")), "no %s/probe.exe" % TOOLS
        if os.path.exists(os.path.join(DIST, "grinlet.exe")):
            self.reset_app()
        self._end_leftovers()
        self.reg_delete(VENDOR_KEY)
        # A resolution left by an aborted high-dpi run: the scenarios are written for 96.
        wine_cmd("reg", "delete", DPI_KEY, "/v", "LogPixels", "/f")
        # The pointer where the last scenario left it, over the place where the palette
        # opens, would start it hovered: parked in the desktop's top-right corner.
        xdotool("mousemove", 1015, 8)

    def reset_app(self):
        """A fresh copy of dist/grinlet in app_dir (the smiley set as shipped)."""
        shutil.rmtree(self.app_dir, ignore_errors=True)
        if os.path.exists(os.path.join(DIST, "grinlet.exe")):
            shutil.copytree(DIST, self.app_dir)

    def pictures(self):
        """Names of the files in app_dir/Smileys that count as smiley pictures."""
        return [n for n in os.listdir(self.smileys) if n[-4:].lower() == ".gif"]

    # programs
    def start(self, exe, *args, name=None):
        p = subprocess.Popen(["wine", exe, *args], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc = Proc(p, name or os.path.basename(exe))
        self.procs.append(proc)
        return proc

    def start_grinlet(self, wait=True):
        """Starts this scenario's grinlet.exe; with wait, until the palette is visible."""
        assert os.path.exists(self.exe), "no grinlet.exe in %s (build it first)" % DIST
        proc = self.start(self.exe)
        if wait:
            def shown():
                w = self.window(PALETTE_TITLE)
                if w and w["visible"]:
                    return w
                assert proc.alive(), "grinlet.exe ended (exit code %s) before its palette showed" % (
                    proc.popen.returncode)
            wait_for(shown, what="the palette")
        return proc

    def stop_grinlet(self, proc):
        """Ends a grinlet.exe started here (by its PID) and waits until the palette is gone."""
        proc.stop()
        self.wait_no_window(PALETTE_TITLE)

    def start_target(self, title=TARGET_TITLE, rect=None):
        """Starts target.exe (at rect [l, t, r, b] if given), waits for its window and
        makes it the foreground window."""
        log = os.path.join(self.tmp, "target-%d.log" % len(self.procs))
        place = []
        if rect:
            place = [str(v) for v in (rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1])]
        proc = self.start(os.path.join(TOOLS, "target.exe"), winpath(log), title, *place,
                          name="target")
        self.wait_window(title)
        target = Target(self, proc, title, log)
        target.activate()
        return target

    def start_keylog(self):
        """Starts keylog.exe and waits until its hook is in place."""
        log = os.path.join(self.tmp, "keylog-%d.log" % len(self.procs))
        proc = self.start(os.path.join(TOOLS, "keylog.exe"), winpath(log), name="keylog")
        self.wait_window("Grinlet Key Log", visible=False)
        return KeyLog(proc, log)

    # looking
    def window(self, title=PALETTE_TITLE, cls=None):
        """The probe's view of a top-level window with that exact title, or None.
        Keys: hwnd title class pid tid style exstyle owner owner_visible visible iconic
        enabled foreground rect [l,t,r,b] client [w,h] client_origin [x,y] topmost
        layered alpha lwa_flags."""
        found = probe("window", title, *([cls] if cls else []))
        visible = [w for w in found if w.get("visible")]
        return (visible or found or [None])[0]

    def wait_window(self, title=PALETTE_TITLE, cls=None, timeout=TIMEOUT, visible=True):
        def check():
            w = self.window(title, cls)
            return w if w and (w["visible"] or not visible) else None
        return wait_for(check, timeout, "window %r" % title)

    def wait_no_window(self, title=PALETTE_TITLE, timeout=TIMEOUT):
        """Waits until no visible window has that title."""
        wait_for(lambda: not any(w["visible"] for w in probe("window", title)), timeout,
                 "window %r to go" % title)

    def children(self, title=PALETTE_TITLE, cls=None):
        """Every descendant: hwnd parent class text id style visible rect."""
        return probe("children", title, *([cls] if cls else []))

    def toolbar(self, title=PALETTE_TITLE):
        """count, button_size [w,h], rect, buttons [{index id image state rect}] (screen)."""
        return probe("toolbar", title)[0]

    def msgbox(self, caption=APP_TITLE, timeout=TIMEOUT):
        """Waits for a message box with that caption: the window keys plus caption,
        text, icon ("exclamation", "hand", "question", "asterisk", "none"), buttons
        [{text id rect}]."""
        return wait_for(lambda: next((b for b in probe("msgbox", caption) if b["found"]), None),
                        timeout, "message box %r" % caption)

    def at(self, x, y):
        """The top-level window (window keys) that shows at a screen point."""
        found = probe("at", x, y)
        return found[0] if found and found[0]["found"] else None

    def foreground(self):
        found = probe("foreground")
        return found[0] if found and found[0]["found"] else None

    def menu(self, timeout=TIMEOUT):
        """Waits for an open popup menu; returns hwnd, rect (and count -1: Wine lets no
        other process read the items, so find them by place, or with ink())."""
        return wait_for(lambda: next((m for m in probe("menu") if m["found"]), None), timeout,
                        "a popup menu")

    def wait_no_menu(self, timeout=TIMEOUT):
        wait_for(lambda: not any(m["found"] for m in probe("menu")), timeout, "the menu to close")

    def ink(self, rect):
        """How many screen pixels in rect differ from the one at its top-left corner."""
        return probe("ink", *rect)[0]["ink"]

    def taskbar_buttons(self):
        """Rects of the visible window buttons on Wine's taskbar (the Start button left out)."""
        return [c["rect"] for c in probe("children", "", "Shell_TrayWnd")
                if c["class"] == "Button" and c["visible"] and c["rect"][0] > 0]

    def tray(self):
        """count and centres [[x,y]...] of the tray icons, right to left."""
        return probe("tray")[0]

    def workarea(self):
        """work [l,t,r,b], screen [w,h] and dpi [x,y], as a program started now sees them."""
        return probe("workarea")[0]

    # the palette's tracking tick
    def ticks(self, n=2, timeout=TIMEOUT):
        """Waits until the palette has taken n more ticks of its tracking timer off its
        queue (seen by a hook in its thread): when the k-th is taken, the one before has
        run. For "nothing changes as the palette looks again", without a clock."""
        r = probe("ticks", TRACKING_TIMER, n, int(timeout * 1000), PALETTE_TITLE)
        assert r and r[0].get("ok"), "the palette's tracking timer ticked %s of %d times in %.0f s" % (
            r[0].get("ticks") if r else "none", n, timeout)

    def wait_recorded(self, title=TARGET_TITLE, timeout=TIMEOUT):
        """Waits until the palette has recorded the window with that title as where the
        next smiley goes: it is in front, and a whole tick of the palette's tracking timer
        has run since (the second tick taken proves the first has run)."""
        wait_for(lambda: (self.foreground() or {}).get("title") == title, timeout,
                 "%r in front" % title)
        self.ticks(2, timeout)

    # acting
    def activate(self, title):
        r = probe("activate", title)
        assert r and r[0].get("ok"), "could not make %r the foreground window" % title

    def close(self, title=PALETTE_TITLE):
        """Posts WM_CLOSE, as the close box does."""
        probe("close", title)

    def move(self, x, y):
        """Moves the mouse to screen coordinates (the desktop fills the X screen)."""
        xdotool("mousemove", x, y)

    def click(self, x, y, button=1, repeat=1):
        xdotool("mousemove", x, y)
        xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def click_client(self, window, x, y, button=1):
        """Clicks at client coordinates (pixels) of a window from window()."""
        ox, oy = window["client_origin"]
        self.click(ox + x, oy + y, button)

    def click_rect(self, rect, button=1):
        self.click((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2, button)

    def press(self, box, text="OK"):
        """Clicks the button with that text on a message box from msgbox()."""
        for b in box["buttons"]:
            if b["text"].replace("&", "") == text:
                self.click_rect(b["rect"])
                return
        raise AssertionError("no button %r on %r" % (text, box["buttons"]))

    def key(self, *keys):
        """xdotool key names; they go to the X window that has the focus."""
        xdotool("key", *keys)

    def keydown(self, *keys):
        """Holds keys down (xdotool key names) until keyup."""
        xdotool("keydown", *keys)

    def keyup(self, *keys):
        xdotool("keyup", *keys)

    def held(self):
        """Which modifiers the system has down: shift lshift rshift ctrl lctrl rctrl alt
        lalt ralt lwin rwin."""
        return probe("keys")[0]

    def minimize(self, title):
        r = probe("minimize", title)
        assert r and r[0].get("ok"), "could not minimize %r" % title

    def taskkill(self, pid, force=False):
        """Wine's taskkill for a Windows process id (a window's "pid"): without force,
        WM_CLOSE to each of the process's top-level windows."""
        return wine_cmd("taskkill", "/PID", str(pid), *(["/F"] if force else []))

    # registry
    def reg_query(self, value, key=SETTINGS_KEY):
        """The value's data as text, or None when it is missing."""
        rc, out = wine_cmd("reg", "query", key, "/v", value)
        if rc != 0:
            return None
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == value and parts[1].startswith("REG_"):
                return parts[2] if len(parts) > 2 else ""
        return None

    def reg_type(self, value, key=SETTINGS_KEY):
        rc, out = wine_cmd("reg", "query", key, "/v", value)
        for line in out.splitlines() if rc == 0 else []:
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == value:
                return parts[1]
        return None

    def reg_exists(self, key=VENDOR_KEY):
        return wine_cmd("reg", "query", key)[0] == 0

    def reg_set(self, value, data, key=SETTINGS_KEY):
        rc, _ = wine_cmd("reg", "add", key, "/v", value, "/t", "REG_SZ", "/d", data, "/f")
        assert rc == 0, "reg add %s %s failed" % (key, value)

    def reg_delete(self, key=VENDOR_KEY):
        wine_cmd("reg", "delete", key, "/f")

    def reg_raw(self, value, kind, data=b"", key=SETTINGS_KEY):
        """Stores the bytes as they are under a type number (REG_SZ 1, REG_EXPAND_SZ 2,
        REG_BINARY 3, REG_DWORD 4, REG_MULTI_SZ 7, REG_QWORD 11, ...), as `reg add` cannot."""
        assert key.startswith("HKCU\\"), key
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as f:
            f.write(data)
        try:
            rc, _ = wine_cmd(os.path.join(TOOLS, "regraw.exe"), "set", key[5:], value, str(kind),
                             "@" + winpath(f.name))
        finally:
            os.remove(f.name)
        assert rc == 0, "regraw set %s %s failed" % (key, value)

    def reg_values(self, key=SETTINGS_KEY):
        """{value: (type number, bytes)} of the key, or None when it is missing."""
        assert key.startswith("HKCU\\"), key
        rc, out = wine_cmd(os.path.join(TOOLS, "regraw.exe"), "dump", key[5:])
        if rc != 0:
            return None
        values = [json.loads(line) for line in out.splitlines() if line.strip()]
        return {v["name"]: (v["type"], bytes.fromhex(v["hex"])) for v in values}

    def reg_listing(self, key=VENDOR_KEY):
        """Every value under the key and its subkeys as `reg query /s` prints them, or None."""
        rc, out = wine_cmd("reg", "query", key, "/s")
        return [line.rstrip() for line in out.splitlines() if line.strip()] if rc == 0 else None

    # evidence
    def screenshot(self, label=None):
        """Saves the whole screen to ARTIFACTS/<scenario>[-label].png and returns the path."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, self.name + ("-" + label if label else "") + ".png")
        subprocess.run(["import", "-window", "root", path], stderr=subprocess.DEVNULL)
        return path

    # cleanup
    def _end_leftovers(self):
        # Programs of an earlier, aborted run in this desktop: an old palette would turn
        # every start into a second instance, an old target would take the keys.
        for title, cls in ((PALETTE_TITLE, None), ("*", "GrinletTarget")):
            args = [title] + ([cls] if cls else [])
            for _ in range(20):
                if not probe("terminate", *args)[0].get("ok"):
                    break

    def cleanup(self):
        for proc in reversed(self.procs):
            proc.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)


# --- benchmarks: the same programs, timed (bench/) -------------------------------------------

EMPTY_TITLE = "Grinlet Bench Empty"


def bench_tools():
    """BENCH_TOOLS, or the newest bench-tools folder of the build directories."""
    found = _newest_tools("BENCH_TOOLS", "bench-tools", "tbprobe.exe")
    if not found:
        raise SystemExit("no build/*/bench-tools/tbprobe.exe: run scripts/build first")
    return found


def bench_session():
    """The caller's Wine desktop, or a private one (stopped at exit); no crash dialogs,
    and the palette's settings at their defaults."""
    ensure_session()
    wine_cmd("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
             "REG_DWORD", "/d", "0", "/f")
    wine_cmd("reg", "delete", VENDOR_KEY, "/f")


def machine():
    """date, nproc, Wine version and load, for the head of a result."""
    wine = subprocess.run(["wine", "--version"], stdout=subprocess.PIPE, text=True).stdout.strip()
    load = os.getloadavg()
    return "%s, nproc %d, %s, load average %.2f at the start" % (
        time.strftime("%Y-%m-%d"), os.cpu_count(), wine, load[0])


# --- X: windows and pixels -----------------------------------------------------------

def x_windows(title, visible=True):
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", "^%s$" % _regex(title)]
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [int(w) for w in r.stdout.split()]


def _regex(text):
    return "".join("\\" + c if c in "\\.^$|?*+()[]{}" else c for c in text)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Reads rectangles of the X screen (what Xvfb shows: the Wine desktop fills it)."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        v, c_int, c_uint, c_ulong = ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong
        self.x11.XOpenDisplay.restype = v
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = c_ulong
        self.x11.XDefaultRootWindow.argtypes = [v]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [v, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
        self.x11.XGetSubImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetSubImage.argtypes = [v, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int,
                                          ctypes.POINTER(_XImage), c_int, c_int]
        self.dpy = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        assert self.dpy, "cannot open the display %s" % os.environ.get("DISPLAY")
        self.root = self.x11.XDefaultRootWindow(self.dpy)
        self.images = {}
        self.size = tuple(probe("workarea")[0]["screen"])

    def whole(self):
        """The whole screen, as grab() gives a rectangle."""
        return self.grab((0, 0) + self.size)

    def grab(self, rect):
        """Pixels of [l, t, r, b), row by row, as one list of ints (0x..RRGGBB)."""
        l, t, r, b = rect
        w, h = r - l, b - t
        # The 24 colour planes only: Wine leaves 0 or 255 in the pad byte of its windows'
        # pixels, varying from paint to paint, and unmasked it reads as a change.
        zpixmap, all_planes = 2, 0x00FFFFFF
        img = self.images.get((w, h))
        if img is None:
            # One image per size, refilled with XGetSubImage: no allocation per grab.
            img = self.x11.XGetImage(self.dpy, self.root, l, t, w, h, all_planes, zpixmap)
            assert img and img.contents.bits_per_pixel == 32, "expected a 32-bit screen"
            assert img.contents.bytes_per_line == 4 * w
            self.images[(w, h)] = img
        else:
            self.x11.XGetSubImage(self.dpy, self.root, l, t, w, h, all_planes, zpixmap, img, 0, 0)
        im = img.contents
        return list(memoryview(ctypes.string_at(im.data, 4 * w * h)).cast("I"))


def ink(pixels, background):
    """How many pixels differ from `background` (a colour, or pixels of the same rect)."""
    if isinstance(background, int):
        return sum(p != background for p in pixels)
    return sum(p != q for p, q in zip(pixels, background))


def dominant(pixels):
    colour, n = collections.Counter(pixels).most_common(1)[0]
    return colour, n / len(pixels)


# --- the probe -------------------------------------------------------------------------

def tbprobe(title):
    """tbprobe.exe's view of the window: found visible count toolbar shown last_row."""
    _, out = wine_cmd(os.path.join(bench_tools(), "tbprobe.exe"), title, timeout=60)
    lines = [line for line in out.splitlines() if line.strip()]
    return json.loads(lines[0]) if lines else {"found": False}


class Painted:
    """The "painted" test of one window, learned once from tbprobe: with pictures, every
    button of the lowest wholly shown toolbar row holds a picture (at least MIN_INK
    pixels differ both from the button's corner, its face, and from what the screen
    showed there before the launch); without, the area is one colour (99 %) that was not
    there before."""
    MIN_INK = 60

    def __init__(self, info, pictures):
        self.pictures = pictures
        self.rects = info["last_row"] if pictures else [info["shown"]]
        self.count = info["count"]
        self.before = None

    def set_before(self, screen_pixels, screen_width):
        """What the screen showed before the launch (one grab of the whole screen)."""
        self.before = [_sub(screen_pixels, screen_width, r) for r in self.rects]
        self.before_colour = [dominant(b)[0] for b in self.before]

    def check(self, screen):
        for rect, before, before_colour in zip(self.rects, self.before, self.before_colour):
            now = screen.grab(rect)
            if self.pictures:
                if ink(now, before) < self.MIN_INK or ink(now, now[0]) < self.MIN_INK:
                    return False
            else:
                # One colour counted at C speed, not all of them: a poll costs what a
                # picture row's does, and the baselines' paint is seen as promptly.
                colour = now[len(now) // 2]
                if now.count(colour) < 0.99 * len(now) or colour == before_colour:
                    return False
        return True


def _sub(pixels, width, rect):
    l, t, r, b = rect
    return [p for y in range(t, b) for p in pixels[y * width + l:y * width + r]]


# --- programs launched from a folder of their own -------------------------------------------

def peak_kib(pid):
    """VmHWM: the most resident memory the process had, or None once it has ended."""
    return process_status(pid).get("VmHWM")


class App:
    """A program copied into a folder of its own (with a Smileys folder if given),
    launched with `wine` as grinlet.exe is: the PID is the program's own."""

    def __init__(self, label, exe, title, smileys=None, args=()):
        self.label, self.title, self.args = label, title, list(args)
        self.dir = tempfile.mkdtemp(prefix="grinlet-bench-")
        self.exe = os.path.join(self.dir, os.path.basename(exe))
        shutil.copy2(exe, self.exe)
        if smileys is not None:
            # Hard links: the same files, copied in no time.
            shutil.copytree(smileys, os.path.join(self.dir, "Smileys"), copy_function=_link_or_copy)
        self.popen = None

    def launch(self):
        self.popen = subprocess.Popen(["wine", self.exe, *self.args], cwd=self.dir,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.proc = Proc(self.popen, self.label)
        return self.popen.pid

    def alive(self):
        return self.popen is not None and self.proc.alive()

    def stop(self, timeout=20, screen=None, clean=None):
        """Ends it by its PID and waits until its window has gone; given the screen and
        what it showed before any launch (clean, a grab of all of it), also until the
        desktop has painted over where the window was, so that the next launch starts from
        the same screen."""
        place = None
        if screen is not None and clean is not None and self.alive():
            w = next((w for w in probe("window", self.title) if w.get("visible")), None)
            place = w and [max(0, w["rect"][0]), max(0, w["rect"][1]),
                           min(screen.size[0], w["rect"][2]), min(screen.size[1], w["rect"][3])]
        if self.popen is not None:
            self.proc.stop()
        end = time.monotonic() + timeout
        while x_windows(self.title, visible=False) and time.monotonic() < end:
            time.sleep(0.05)
        if place:
            want = _sub(clean, screen.size[0], place)
            wait_for(lambda: screen.grab(place) == want, timeout, "the desktop repainted where %s was"
                     % self.title, 0.02)

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def _link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def dismiss_boxes():
    """Presses the first button of any message box of the program; returns its text."""
    if not x_windows(APP_TITLE):
        return None
    texts = []
    for box in probe("msgbox", APP_TITLE):
        if box.get("found") and box.get("buttons"):
            texts.append(box.get("text", ""))
            r = box["buttons"][0]["rect"]
            xdotool("mousemove", (r[0] + r[2]) // 2, (r[1] + r[3]) // 2, "click", 1)
    return " | ".join(texts) or None


def median(values):
    s = sorted(values)
    n = len(s)
    return (s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2) if s else None


def main(namespace):
    """Runs the test_* functions of a scenario file (or those named on the command
    line), each in a fresh Scenario; exits 1 if any failed."""
    ensure_session()
    # A crash then ends the program at once instead of waiting behind Wine's crash dialog.
    wine_cmd("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD",
             "/d", "0", "/f")
    names = sys.argv[1:] or sorted(n for n in namespace if n.startswith("test_"))
    failed = []
    for name in names:
        fn = namespace[name]
        start = time.monotonic()
        s = None
        try:
            s = Scenario(name[len("test_"):])
            fn(s)
            print("PASS %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
        except Exception:
            failed.append(name)
            print("FAIL %s (%.1f s)" % (name, time.monotonic() - start), flush=True)
            traceback.print_exc(file=sys.stdout)
            if s:
                print("  screenshot: %s" % s.screenshot("failed"), flush=True)
        finally:
            if s:
                s.cleanup()
    print("%d passed, %d failed" % (len(names) - len(failed), len(failed)))
    sys.exit(1 if failed else 0)


def listen_winevents(act, title=PALETTE_TITLE, most_ms=20000):
    """Runs act() while probe.exe listens, out of context as a screen reader does, to the
    events of the window's toolbar; returns what it heard, each event with what it read
    of the event's child at once ({"event", "id", "name", "state", "location", ...})."""
    p = subprocess.Popen(["wine", os.path.join(TOOLS, "probe.exe"), "winevents", str(most_ms), title],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        first = json.loads(p.stdout.readline().decode("utf-8", "replace") or "{}")
        if not first.get("ready"):
            raise AssertionError("the probe could not listen: %r" % first)
        act()
        out = p.stdout.read().decode("utf-8", "replace").replace("\r", "")
        p.wait(timeout=most_ms / 1000 + TIMEOUT)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    return [json.loads(line) for line in out.splitlines() if line.strip()]
