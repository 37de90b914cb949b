#!/usr/bin/env python3
"""Packs the release zip: one folder holding grinlet.exe, README.txt, LICENSE.txt and Smileys\\.

    make_zip.py OUT.zip FOLDER EPOCH grinlet.exe README.txt LICENSE SMILEYS_DIR

The same inputs give the same bytes: entries in a fixed order, every one stamped with
EPOCH (seconds since 1970, UTC: the commit's time), DOS attributes only. README.txt and
LICENSE.txt are written with CRLF line ends and must be plain ASCII, which every Windows
code page shows the same.
"""
import os
import sys
import time
import zipfile
import zlib


def stamp(epoch):
    """The zip's local-time fields for EPOCH; a zip can hold no time before 1980."""
    return max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))


def text_bytes(path):
    with open(path, "rb") as f:
        text = f.read()
    try:
        text.decode("ascii")
    except UnicodeDecodeError as e:
        sys.exit("%s: not plain ASCII at byte %d" % (path, e.start))
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def entry(name, data, when):
    """data None: a folder. GIF pictures are compressed already and go in stored."""
    info = zipfile.ZipInfo(name, when)
    info.create_system = 0                      # MS-DOS: the attributes below are DOS ones
    info.external_attr = 0x10 if data is None else 0x20
    packs = data and len(zlib.compress(data, 9)) < len(data)
    info.compress_type = zipfile.ZIP_DEFLATED if packs else zipfile.ZIP_STORED
    return info


def main(out, folder, epoch, exe, readme, licence, smileys):
    when = stamp(epoch)
    with open(exe, "rb") as f:
        entries = [(folder + "/", None), (folder + "/grinlet.exe", f.read()),
                   (folder + "/README.txt", text_bytes(readme)),
                   (folder + "/LICENSE.txt", text_bytes(licence)), (folder + "/Smileys/", None)]
    names = [n for n in os.listdir(smileys) if os.path.isfile(os.path.join(smileys, n))]
    for name in sorted(names, key=lambda n: (n.lower(), n)):
        with open(os.path.join(smileys, name), "rb") as f:
            entries.append((folder + "/Smileys/" + name, f.read()))
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in entries:
            z.writestr(entry(name, data, when), data or b"", compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    main(*sys.argv[1:])
