#!/usr/bin/env python3
"""Checks that grinlet.exe imports only functions from the allowed list: functions that
Windows XP SP3 already has. A new import fails here until someone checks it and adds it
to imports.txt; a function newer than XP belongs behind GetProcAddress instead.
Every DLL imported must also be a known DLL (SYSTEM_DLLS).
Usage: check_imports.py OBJDUMP EXE ALLOWED"""
import subprocess
import sys

# Known DLLs of every Windows from XP on, which the loader maps from the system folder
# only, with the DLLs they import (msvcrt). Any other DLL imported (comctl32 too) is looked
# for in the program's folder first, and the DLLs it imports in turn as well, before the
# program can run a line: those are loaded at run time, once the search is limited.
# This reads the import table only: Wine keeps no set of known DLLs, and its user32 loads
# version.dll and uxtheme.dll before any code of ours, which this cannot see.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "msvcrt.dll"}


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], check=True, stdout=subprocess.PIPE, text=True).stdout
    found, dll = set(), None
    for line in out.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:")[1].strip().lower()
        elif dll and line.startswith("\t") and len(line.split()) == 3 and line.split()[1].isdigit():
            found.add("%s %s" % (dll, line.split()[2]))
    return found


def main():
    objdump, exe, allowed_file = sys.argv[1:4]
    with open(allowed_file) as f:
        allowed = {l.strip().lower() for l in f if l.strip() and not l.startswith("#")}
    got = {i.lower() for i in imports(objdump, exe)}
    if not got:
        print("no imports read from %s" % exe)
        return 1
    extra = sorted(got - allowed)
    for name in extra:
        print("not on the list of functions Windows XP has: %s" % name)
    dlls = sorted({i.split()[0] for i in got} - SYSTEM_DLLS)
    for dll in dlls:
        print("imports %s, which is not a known DLL: the loader looks for it, and for "
              "what it imports, in the program's folder first" % dll)
    print("%d imports checked, %d not allowed" % (len(got), len(extra) + len(dlls)))
    return 1 if extra or dlls else 0


if __name__ == "__main__":
    sys.exit(main())
