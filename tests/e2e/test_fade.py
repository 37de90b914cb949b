"""Translucency of the palette: the idle fade with the credit line in the label, the wake
on a mouse move, the short countdown after a smiley click, and no fade with the option
stored off. Xvfb has no compositor, so the alpha is read from the window (and from the
X property Wine sets), not from the screen."""
import subprocess
import time

import harness
from harness import wait_for

OPAQUE, TRANSLUCENT = 255, 100
from harness import CREDIT_LINE
IDLE_LABEL = "right-click here for more options"
PARK = (900, 150)  # clear of the palette and of the target's default place


def label(s):
    return next(c["text"] for c in s.children() if c["class"] == "GrinletLabel")


def bare_points(w):
    """Two points of the palette's bare client area, between the toolbar and the label."""
    ox, oy = w["client_origin"]
    return (ox + 100, oy + 180), (ox + 140, oy + 190)


def x_opacity():
    """_NET_WM_WINDOW_OPACITY of the palette's X window, or None."""
    ids = subprocess.run(["xdotool", "search", "--name", r"Grinlet \(Yahoo"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout.split()
    for xid in ids:
        out = subprocess.run(["xprop", "-id", xid, "_NET_WM_WINDOW_OPACITY"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
        if "=" in out:
            return int(out.split("=")[1])
    return None


def alpha_stays(s, seconds, alpha=OPAQUE):
    """Polls the palette's alpha for that long; returns the first other value seen, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        a = s.window()["alpha"]
        if a != alpha:
            return a
        time.sleep(0.2)
    return None


def wait_alpha(s, alpha, timeout, what):
    return wait_for(lambda: s.window()["alpha"] == alpha, timeout, what)


def test_fade(s):
    s.move(*PARK)
    s.start_grinlet()
    started = time.monotonic()
    # Loose bounds around the 5 s countdown: opaque well into it, faded soon after.
    assert alpha_stays(s, 3) is None, "faded before 3 s"
    wait_alpha(s, TRANSLUCENT, 7 - (time.monotonic() - started), "the fade by 7 s")
    w = s.window()
    assert w["lwa_flags"] == 2, w  # LWA_ALPHA
    assert x_opacity() == TRANSLUCENT * 0x01010101, x_opacity()
    assert label(s) == CREDIT_LINE[:50], label(s)
    s.screenshot("faded")

    # A move over the bare window wakes it at once; the label keeps the credit line.
    a, b = bare_points(w)
    s.move(*a)
    wait_alpha(s, OPAQUE, 1.5, "the wake on a mouse move")
    assert x_opacity() in (None, 0xFFFFFFFF), x_opacity()  # Wine drops the property when opaque
    assert label(s) == CREDIT_LINE[:50], label(s)

    # After a smiley click the fade comes half a second after the last move: moves
    # 0.2 s apart keep it opaque, and once they stop it fades long before 5 s.
    target = s.start_target()
    s.wait_recorded(target.title)
    s.click_rect(s.toolbar()["buttons"][0]["rect"])
    # The mover at once: the short fade is due half a second after the click.
    mover = subprocess.Popen(["bash", "-c", "for i in $(seq 10); do xdotool mousemove %d %d; sleep 0.1;"
                              " xdotool mousemove %d %d; sleep 0.1; done" % (a + b)])
    target.wait_text(":)")
    while mover.poll() is None:
        assert s.window()["alpha"] == OPAQUE, "faded while the mouse was moving"
    still = time.monotonic()
    wait_alpha(s, TRANSLUCENT, 3, "the short fade after a smiley click")
    short = time.monotonic() - still

    # That fade puts the idle interval back: the next one takes seconds again.
    s.move(*a)
    wait_alpha(s, OPAQUE, 1.5, "the wake")
    woke = time.monotonic()
    assert alpha_stays(s, 3) is None, "the short interval stayed after the fade (%.1f s)" % short
    wait_alpha(s, TRANSLUCENT, 7 - (time.monotonic() - woke), "the idle fade by 7 s")


def test_transparency_stored_off(s):
    s.reg_set("Transparency", "False")
    s.move(*PARK)
    s.start_grinlet()
    seen = alpha_stays(s, 6.5)
    assert seen is None, "faded to %s with Transparency off" % seen
    assert label(s) == IDLE_LABEL, label(s)
    assert s.reg_query("Transparency") == "False"


if __name__ == "__main__":
    harness.main(globals())
