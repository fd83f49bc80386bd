#!/usr/bin/python3
"""Object records and object lists of the native files, from their byte tables.

  records.py list FILE     parses an object list and prints one line per fact:
                           "M m", "N n", then "entry type k slots..." per entry
  records.py golden FILE   prints the hex of the record described by the JSON
                           object in FILE (its fields' values; the layout is
                           this script's, from the tables)

Written from the tables of the file format alone; it shares nothing with the
program's codecs. Materials in lists: a header of kind "mat", the preview
(W, H, a GIF walked block by block to its trailer) and the test stand-in
body (u16 length, that many bytes).
"""
import math
import struct
import sys


class Bytes:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("data ends at %d, %d more wanted" % (self.pos, n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def un(self, fmt):
        size = struct.calcsize("<" + fmt)
        return struct.unpack("<" + fmt, self.take(size))

    def i32(self):
        return self.un("i")[0]


TITLE = b"Korvandelmir\0"
VERSIONS = {b" Version 1.2  ": 12, b" Version 2.0  ": 20, b" Version 2.5  ": 25}


def header(r, kind):
    if r.take(13) != TITLE:
        raise ValueError("title")
    version = VERSIONS[r.take(14)]
    if r.take(3) != kind:
        raise ValueError("kind")
    (d,) = r.un("H")
    description = r.take(d)
    name = b""
    if version != 12:
        (n,) = r.un("H")
        name = r.take(n)
    return version, description, name


def gif(r):
    if r.take(3) != b"GIF":
        raise ValueError("gif signature")
    r.take(3)
    w, h, packed, _, _ = r.un("HHBBB")
    if packed & 0x80:
        r.take(3 * (2 << (packed & 7)))
    while True:
        (b,) = r.un("B")
        if b == 0x3B:
            return w, h
        if b == 0x21:
            r.take(1)
        elif b == 0x2C:
            _, _, _, _, p = r.un("HHHHB")
            if p & 0x80:
                r.take(3 * (2 << (p & 7)))
            r.take(1)  # LZW minimum code size
        else:
            raise ValueError("gif block %d" % b)
        while True:
            (n,) = r.un("B")
            if n == 0:
                break
            r.take(n)


def preview(r):
    w, h = r.un("ii")
    gw, gh = gif(r)
    if (gw, gh) != (w, h):
        raise ValueError("preview size")
    return w, h


def stand_in_body(r):
    (n,) = r.un("H")
    return r.take(n)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def camera_record_part(r, version):
    r.take(16)
    if version != 25:
        return
    r.take(12 + 4 + 4 + 4 + 4)
    k = r.i32()
    last = 0.0
    for _ in range(k):
        key = r.take(172)
        last = struct.unpack_from("<f", key, 0)[0]
    fps = r.i32()
    if k > 1:
        r.take(4 * (math.trunc(f32(last * fps)) + 2))
    r.take(1 + 4)
    k = r.i32()
    r.take(68 * k + 4)
    for _ in range(3):
        k = r.i32()
        r.take(12 * k + 4)


def record(r, flat, version):
    """Returns (type, child slots); full form children are parsed inside."""
    t = r.i32()
    slots = []
    if t == 8:
        w, h = r.un("HH")
        r.take(6 + 2 * (w + 3) * (h + 3))
    elif t == 9:
        v, l, tri, q, n = r.un("iiiii")
        for _ in range(n ** 3):
            for _ in range(2):
                r.take(4 * r.i32())
        (smooth,) = r.un("B")
        r.take(4 + 1 + 52 + 52 + 24 + 24 + 8)
        if v < 65536:
            r.take(v * (1 + smooth) * 12 + 4 * l + 29 * tri)
        else:
            r.take(v * (1 + smooth) * 12 + 8 * l + 31 * tri)
    elif t == 10:
        c, p, s, n = r.un("iiii")
        for _ in range(n ** 3):
            a, b, d = r.un("iii")
            r.take(4 * (a + b + d))
        r.take(52 + 66 * c + 50 * p + 22 * s + 4 + 50)
    elif 11 <= t <= 14:
        r.take(24 + 24 + 8 + 52)
        count = r.i32()
        for _ in range(count):
            if flat:
                slots.append(r.i32())
            else:
                record(r, False, version)
    elif t == 15:
        r.take(1)
    elif t == 16:
        r.take(4)
    elif t == 17:
        r.take(12)
    elif t == 18:
        r.take(8)
    elif t == 19:
        camera_record_part(r, version)
    elif not 1 <= t <= 7:
        raise ValueError("type %d" % t)
    if 15 <= t <= 18:
        r.take(16)
    if t == 1 or 15 <= t <= 19:
        r.take(24)
    if 1 <= t <= 10 or 15 <= t <= 19:
        r.take(60)
    r.take(32)
    if not flat:
        r.take(2 + 12)
        if r.take(1) != b".":
            raise ValueError("closing mark")
    return t, slots


def object_list(data):
    r = Bytes(data)
    lines = []
    m = r.i32()
    lines.append("M %d" % m)
    for _ in range(m):
        version, description, name = header(r, b"mat")
        w, h = preview(r)
        body = stand_in_body(r)
        lines.append("material %d %d %d %s %d" % (version, len(description), w * 1000 + h,
                                                   name.decode("latin-1") or "-", len(body)))
    n = r.i32()
    lines.append("N %d" % n)
    for _ in range(n):
        t, slots = record(r, True, 25)
        k = r.i32()
        if not 11 <= t <= 14:
            r.take(24)
        lines.append("entry %d %d %s" % (t, k, " ".join(str(s) for s in slots)))
    lines.append("left %d" % (len(data) - r.pos))
    return lines


# Golden records: the layout of each part from the format's tables, the values
# from the description.

def pack(fmt, *values):
    return struct.pack("<" + fmt, *values)


def box(b):
    return pack("I6d", 0, *b)


def common(o):
    name = o["name"].encode("latin-1")
    return pack("I", o["flags"]) + name + b"\0" * (24 - len(name)) + pack("f", o["size"])


def mesh_part(o):
    v = o["vertices"]
    smooth = 1 if o["normals"] else 0
    wide = len(v) >= 65536
    out = pack("iiiii", len(v), len(o["lines"]), len(o["triangles"]), 0, 0)
    out += pack("BfB", smooth, o["smoothCosine"], o["doubleSided"])
    out += box(o["vertexBox"]) + box(o["box"])
    out += pack("3d3d2f", *o["vectorA"], *o["vectorB"], *o["values"])
    for p in v:
        out += pack("3f", *p)
    for n in o["normals"]:
        out += pack("3f", *n)
    for a, b in o["lines"]:
        out += pack("ii" if wide else "HH", a, b)
    for a, b, c, flags, nx, ny, nz, material, axis in o["triangles"]:
        if wide:
            out += pack("iii", a, b, c)
        else:
            out += pack("iHHH", 0, a, b, c)
        out += pack("B3fHi", flags, nx, ny, nz, material, axis)
    return out


def plant_part(o):
    out = pack("iiii", len(o["cylinders"]), len(o["leaves"]), len(o["spheres"]), 0)
    out += box(o["box"])
    for c in o["cylinders"]:
        out += pack("IH", 0, c["material"]) + pack("12f", *c["base"], *c["axis"], *c["bottom"], *c["top"])
        out += pack("3f", c["radius2"], c["length"], c["bark"])
    for l in o["leaves"]:
        out += pack("IH", 0, l["material"]) + pack("6f", l["a"], l["b"], *l["u"], *l["v"])
        out += pack("3f2f", *l["origin"], l["cos"], l["sin"])
    for s in o["spheres"]:
        out += pack("IH", 0, s["material"]) + pack("f3f", s["radius"], *s["centre"])
    species = o["species"].encode("latin-1")
    out += pack("f", o["word"]) + species + b"\0" * (50 - len(species))
    return out


def camera_part(o, version):
    out = pack("4f", 1.0 if o["keepLevel"] else 0.0, o["focal"], o["blur"], o["focus"])
    if version != 25:
        return out
    out += pack("3f4Bfii", o["roll"], o["acceleration"], o["lift"], *o["switches"], o["height"],
                o["orientationMode"], o["vehicle"])
    keys = o["positions"]
    out += pack("i", len(keys))
    for k in keys:
        out += pack("fI3d", k["time"], 0, *k["position"])
        for p in k["controls"]:
            out += pack("3d", *p)
        out += pack("8fiIf", *k["knots"], o["fps"], 0, k["time"])
    out += pack("i", o["fps"])
    if len(keys) > 1:
        out += pack("%df" % len(o["table"]), *o["table"])
    out += pack("Bi", o["ease"], o["positionCycle"])
    out += pack("i", len(o["orientations"]))
    for t, m in o["orientations"]:
        out += pack("fI15f", t, 0, *m)
    out += pack("i", o["orientationCycle"])
    for name in ("focals", "blurs", "focuses"):
        out += pack("i", len(o[name]["keys"]))
        for t, value in o[name]["keys"]:
            out += pack("fIf", t, 0, value)
        out += pack("i", o[name]["cycle"])
    return out


def golden(o, flat, version):
    t = o["type"]
    out = pack("i", t)
    if t == 8:
        out += pack("HHhhBB", o["width"], o["height"], o["lowest"], o["highest"], o["surface"], 0)
        out += pack("%dh" % len(o["altitudes"]), *o["altitudes"])
    elif t == 9:
        out += mesh_part(o)
    elif t == 10:
        out += plant_part(o)
    elif 11 <= t <= 14:
        out += pack("3d3d2f", *o["rotation"], *o["scale"], *o["slants"]) + box(o["box"])
        out += pack("i", len(o["children"]))
        for c in o["children"]:
            out += pack("i", c) if flat else golden(c, False, version)
    elif t == 15:
        out += pack("B", o["followsCamera"])
    elif t == 16:
        out += pack("f", o["power"])
    elif t == 17:
        out += pack("3f", o["softness"], o["coneCosine"], o["power"])
    elif t == 18:
        out += pack("2f", o["second"], o["first"])
    elif t == 19:
        out += camera_part(o, version)
    if 15 <= t <= 18:
        out += pack("3ff", *o["colour"], o["lightSize"])
    if t == 1 or 15 <= t <= 19:
        out += pack("3d", *o["direction"])
    if 1 <= t <= 10 or 15 <= t <= 19:
        out += pack("15f", *o["matrix"])
    out += common(o)
    if not flat:
        out += pack("H3f", o["material"], *o["centre"]) + b"."
    return out


if __name__ == "__main__":
    if sys.argv[1] == "list":
        with open(sys.argv[2], "rb") as f:
            print("\n".join(object_list(f.read())))
    elif sys.argv[1] == "golden":
        import json
        with open(sys.argv[2]) as f:
            o = json.load(f)
        print(golden(o, o["flat"], o["version"]).hex())
