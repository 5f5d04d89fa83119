#!/usr/bin/env python3
"""Draws the program's icon, a cheque, and writes app/win32/quilmoro.ico: the small and
large sizes of the window frame at 100, 125, 150 and 200 % (16 and 32, 20 and 40, 24 and
48, 32 and 64 pixels) and 256 pixels for Explorer, PNG-compressed as Windows expects it.

Usage: scripts/make_icon.py [output.ico]. Needs only Python's standard library.
"""
import struct
import sys
import zlib
from pathlib import Path

PAPER = (0xE8, 0xF5, 0xE4, 0xFF)    # pale green
BORDER = (0x2E, 0x6B, 0x3A, 0xFF)   # dark green
INK = (0x1F, 0x3A, 0x5F, 0xFF)      # blue-black
BAND = (0x7C, 0xB8, 0x85, 0xFF)     # the cheque's top band
CLEAR = (0, 0, 0, 0)


def draw(size):
    """Answers rows of RGBA pixels, top row first."""
    px = [[CLEAR] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                px[y][x] = colour

    s = size / 16.0
    left, right = 0, size
    top, bottom = round(3 * s), round(13 * s)
    rect(left, top, right, bottom, BORDER)
    edge = max(1, round(s / 1.5))
    rect(left + edge, top + edge, right - edge, bottom - edge, PAPER)
    rect(left + edge, top + edge, right - edge, top + edge + max(1, round(1.5 * s)), BAND)
    line = max(1, round(s / 2))
    # Payee line, amount box and signature line.
    rect(round(2 * s), round(7 * s), round(10 * s), round(7 * s) + line, INK)
    rect(round(11 * s), round(6 * s), round(14 * s), round(8 * s), INK)
    rect(round(11 * s) + line, round(6 * s) + line, round(14 * s) - line, round(8 * s) - line, PAPER)
    rect(round(8 * s), round(10.5 * s), round(14 * s), round(10.5 * s) + line, INK)
    return px


def bitmap(size):
    """A 32-bit DIB as an icon stores it: header, XOR rows bottom-up, AND mask."""
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask


def png(size):
    """The same picture as a PNG: fixed bytes, no time or text chunks."""
    rows = draw(size)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(sizes):
    images = [png(n) if n >= 256 else bitmap(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "app" / "win32" / "quilmoro.ico"
    target.write_bytes(icon([16, 20, 24, 32, 40, 48, 64, 256]))


if __name__ == "__main__":
    main()
