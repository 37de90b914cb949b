"""What the Wine benchmarks share: the session (through tests/e2e/harness.py), launching
a program from its own folder, reading the screen with XGetImage, and the CPU time and
peak memory of a process from /proc."""
import collections
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402

PALETTE_TITLE = harness.PALETTE_TITLE
APP_TITLE = harness.APP_TITLE
EMPTY_TITLE = "Grinlet Bench Empty"
CLOCK_TICK = os.sysconf("SC_CLK_TCK")


def _find_bench_tools():
    """BENCH_TOOLS, or the newest bench-tools folder of the build directories."""
    if os.environ.get("BENCH_TOOLS"):
        return os.environ["BENCH_TOOLS"]
    build = os.path.join(ROOT, "build")
    found = [os.path.join(build, d, "bench-tools") for d in os.listdir(build)] if os.path.isdir(build) else []
    found = [d for d in found if os.path.exists(os.path.join(d, "tbprobe.exe"))]
    if not found:
        raise SystemExit("no build/*/bench-tools/tbprobe.exe: run scripts/build first")
    return max(found, key=lambda d: os.path.getmtime(os.path.join(d, "tbprobe.exe")))


BENCH_TOOLS = _find_bench_tools()


def session():
    """The caller's Wine desktop, or a private one (stopped at exit); no crash dialogs,
    and the palette's settings at their defaults."""
    harness.ensure_session()
    harness.wine_cmd("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
                     "REG_DWORD", "/d", "0", "/f")
    harness.wine_cmd("reg", "delete", harness.VENDOR_KEY, "/f")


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

    def grab(self, rect):
        """Pixels of [l, t, r, b), row by row, as one list of ints (0x..RRGGBB)."""
        l, t, r, b = rect
        w, h = r - l, b - t
        zpixmap, all_planes = 2, 0xFFFFFFFF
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
    _, out = harness.wine_cmd(os.path.join(BENCH_TOOLS, "tbprobe.exe"), title, timeout=60)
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

    def check(self, screen):
        for rect, before in zip(self.rects, self.before):
            now = screen.grab(rect)
            if ink(now, before) < (self.MIN_INK if self.pictures else 1):
                return False
            if self.pictures:
                if ink(now, now[0]) < self.MIN_INK:
                    return False
            else:
                colour, share = dominant(now)
                if share < 0.99 or dominant(before)[0] == colour:
                    return False
        return True


def _sub(pixels, width, rect):
    l, t, r, b = rect
    return [p for y in range(t, b) for p in pixels[y * width + l:y * width + r]]


# --- processes -----------------------------------------------------------------------

def cpu_seconds(pid):
    """utime + stime of the process (all its threads), in seconds; None once gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICK


def peak_kib(pid):
    """VmHWM: the most resident memory the process had."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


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
        return self.popen.pid

    def alive(self):
        return self.popen is not None and self.popen.poll() is None

    def stop(self, timeout=20):
        """Ends it by its PID and waits until its window has gone."""
        if self.alive():
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait(10)
        end = time.monotonic() + timeout
        while x_windows(self.title, visible=False) and time.monotonic() < end:
            time.sleep(0.05)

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
    for box in harness.probe("msgbox", APP_TITLE):
        if box.get("found") and box.get("buttons"):
            texts.append(box.get("text", ""))
            r = box["buttons"][0]["rect"]
            harness.xdotool("mousemove", (r[0] + r[2]) // 2, (r[1] + r[3]) // 2, "click", 1)
    return " | ".join(texts) or None


def median(values):
    s = sorted(values)
    n = len(s)
    return (s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2) if s else None
