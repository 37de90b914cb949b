"""Runs a Wine program with the screen at another resolution: LogPixels is set for the
Wine session's user before the program starts and put back after it."""
import subprocess
import sys

KEY = r"HKCU\Control Panel\Desktop"


def reg(*args):
    subprocess.run(["wine", "reg", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    dpi, program = sys.argv[1], sys.argv[2:]
    reg("add", KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", dpi, "/f")
    try:
        return subprocess.run(["wine", *program], stdin=subprocess.DEVNULL).returncode
    finally:
        reg("delete", KEY, "/v", "LogPixels", "/f")


if __name__ == "__main__":
    sys.exit(main())
