#!/usr/bin/env python3
"""Fails on any run-time DLL load in the program's sources that does not go through
win32/SystemLibrary (LoadSystemLibrary; LoadSideBySideLibrary for the common controls): a
LoadLibrary call by a bare name searches the program's folder first, where a planted file
of that name would run. Loads of a file as data (resources
only, no code runs) pass when the call says so.
Usage: check_dll_loads.py SOURCE_ROOT"""
import os
import re
import sys

FOLDERS = ("app", "win32", "palette", "tray", "keys", "pictures", "platform")
HOME = os.path.join("win32", "SystemLibrary.cpp")
CALL = re.compile(r"\b(LoadLibrary(?:Ex)?[AW]?|LoadPackagedLibrary|CoLoadLibrary)\s*\(")
AS_DATA = ("LOAD_LIBRARY_AS_DATAFILE", "LOAD_LIBRARY_AS_IMAGE_RESOURCE")


def main():
    root = sys.argv[1]
    found = []
    for folder in FOLDERS:
        for top, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                path = os.path.join(top, name)
                rel = os.path.relpath(path, root)
                if not name.endswith((".cpp", ".h")) or rel == HOME:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for call in CALL.finditer(text):
                    statement = text[call.start():text.find(";", call.start())]
                    if not any(flag in statement for flag in AS_DATA):
                        number = text.count("\n", 0, call.start()) + 1
                        found.append("%s:%d: %s" % (rel, number, " ".join(statement.split())))
    for line in found:
        print("a DLL loaded past win32::LoadSystemLibrary: " + line)
    print("%d run-time DLL loads outside %s" % (len(found), HOME))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
