#!/usr/bin/env python3
"""Fails when a Windows program carries something of the build rather than of its sources.

Usage: scripts/check_exe.py [--stripped] <file.exe> <build path> ...
Checks: the PE header's link time is 0; none of the given folders (the checkout, the
build tree) appears in the file, as / or \\ paths; no __DATE__ text of today or of the
file's own day; with --stripped, no symbol table and no .debug sections either.
Prints one line per fault and exits with 1 when there is one.
"""
import datetime
import os
import struct
import sys


def sections(data, pe):
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    first = pe + 24 + optional
    names = []
    strings = pe_string_table(data, pe)
    for i in range(count):
        raw = data[first + 40 * i:first + 40 * i + 8].rstrip(b"\0").decode("latin-1")
        if raw.startswith("/") and strings is not None:  # long name in the string table
            off = int(raw[1:])
            raw = strings[off:strings.index(b"\0", off)].decode("latin-1")
        names.append(raw)
    return names


def pe_string_table(data, pe):
    symbols, count = struct.unpack_from("<II", data, pe + 12)
    if symbols == 0:
        return None
    return data[symbols + 18 * count:]


def date_texts(*days):
    # __DATE__ spells the day as "Mmm dd yyyy" with a space before a one-digit day.
    months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
    return {f"{months[d.month - 1]} {d.day:2d} {d.year}".encode() for d in days}


def main(argv):
    stripped = "--stripped" in argv
    args = [a for a in argv[1:] if a != "--stripped"]
    if not args:
        sys.exit(__doc__)
    exe, folders = args[0], [f for f in args[1:] if f]
    data = open(exe, "rb").read()
    faults = []
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{exe}: not a PE file")
    stamp = struct.unpack_from("<I", data, pe + 8)[0]
    if stamp != 0:
        faults.append(f"link time stamp in the PE header: {stamp} "
                      f"({datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc):%Y-%m-%d %H:%M:%S} UTC)")
    for folder in folders:
        folder = os.path.abspath(folder)
        for spelling in {folder, folder.replace("/", "\\"), "Z:" + folder.replace("/", "\\")}:
            for form in (spelling.encode(), spelling.encode("utf-16-le")):
                if form in data:
                    faults.append(f"build path {spelling!r} at byte {data.index(form)}")
    days = [datetime.date.today(),
            datetime.datetime.fromtimestamp(os.path.getmtime(exe)).date()]
    for text in date_texts(*days):
        if text in data:
            faults.append(f"build date {text.decode()!r} at byte {data.index(text)}")
    if stripped:
        symbols = struct.unpack_from("<I", data, pe + 16)[0]
        if symbols:
            faults.append(f"symbol table present ({symbols} symbols)")
        debug = [n for n in sections(data, pe) if n.startswith(".debug") or n.startswith(".zdebug")]
        if debug:
            faults.append("debug sections: " + " ".join(debug))
    for fault in faults:
        print(f"{exe}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
