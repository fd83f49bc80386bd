#!/usr/bin/python3
"""Checks a browser preview cache from its layout alone.

usage: preview_cache.py CACHE FOLDER EXTENSION KIND WIDTH HEIGHT [SOURCES]

The cache holds a 100-byte header ("Korvandelmir KIND browser file", then
NULs), then one entry per file of the kind in
the folder (sorted by name without case): 260 bytes of name (NUL-ended),
the last-write time as a Windows file time (low then high 32 bits), the
size (high then low 32 bits) and a WIDTH x HEIGHT 24-bit picture, rows
bottom-up, each padded to 4 bytes. With SOURCES, a folder of binary PPMs
(NAME.ppm, the full-size previews, top row first), each entry's picture
must be the 2 x 2 reduction of its source. Prints "ok" or the first fault.
"""
import os
import struct
import sys


def listing(folder, extension):
    names = [n for n in os.listdir(folder)
             if os.path.isfile(os.path.join(folder, n))
             and n.lower().endswith("." + extension.lower()) and len(n) > len(extension) + 1]
    return sorted(names, key=lambda n: (n.lower(), n.encode()))


def file_time(path):
    st = os.stat(path)
    return (st.st_mtime_ns // 1000000000 + 11644473600) * 10000000 + (st.st_mtime_ns % 1000000000) // 100


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b"P6" and fields[3] == b"255"
    w, h = int(fields[1]), int(fields[2])
    pix = data[pos + 1:]
    # rows top first, pixels red, green, blue
    return w, h, [[tuple(pix[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def reduce(src_w, src_h, rows_top_first, w, h):
    # memory rows run bottom-up
    mem = list(reversed(rows_top_first))
    out = []
    for r in range(h):
        row = []
        for k in range(w):
            if k == w - 1 or r == h - 1:
                row.append(mem[2 * r][2 * k])
            else:
                a, b = mem[2 * r][2 * k], mem[2 * r][2 * k + 1]
                c, d = mem[2 * r + 1][2 * k], mem[2 * r + 1][2 * k + 1]
                row.append(tuple((a[i] + b[i] + c[i] + d[i]) // 4 for i in range(3)))
        out.append(row)
    return out  # memory order


def main():
    cache, folder, extension, kind = sys.argv[1:5]
    w, h = int(sys.argv[5]), int(sys.argv[6])
    sources = sys.argv[7] if len(sys.argv) > 7 else None
    row_bytes = ((w * 24 + 31) // 32) * 4
    p = row_bytes * h
    data = open(cache, "rb").read()
    names = listing(folder, extension)
    if (len(data) - 100) != len(names) * (276 + p):
        return "size %d for %d entries of %d" % (len(data), len(names), 276 + p)
    title = ("Korvandelmir %s browser file" % kind).encode()
    if data[:100] != title + b"\0" * (100 - len(title)):
        return "header"
    for i, name in enumerate(names):
        at = 100 + i * (276 + p)
        raw = data[at:at + 260]
        stored = raw[:raw.index(b"\0")].decode("latin-1")
        if stored != name:
            return "entry %d names %r, not %r" % (i, stored, name)
        low, high, size_high, size_low = struct.unpack_from("<IIII", data, at + 260)
        path = os.path.join(folder, name)
        if (high << 32 | low) != file_time(path):
            return "time of " + name
        if (size_high << 32 | size_low) != os.stat(path).st_size:
            return "size of " + name
        if sources:
            sw, sh, rows = read_ppm(os.path.join(sources, name + ".ppm"))
            want = reduce(sw, sh, rows, w, h)
            for r in range(h):
                for k in range(w):
                    b, g, rr = data[at + 276 + r * row_bytes + 3 * k:at + 276 + r * row_bytes + 3 * k + 3]
                    if (rr, g, b) != want[r][k]:
                        return "pixel %d,%d of %s" % (k, r, name)
    return "ok"


if __name__ == "__main__":
    print(main())
