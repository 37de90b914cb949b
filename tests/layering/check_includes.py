#!/usr/bin/env python3
"""Fails on any #include that breaks the house's layering.

Each folder may include the folders (or, for the Win32 layer, the single port headers)
listed for it, and itself. Anything else, a folder missing from the table, or a Windows
header outside win32/ and app/ is an error. Tests, benchmarks and fuzzers are not checked:
they may reach anywhere.

Usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Who may include whom. A name ending in ".h" is one header; otherwise a whole folder.
ALLOWED = {
    "app": ["win32", "palette", "tray", "keys", "pictures", "platform", "resources"],
    # The real implementations: the ports they implement, the shared types, nothing else.
    "win32": ["platform", "palette/PaletteView.h", "palette/User32.h", "tray/TrayWindow.h",
              "tray/Shell.h", "keys/KeyInjector.h", "pictures/SystemDecoder.h",
              "pictures/Image.h"],
    "palette": ["tray", "keys", "pictures", "platform"],
    "tray": ["platform"],
    "keys": ["platform"],
    "pictures": ["platform"],
    "platform": [],
    "resources": [],  # resource IDs, for the .rc file and app/
}
# Only these speak to the system directly; the rest builds natively.
SYSTEM_HEADERS_ALLOWED = {"app", "win32"}
CHECKED_SUFFIXES = {".h", ".cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(folder, target):
    if target.split("/", 1)[0] == folder:
        return True
    for entry in ALLOWED[folder]:
        if entry.endswith(".h") and target == entry:
            return True
        if not entry.endswith(".h") and target.startswith(entry + "/"):
            return True
    return False


def problems(root):
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        if path.suffix not in CHECKED_SUFFIXES or rel.parts[0] in {"tests", "bench", "fuzz", "build"}:
            continue
        folder = rel.parts[0]
        if folder not in ALLOWED:
            yield f"{rel}: the folder {folder}/ has no row in the layering table"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            if quote == '"' and not allowed(folder, target):
                yield f"{rel}:{number}: {folder}/ may not include \"{target}\""
            # Standard C++ headers have no extension; <windows.h> and its kin do.
            if quote == "<" and target.endswith(".h") and folder not in SYSTEM_HEADERS_ALLOWED:
                yield f"{rel}:{number}: only win32/ and app/ include system headers (<{target}>)"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for line in found:
        print(line)
    print(f"layering: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
