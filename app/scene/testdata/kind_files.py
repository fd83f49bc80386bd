#!/usr/bin/python3
"""Walks a native file of any kind, from the format's tables alone: the
header, the preview (its size and the GIF block by block), then the body:
element bodies with element_bodies.py's parsers, object records with
records.py's, species, scenes, object lists and atmospheres by their own
tables here (counts, the optional sections and their sizes).

  kind_files.py walk FILE [GIF]   "path value" lines; the preview's GIF is
                                  written to GIF when given; exit 1 when
                                  the file is bad
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_bodies as eb  # noqa: E402
import records  # noqa: E402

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


def record(i, flat, version):
    """An object record by records.py's tables, read where i stands."""
    r = records.Bytes(i.d)
    r.pos = i.at
    try:
        t, slots = records.record(r, flat, version)
    except (ValueError, KeyError) as e:
        raise eb.BadBody("object record at %d: %s" % (i.at, e))
    i.at = r.pos
    return t, slots


def count(i, least):
    """A stored count, each entry taking at least `least` bytes."""
    n = i.get("i")
    if n < 0 or n * least > i.left():
        raise eb.BadBody("count %d at %d" % (n, i.at - 4))
    return n


def preview(i):
    w, h = i.get("ii")
    gif(i, w, h)
    return "%dx%d" % (w, h)


def stored_material(i):
    return {"preview": preview(i), "body": eb.parse_material(i)}


def cloud_layer(i):
    c = dict(zip(("exposure", "altitude", "boostGlobal", "boostNearSun", "horizonThickness"), i.get("5f")))
    c["material"] = stored_material(i)
    return c


# The scene's atmosphere block: offset, form, name.
ATMOSPHERE = [
    (0, "f", "skyFogAltitude"), (4, "f", "skyFogThickness"), (8, "f", "skyMapLow"),
    (12, "f", "skyMapHeight"), (16, "f", "sunDistortion"), (20, "B", "allLights"),
    (21, "f", "ambientBalance"), (25, "f", "lightBalance"), (29, "f", "exposure"),
    (33, "f", "fogDensity"), (37, "f", "fogConstant"), (41, "f", "fogAltitude"),
    (45, "f", "fogThicknessStored"), (49, "3B", "fogColour"), (52, "f", "hazeThickness"),
    (56, "3B", "hazeColour"), (59, "f", "sunSize"), (63, "3f", "ambientColour"),
    (75, "3f", "lightColour"), (87, "B", "modified"), (88, "i", "pictureDepth"),
    (92, "i", "pictureQuality"), (96, "i", "pictureFormat"), (100, "B", "dither"),
    (101, "3d", "viewCentre"), (125, "f", "zoom"), (129, "i", "currentMaterial"),
    (133, "i", "wireColour"), (137, "f", "sunMasked"), (141, "B", "panoramic"),
    (142, "f", "panoramicAngle"), (146, "f", "shiftX"), (150, "f", "shiftY"),
    (154, "B", "sunAttached"), (155, "f", "skyShading1"), (159, "f", "skyShading2"),
]
ATMOSPHERE_SIZE = 163


def atmosphere_block(raw):
    a = {}
    for at, form, name in ATMOSPHERE:
        v = struct.unpack_from("<" + form, raw, at)
        a[name] = list(v) if len(v) > 1 else v[0]
    return a


def render_state(i):
    s = dict(zip(("resumable", "mainView", "saved", "areaSet"), i.get("4B")))
    (s["column"], s["row"], s["passStep"], s["width"], s["height"]) = i.get("5i")
    s["area"] = list(i.get("4i"))
    s["display"] = list(i.get("4i"))
    s["qualityFlags"] = i.get("14s").hex()
    s["samples"], s["threshold"], s["seconds"] = i.get("ifi")
    s["path"] = i.text(260)
    return s


def scene_body(i, version):
    s = {"layerStart": list(i.get("9i")), "status": list(i.get("8i")), "activeLayer": i.get("i")}
    s["objects"] = [record(i, False, version)[0] for _ in range(count(i, 4))]
    s["materials"] = [stored_material(i) for _ in range(count(i, 8))]
    s["clouds"] = [cloud_layer(i) for _ in range(count(i, 28))]
    s["layerStart2"] = list(i.get("9i"))
    s["layerShown"] = list(i.get("8B"))
    s["layerNames"] = [i.text(24) for _ in range(8)]
    s["activeLayer2"] = i.get("i")
    s["atmosphere"] = atmosphere_block(i.get("%ds" % ATMOSPHERE_SIZE))
    s["sunMap"], s["skyMap"], s["thirdMap"] = (eb.parse_colour_map(i) for _ in range(3))
    s["scenePath"], s["picturePath"] = i.text(144), i.text(144)
    cameras = []
    for _ in range(count(i, 4)):
        t, _ = record(i, False, version)
        if t != 19:
            raise eb.BadBody("stored camera of type %d" % t)
        cameras.append(t)
    s["cameras"] = len(cameras)
    s["activeCamera"] = i.get("i")
    # The optional sections, each opened by ','; '.' ends the body early.
    sizes = []
    preset = None
    while True:
        mark = i.get("B")
        if mark == ord("."):
            break
        if mark != ord(",") or len(sizes) == 5:
            raise eb.BadBody("section mark %r at %d" % (mark, i.at - 1))
        start = i.at
        n = len(sizes)
        if n == 0:
            s["typeCounters"] = list(i.get("50i"))
            preset = s["aspectPreset"] = i.get("i")
            s["renderAreaOn"] = i.get("B")
            s["renderArea"] = list(i.get("4i"))
        elif n == 1:
            s["boundingHierarchy"] = i.get("B")
        elif n == 2:
            if preset == 21:
                s["outputSize"] = list(i.get("2i"))
        elif n == 3:
            s["renderState"] = render_state(i)
        else:
            s["motionBlur"] = i.get("B")
            s["animation"] = dict(zip(("currentTime", "start", "end", "fps", "fpsCopy"), i.get("5f")))
            s["animation"]["sequence"] = i.get("B")
            s["animationPath"] = i.text(260)
            sizes.append(i.at - start)
            i.close()
            break
        sizes.append(i.at - start)
    s["sections"] = sizes
    return s


def object_list(i, version):
    """An object list with real material files; positions checked."""
    out = {"materials": []}
    for _ in range(count(i, 4)):
        m = {}
        if header(i, m) != "mat":
            raise eb.BadBody("material file of kind %s" % m["kind"])
        m["preview"] = preview(i)
        m["body"] = eb.parse_material(i)
        out["materials"].append(m)
    n = count(i, 4)
    entries = []
    for _ in range(n):
        t, slots = record(i, True, version)
        k = i.get("i")
        if not 0 <= k < max(1, len(out["materials"])):
            raise eb.BadBody("material position %d" % k)
        e = {"type": t, "material": k}
        if not 11 <= t <= 14:
            e["centre"] = list(i.get("3d"))
        if any(not len(entries) < p < n for p in slots):
            raise eb.BadBody("child positions %s" % slots)
        e["children"] = " ".join(str(p) for p in slots)
        entries.append(e)
    out["entries"] = entries
    return out


def atmosphere_body(i):
    a = {"clouds": [cloud_layer(i) for _ in range(count(i, 28))]}
    for name, v in zip(("skyFogAltitude", "skyFogThickness", "skyMapLow", "skyMapHeight", "sunDistortion"),
                       i.get("5f")):
        a[name] = v
    a["sunSize"], a["sunMasked"] = i.get("ff")
    a["sunMap"], a["skyMap"] = eb.parse_colour_map(i), eb.parse_colour_map(i)
    a["ambientBalance"], a["lightBalance"], a["exposure"] = i.get("3f")
    a["ambientColour"], a["lightColour"] = list(i.get("3f")), list(i.get("3f"))
    sun = i.get("B")
    if sun == 1:
        a["sun"] = {"type": record(i, False, 25)[0], "centre": list(i.get("3d"))}
    a["fogDensity"], a["fogConstant"], a["fogAltitude"] = i.get("3f")
    a["fogThicknessStored"] = i.get("f")
    a["fogColour"] = list(i.get("3B"))
    a["hazeThickness"] = i.get("f")
    a["hazeColour"] = list(i.get("3B"))
    a["skyShading"] = list(i.get("2f"))
    i.close()
    return a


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
    elif kind == "psg":
        out["body"] = scene_body(i, out["version"])
    elif kind == "vob":
        out["body"] = object_list(i, out["version"])
        i.close()
    elif kind == "atm":
        out["body"] = atmosphere_body(i)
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
