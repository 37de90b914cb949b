#!/usr/bin/env python3
"""Packs the release zip: one folder holding grinlet.exe, README.txt and Smileys\\.

    make_zip.py OUT.zip FOLDER grinlet.exe README.txt SMILEYS_DIR

The same inputs give the same bytes: entries in a fixed order, one fixed time stamp,
DOS attributes only. README.txt is written with CRLF line ends and must be plain ASCII,
which every Windows code page shows the same.
"""
import os
import sys
import zipfile
import zlib

STAMP = (2026, 1, 1, 0, 0, 0)


def readme_bytes(path):
    with open(path, "rb") as f:
        text = f.read()
    try:
        text.decode("ascii")
    except UnicodeDecodeError as e:
        sys.exit("%s: not plain ASCII at byte %d" % (path, e.start))
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def entry(name, data):
    """data None: a folder. GIF pictures are compressed already and go in stored."""
    info = zipfile.ZipInfo(name, STAMP)
    info.create_system = 0                      # MS-DOS: the attributes below are DOS ones
    info.external_attr = 0x10 if data is None else 0x20
    packs = data and len(zlib.compress(data, 9)) < len(data)
    info.compress_type = zipfile.ZIP_DEFLATED if packs else zipfile.ZIP_STORED
    return info


def main(out, folder, exe, readme, smileys):
    with open(exe, "rb") as f:
        entries = [(folder + "/", None), (folder + "/grinlet.exe", f.read()),
                   (folder + "/README.txt", readme_bytes(readme)), (folder + "/Smileys/", None)]
    names = [n for n in os.listdir(smileys) if os.path.isfile(os.path.join(smileys, n))]
    for name in sorted(names, key=lambda n: (n.lower(), n)):
        with open(os.path.join(smileys, name), "rb") as f:
            entries.append((folder + "/Smileys/" + name, f.read()))
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in entries:
            z.writestr(entry(name, data), data or b"", compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
