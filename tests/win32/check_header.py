#!/usr/bin/env python3
"""Reads grinlet.exe's PE header back and fails on any field that is not as the product
needs it: DEP, ASLR (with the relocations it needs) and terminal-server aware set, a GUI
program for subsystem 4.0 (which Windows XP accepts), no time stamp, and a checksum that
matches the file's bytes.
Usage: check_header.py EXE"""
import struct
import sys

NX_COMPAT, DYNAMIC_BASE, TERMINAL_SERVER_AWARE = 0x0100, 0x0040, 0x8000
RELOCS_STRIPPED = 0x0001
GUI = 2


def checksum(data, field):
    """The image checksum: a 16-bit sum of the file with end-around carry, its own field
    counted as zero, plus the file's length."""
    body = data[:field] + b"\0\0\0\0" + data[field + 4:]
    if len(body) % 2:
        body += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", body):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def header(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, _, stamp, _, _, _, flags = struct.unpack_from("<HHIIIHH", data, pe + 4)
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    if magic != 0x10B:
        raise ValueError("not a 32-bit image (magic %#x)" % magic)
    sub_major, sub_minor = struct.unpack_from("<HH", data, opt + 48)
    stored_sum, subsystem, dll_flags = struct.unpack_from("<IHH", data, opt + 64)
    reloc_rva, reloc_size = struct.unpack_from("<II", data, opt + 96 + 5 * 8)
    return {"machine": machine, "stamp": stamp, "flags": flags, "subsystem": subsystem,
            "version": (sub_major, sub_minor), "dll_flags": dll_flags, "sum": stored_sum,
            "sum_at": opt + 64, "relocs": reloc_size if reloc_rva else 0}


def problems(h, data):
    found = []
    if h["machine"] != 0x14C:
        found.append("machine %#x, not i386" % h["machine"])
    if h["subsystem"] != GUI:
        found.append("subsystem %d, not the Windows GUI" % h["subsystem"])
    if h["version"] != (4, 0):
        found.append("subsystem version %d.%d, not 4.0, which every Windows from XP on accepts" % h["version"])
    for bit, name in ((NX_COMPAT, "DEP (NX_COMPAT)"), (DYNAMIC_BASE, "ASLR (DYNAMIC_BASE)"),
                      (TERMINAL_SERVER_AWARE, "terminal-server aware")):
        if not h["dll_flags"] & bit:
            found.append("%s is off" % name)
    if h["flags"] & RELOCS_STRIPPED or not h["relocs"]:
        found.append("no relocations: the loader cannot move the image, ASLR or not")
    if h["stamp"] != 0:
        found.append("a time stamp (%d): two builds of one commit differ" % h["stamp"])
    want = checksum(data, h["sum_at"])
    if h["sum"] != want:
        found.append("checksum %#x, the bytes give %#x" % (h["sum"], want))
    return found


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    found = problems(header(data), data)
    for p in found:
        print("%s: %s" % (sys.argv[1], p))
    print("header checked, %d problems" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
