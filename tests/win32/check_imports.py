#!/usr/bin/env python3
"""Checks that grinlet.exe imports only functions from the allowed list: functions that
Windows XP SP3 already has. A new import fails here until someone checks it and adds it
to imports.txt; a function newer than XP belongs behind GetProcAddress instead.
Every DLL imported must also be one of SYSTEM_DLLS.
Usage: check_imports.py OBJDUMP EXE ALLOWED"""
import subprocess
import sys

# DLLs that Windows XP ships and that the loader never takes from the program's folder:
# known DLLs (and msvcrt, which they load) on every Windows from XP on, and comctl32,
# which the manifest's dependency sends to the side-by-side store. For any other DLL a
# static import would load a file of that name planted beside grinlet.exe, before the
# program could run a line: such a DLL is loaded at run time from the system folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "msvcrt.dll", "comctl32.dll"}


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
        print("imports %s, which is not a system DLL of Windows XP that the loader takes "
              "from the system folder only" % dll)
    print("%d imports checked, %d not allowed" % (len(got), len(extra) + len(dlls)))
    return 1 if extra or dlls else 0


if __name__ == "__main__":
    sys.exit(main())
