#!/usr/bin/python3
"""Walks a native file of one of the element kinds or a species file, from
the format's tables alone: the header, the preview (its size and the GIF
block by block), then the body, parsed with element_bodies.py's parsers
(species by their own table).

  kind_files.py walk FILE [GIF]   "path value" lines; the preview's GIF is
                                  written to GIF when given; exit 1 when
                                  the file is bad
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_bodies as eb  # noqa: E402

TITLE = b"Korvandelmir\0"
VERSIONS = {b" Version 1.2  ": 12, b" Version 2.0  ": 20, b" Version 2.5  ": 25}
BODIES = {"flt": "filter", "clr": "colour_map", "fnc": "function", "mat": "material"}
WITH_PREVIEW = {"fnc", "mat", "veg", "psg", "vob", "atm"}


def header(i, out):
    if i.get("13s") != TITLE:
        raise eb.BadBody("title")
    version = VERSIONS.get(i.get("14s"))
    if version is None:
        raise eb.BadBody("version text")
    kind = i.get("3s").decode("latin-1")
    d = i.get("H")
    out["description"] = i.get("%ds" % d).decode("latin-1")
    if version != 12:
        n = i.get("H")
        out["name"] = i.get("%ds" % n).decode("latin-1")
    out["kind"], out["version"] = kind, version
    return kind


def gif(i, width, height):
    """The GIF after the preview's size, walked block by block."""
    start = i.at
    if i.get("6s") != b"GIF87a":
        raise eb.BadBody("GIF signature")
    w, h, flags, _, _ = i.get("HHBBB")
    if (w, h) != (width, height):
        raise eb.BadBody("logical screen %dx%d" % (w, h))
    if flags & 0x80:
        i.get("%ds" % (3 << ((flags & 7) + 1)))
    images = 0
    while True:
        b = i.get("B")
        if b == 0x3B:
            break
        if b == 0x21:
            i.get("B")
            while True:
                n = i.get("B")
                if n == 0:
                    break
                i.get("%ds" % n)
        elif b == 0x2C:
            _, _, iw, ih, f = i.get("HHHHB")
            if (iw, ih) != (width, height):
                raise eb.BadBody("image %dx%d" % (iw, ih))
            if f & 0x80:
                i.get("%ds" % (3 << ((f & 7) + 1)))
            i.get("B")  # LZW code size
            while True:
                n = i.get("B")
                if n == 0:
                    break
                i.get("%ds" % n)
            images += 1
        else:
            raise eb.BadBody("GIF block 0x%02x" % b)
    if images != 1:
        raise eb.BadBody("%d images" % images)
    return i.d[start:i.at]


def species(i):
    s = {"reserved": i.get("50s").hex(), "speciesNumber": i.get("i")}
    n = i.get("i")
    if n < 0 or n * 272 > i.left():
        raise eb.BadBody("material count %d" % n)
    s["materials"] = [{"path": i.text(260), "anchors": list(i.get("3f"))} for _ in range(n)]
    for field in ("smoothAngle1", "smoothAngle2"):
        s[field] = i.get("f")
    for field in ("curveSegments1", "curveSegments2"):
        s[field] = i.get("i")
    for field in ("curveRadius1", "curveRadius2"):
        s[field] = i.get("f")
    s["turtleState"] = i.get("144s").hex()
    i.close()
    return s


def walk(data, gif_path=None):
    i = eb.In(data)
    out = {}
    kind = header(i, out)
    if kind in WITH_PREVIEW:
        w, h = i.get("ii")
        out["preview"] = "%dx%d" % (w, h)
        picture = gif(i, w, h)
        if gif_path:
            with open(gif_path, "wb") as f:
                f.write(picture)
    if kind in BODIES:
        out["body"] = eb.PARSERS[BODIES[kind]](i)
    elif kind == "veg":
        out["body"] = species(i)
    else:
        raise eb.BadBody("kind %s" % kind)
    if i.at != len(data):
        raise eb.BadBody("%d bytes after the body" % (len(data) - i.at))
    return out


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "walk":
        with open(argv[2], "rb") as f:
            data = f.read()
        try:
            value = walk(data, argv[3] if len(argv) == 4 else None)
        except eb.BadBody as e:
            print("bad file: %s" % e, file=sys.stderr)
            return 1
        lines = []
        eb.flatten(value, [], lines)
        for path, text in lines:
            print(path, text)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
