#!/usr/bin/env python3
"""Turns the program's BMP picture (24 or 32 bits a pixel, uncompressed, as --shot writes it)
into a PNG file, with nothing but the standard library: bmp_to_png.py PICTURE.bmp OUT.png"""
import struct
import sys
import zlib


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("%s is not a BMP picture" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression not in (0, 3) or width <= 0 or height == 0:
        raise ValueError("%s is not an uncompressed 24- or 32-bit BMP picture" % path)
    step = width * bits // 8
    stride = (step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        at = offset + y * stride
        row = data[at:at + step]
        if len(row) != step:
            raise ValueError("%s ends before its last row" % path)
        pixels = bytearray()
        for x in range(0, step, bits // 8):
            pixels += bytes((row[x + 2], row[x + 1], row[x]))
        rows.append(bytes(pixels))
    if height > 0:
        rows.reverse()  # a positive height lists the rows from the bottom up
    return width, abs(height), rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                              0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: bmp_to_png.py PICTURE.bmp OUT.png\n")
        return 2
    try:
        write_png(argv[2], *read_bmp(argv[1]))
    except (OSError, ValueError) as e:
        sys.stderr.write("bmp_to_png: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
