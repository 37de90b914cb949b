"""The shell's windows are never where a smiley goes. A window of each of Windows 11's
shell classes (the overflow flyout, Start and search, the second taskbar, ...), open and
active over the chat window for a few ticks of the palette's tracking: a click on a smiley
then types its code into the chat window, and nothing into the shell's window."""
import os

import harness
from harness import TARGET_TITLE

SHELL_CLASSES = [
    "TopLevelWindowForOverflowXamlIsland",
    "Windows.UI.Core.CoreWindow",
    "Shell_SecondaryTrayWnd",
    "XamlExplorerHostIslandWindow",
    "ControlCenterWindow",
]
SHELL_RECT = [20, 300, 320, 500]  # below the chat window, clear of the palette


def start_shell_window(s, cls):
    """target.exe under a shell class, in front; a harness.Target."""
    title = "Grinlet Shell " + cls
    log = os.path.join(s.tmp, "shell-%d.log" % len(s.procs))
    l, t, r, b = SHELL_RECT
    proc = s.start(os.path.join(harness.TOOLS, "target.exe"), harness.winpath(log), title,
                   *[str(v) for v in (l, t, r - l, b - t)], cls, name="target")
    s.wait_window(title)
    window = harness.Target(s, proc, title, log)
    window.activate()
    return window


def test_shell_windows_are_never_the_target(s):
    with open(os.path.join(s.smileys, "Configuration.ini"), "rb") as f:
        code = f.read().decode("cp1252").split("\r\n")[0]  # the first smiley's
    s.start_grinlet()
    chat = s.start_target()
    s.wait_recorded(TARGET_TITLE)
    first = s.toolbar()["buttons"][0]["rect"]
    wrong = []
    typed = ""
    for cls in SHELL_CLASSES:
        shell = start_shell_window(s, cls)
        harness.wait_for(lambda: (s.foreground() or {}).get("class") == cls, what="%s in front" % cls)
        s.ticks(3)
        s.click_rect(first)
        try:
            typed = chat.wait_text(typed + code)
        except AssertionError as e:
            wrong.append("%s: %s" % (cls, e))
            typed = chat.text()
        # The chat window's text is there: anything typed into the shell's came before.
        if shell.text():
            wrong.append("%s received %r" % (cls, shell.text()))
        shell.proc.stop()
        s.wait_no_window(shell.title)
    assert not wrong, wrong


if __name__ == "__main__":
    harness.main(globals())
