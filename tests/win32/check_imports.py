#!/usr/bin/env python3
"""Checks that grinlet.exe imports only functions from the allowed list: functions that
Windows XP SP3 already has. A new import fails here until someone checks it and adds it
to imports.txt; a function newer than XP belongs behind GetProcAddress instead.
Usage: check_imports.py OBJDUMP EXE ALLOWED"""
import subprocess
import sys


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
    print("%d imports checked, %d not allowed" % (len(got), len(extra)))
    return 1 if extra else 0


if __name__ == "__main__":
    sys.exit(main())
