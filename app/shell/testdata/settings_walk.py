# Walks a settings file field by field from its published layout and prints
# "name=value" lines.
#   settings_walk.py FILE fake       the element bodies are those of the test's
#                                    stand-in codecs: preview options (int32
#                                    object, int32 background), a colour map
#                                    (int32 count, then int16 position and red,
#                                    green, blue bytes), a filter (three
#                                    bytes), a function (int32 count)
#   settings_walk.py FILE element BODIES_FOLDER
#                                    the bodies of the scene files, parsed by
#                                    element_bodies.py in BODIES_FOLDER
import struct
import sys

data = open(sys.argv[1], "rb").read()
mode = sys.argv[2] if len(sys.argv) > 2 else "fake"
at = 0
if mode == "element":
    sys.path.insert(0, sys.argv[3])
    import element_bodies


def body(kind):
    """Parses one element body at the current offset with the scene files' parser."""
    global at
    reader = element_bodies.In(data)
    reader.at = at
    value = getattr(element_bodies, "parse_" + kind)(reader)
    at = reader.at
    return value


def take(fmt):
    global at
    values = struct.unpack_from("<" + fmt, data, at)
    at += struct.calcsize("<" + fmt)
    return values


def text(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def out(name, *values):
    print(name + "=" + ",".join(str(v) for v in values))


out("folder", text(take("260s")[0]))
out("save", *take("B"))
if mode == "element":
    for name in ("functionOptions", "materialOptions"):
        o = body("options")
        out(name, o["previewObject"], o["backgroundType"])
        out(name + "Maps", len(o["background"]), len(o["second"]))
else:
    out("functionOptions", *take("ii"))
    out("materialOptions", *take("ii"))
out("override", *take("B"))
out("instant", *take("i"))
out("background", *take("i"))
reserved = take("188s")[0]
out("reservedZero", int(reserved == bytes(188)))
for kind in range(8):
    current, name, ext, count = take("i24s4si")
    out("kind%d" % kind, current, text(name), text(ext), count)
    for f in range(count):
        verified, folder, first, selected, items, fname = take("B260siii24s")
        out("family%d.%d" % (kind, f), verified, text(folder), first, selected, items, text(fname))
if mode == "element":
    keys = body("colour_map")
    out("mapKeys", len(keys))
    for k, key in enumerate(keys):  # position, blue, green, red
        out("mapKey%d" % k, key[0], key[3], key[2], key[1])
    for f in ("noise", "altitude", "functionFilter"):
        parsed = body("filter")
        out(f, parsed["smooth"], parsed["identity"], parsed["flag3"])
    out("function", len(body("function")["layers"]))
else:
    (keys,) = take("i")
    out("mapKeys", keys)
    for k in range(keys):
        out("mapKey%d" % k, *take("hBBB"))
    for f in ("noise", "altitude", "functionFilter"):
        out(f, *take("BBB"))
    out("function", *take("i"))
out("frame", *take("11i"))
out("objectToolbar", *take("Bi4i"))
out("controlBar", *take("Bi4i"))
out("properties", *take("Bi4ii"))
out("worldBrowser", *take("Bi4i"))
(gadgets,) = take("i")
out("gadgets", gadgets, *take("%di" % gadgets))
out("mainViewUp", *take("B"))
environment = take("193s")[0]
out("environmentSaveConfig", environment[173])
out("environmentTerrain", *struct.unpack_from("<ii", environment, 88))
tag, version, compression, quality = take("4siii")
out("travo", tag.decode("latin-1"), version, compression, quality)
out("trailing", len(data) - at)
