#!/usr/bin/python3
"""Builds and parses the stored bodies of filters, colour maps, turbulence
blocks, function layers, preview options, functions, highlight,
transparency and reflection blocks and materials, written from the format's
tables alone (little-endian, no padding).

  element_bodies.py build FOLDER     golden bodies, one file a case, and
                                     FOLDER/manifest ("case kind" lines)
  element_bodies.py parse KIND FILE  the fields of a body, "path value" a
                                     line; exit 1 when the body is bad
  element_bodies.py closings KIND FILE
                                     the offsets of the body's closing bytes

Kinds: filter colour_map turbulence layer options function specular
transparency reflection material. Picture layers and picture materials name
Bitmaps\\golden.bmp; the caller puts that picture in the program folder.
The scene-body checks import this module for its packers and parsers.
"""
import copy
import struct
import sys

END, MORE = 0x2E, 0x2C
PICTURE = "Bitmaps\\golden.bmp"


class BadBody(Exception):
    pass


# ---------------------------------------------------------------- defaults

def new_filter():
    return {"smooth": 0, "identity": 1, "flag3": 0,
            "points": [new_point(10000, 10000)]}


def new_point(x, y):
    return {"x": x, "y": y,
            "readable": [-1, 0, 0, 0, 0.0, 0.0, 0],
            "extra": [0, 0.0],
            "segment": [10000, 0.0, 0.0, 1.0, 0.0]}


def new_colour_map():
    return [[10000, 0, 0, 0]]  # position, blue, green, red


def new_options():
    return {"previewObject": 1, "backgroundType": 3,
            "background": [[0, 255, 191, 149], [10000, 255, 255, 255]],
            "second": [[0, 0, 0, 0], [10000, 255, 255, 255]]}


def new_turbulence():
    return {"amplitude": 0.25, "frequency": 0.5, "gain": 0.5, "octaves": 2,
            "noise": 1, "combination": 1, "old": False}


IDENTITY = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0] + [0.0] * 6


def new_layer():
    return {"noiseCode": 0, "origin": [0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0],
            "amplitude": 1.0, "pictureOffsetX": 0, "pictureOffsetY": 0,
            "fractalOn": 0, "octaves": 2, "fractalMode": 1,
            "frequencyFactor": 2.0, "amplitudeFactor": 0.5,
            "rotationOn": 0, "rotation": list(IDENTITY),
            "turbulenceOn": 0, "turbulence": new_turbulence(),
            "extraA": 0.0, "extraB": 1.0, "offset": 0.0, "kind": 0,
            "filter": new_filter(),
            "mappingMode": 6, "overSampling": 1, "path": "None",
            "mirrorX": 0, "mirrorY": 0}


def new_function():
    return {"options": new_options(), "amplitudeNorm": 1.0, "combination": 0,
            "kind": 0, "layers": [new_layer()]}


def combined_parts():
    return {"sub1": new_function(), "sub2": new_function(),
            "filter1": new_filter(), "filter2": new_filter(),
            "mixParameters": [0.449, 0.1, 0.5, 0.5, 0.5],
            "mixDirection": [1.0, 0.0, 0.0], "mixFlags": [0, 0, 1]}


def new_specular():
    return {"variable": 0, "intensity": 0.4, "size": 0.35, "metallic": 0,
            "colour": [1.0, 1.0, 1.0]}


def variable_part():
    return {"function": new_function(), "filter1": new_filter(),
            "filter2": new_filter(), "scale": [1.0, 1.0, 1.0], "mode": 2}


def new_transparency():
    return {"refractionIndex": 1.0, "reflectiveWithAngle": 4.0,
            "fadeOut": [166, 100, 0], "light": [240, 255, 190],
            "clearness": 1.0 / 2100, "underlying": None,
            "flareIntensity": 8.0, "flareSpan": 0.9, "spareValue": 0.0,
            "variable": 0, "globalTransparency": 0.0, "blur": 0.0}


def new_reflection():
    return {"variable": 0, "reflectivity": 0.0, "blur": 0.0}


def new_material():
    return {"name": "Material", "scale": 1.0, "previewRows": 100,
            "options": new_options(), "castShadows": 1, "oneSided": 0,
            "fuzzy": 0, "additive": 0, "worldCoordinates": 1, "kind": 0,
            "colourMode": 1, "path": "None", "mappingMode": 6,
            "overSampling": 0, "mirrorX": 0, "mirrorY": 0,
            "pictureOffsetX": 0, "pictureOffsetY": 0,
            "colourFilter": new_filter(),
            "colourMap": [[0, 0, 0, 0], [10000, 255, 255, 255]],
            "colourFunction": new_function(), "bumpFunction": new_function(),
            "bumpFilter": new_filter(), "functionScale": [1.0, 1.0, 1.0],
            "bumpScale": [1.0, 1.0, 1.0], "bumpGain": 1.0,
            "specular": new_specular(), "transparency": new_transparency(),
            "reflection": new_reflection(), "rotationOn": 0,
            "rotation": list(IDENTITY), "turbulenceOn": 0,
            "turbulence": new_turbulence(), "cyclingOn": 0,
            "cyclingAmount": 0.8, "cyclingScale": 0.05, "diffuse": 0.6,
            "ambient": 0.4, "shadowThreshold": 0.8, "shadowSlope": 1.25,
            "tail": "new", "colourTransmittedLight": 0}


def mix_parts():
    return {"material1": new_material(), "material2": new_material(),
            "mixThreshold": 0.449, "mixStripWidth": 0.1,
            "slopeInfluence": 0.5, "altitudeInfluence": 0.5,
            "orientationInfluence": 0.0, "azimuth": [1.0, 0.0, 0.0],
            "worldOrientation": 1, "distribution": 0, "onSteepSlopes": 0,
            "atHighAltitudes": 1, "mixingMethod": 0}


# ----------------------------------------------------------------- packers

class Out:
    def __init__(self):
        self.b = bytearray()

    def put(self, fmt, *v):
        self.b += struct.pack("<" + fmt, *v)

    def text(self, s, size):
        raw = s.encode("latin-1")[:size - 1]
        self.b += raw + bytes(size - len(raw))


def pack_filter(o, f):
    o.put("BBBi", f["smooth"], f["identity"], f["flag3"], len(f["points"]))
    for p in f["points"]:
        o.put("hh", p["x"], p["y"])
        o.put("hhhhffB", *p["readable"])
        o.put("hf", *p["extra"])
        o.put("hffff", *p["segment"])
    o.put("B", END)


def pack_colour_map(o, keys):
    o.put("i", len(keys))
    for k in keys:
        o.put("hBBB", *k)
    o.put("B", END)


def pack_options(o, d):
    o.put("ii", d["previewObject"], d["backgroundType"])
    pack_colour_map(o, d["background"])
    pack_colour_map(o, d["second"])


def pack_turbulence(o, t):
    o.put("fffh", t["amplitude"], t["frequency"], t["gain"], t["octaves"])
    if t["old"]:
        o.put("i", t["noise"])
    else:
        o.put("iiB", t["noise"] + 1000, t["combination"], END)


def pack_layer(o, l):
    o.put("B", l["noiseCode"])
    o.put("fff", *l["origin"])
    o.put("fff", *l["scale"])
    o.put("fiiBiiffB", l["amplitude"], l["pictureOffsetX"], l["pictureOffsetY"],
          l["fractalOn"], l["octaves"], l["fractalMode"], l["frequencyFactor"],
          l["amplitudeFactor"], l["rotationOn"])
    o.put("15f", *l["rotation"])
    o.put("B", l["turbulenceOn"])
    pack_turbulence(o, l["turbulence"])
    o.put("fffi", l["extraA"], l["extraB"], l["offset"], l["kind"])
    if l["kind"] == 1:
        o.put("ii", l["mappingMode"], l["overSampling"])
        o.text(l["path"], 144)
        o.put("BB", l["mirrorX"], l["mirrorY"])
    else:
        pack_filter(o, l["filter"])


def pack_function(o, f):
    pack_options(o, f["options"])
    o.put("fii", f["amplitudeNorm"], f["combination"], f["kind"])
    if f["kind"] == 1:
        c = f["combined"]
        pack_function(o, c["sub1"])
        pack_function(o, c["sub2"])
        pack_filter(o, c["filter1"])
        pack_filter(o, c["filter2"])
        o.put("5f", *c["mixParameters"])
        o.put("fff", *c["mixDirection"])
        o.put("BBBB", *c["mixFlags"], END)
    o.put("i", len(f["layers"]))
    for l in f["layers"]:
        pack_layer(o, l)
    o.put("B", END)


def pack_variable(o, v, with_mode):
    pack_function(o, v["function"])
    pack_filter(o, v["filter1"])
    pack_filter(o, v["filter2"])
    o.put("fff", *v["scale"])
    if with_mode:
        o.put("i", v["mode"])


def pack_specular(o, s):
    o.put("B", s["variable"])
    if s["variable"]:
        pack_variable(o, s["part"], False)
    o.put("ffB", s["intensity"], s["size"], s["metallic"])
    o.put("fffB", *s["colour"], END)


def pack_transparency(o, t):
    o.put("ff", t["refractionIndex"], t["reflectiveWithAngle"])
    o.put("BBBBBB", *t["fadeOut"], *t["light"])
    o.put("f", t["clearness"])
    o.put("B", 1 if t["underlying"] else 0)
    if t["underlying"]:
        pack_material(o, t["underlying"])
    o.put("fffB", t["flareIntensity"], t["flareSpan"], t["spareValue"], t["variable"])
    if t["variable"]:
        pack_variable(o, t["part"], True)
    o.put("ffB", t["globalTransparency"], t["blur"], END)


def pack_reflection(o, r):
    o.put("B", r["variable"])
    if r["variable"]:
        pack_variable(o, r["part"], True)
    o.put("ffB", r["reflectivity"], r["blur"], END)


def pack_material(o, m):
    o.text(m["name"], 24)
    o.put("fh", m["scale"], m["previewRows"])
    pack_options(o, m["options"])
    o.put("BBBBBi", m["castShadows"], m["oneSided"], m["fuzzy"], m["additive"],
          m["worldCoordinates"], m["kind"])
    if m["kind"] == 1:
        x = m["mix"]
        pack_material(o, x["material1"])
        pack_material(o, x["material2"])
        o.put("5f", x["mixThreshold"], x["mixStripWidth"], x["slopeInfluence"],
              x["altitudeInfluence"], x["orientationInfluence"])
        o.put("fff", *x["azimuth"])
        o.put("BBBB", x["worldOrientation"], x["distribution"], x["onSteepSlopes"],
              x["atHighAltitudes"])
        pack_function(o, m["colourFunction"])
        pack_filter(o, m["colourFilter"])
        o.put("fff", *m["functionScale"])
        o.put("iB", x["mixingMethod"], END)
        return
    o.put("i", m["colourMode"])
    if m["colourMode"] == 1:
        o.text(m["path"], 144)
        o.put("iiBBii", m["mappingMode"], m["overSampling"], m["mirrorX"],
              m["mirrorY"], m["pictureOffsetX"], m["pictureOffsetY"])
    else:
        pack_filter(o, m["colourFilter"])
        pack_colour_map(o, m["colourMap"])
        o.put("B", 0)
    pack_function(o, m["colourFunction"])
    pack_function(o, m["bumpFunction"])
    o.put("B", 0)
    pack_filter(o, m["bumpFilter"])
    o.put("fff", *m["functionScale"])
    o.put("fff", *m["bumpScale"])
    o.put("f", m["bumpGain"])
    pack_specular(o, m["specular"])
    pack_transparency(o, m["transparency"])
    pack_reflection(o, m["reflection"])
    o.put("B", m["rotationOn"])
    o.put("15f", *m["rotation"])
    o.put("B", m["turbulenceOn"])
    pack_turbulence(o, m["turbulence"])
    o.put("Bf", m["cyclingOn"], m["cyclingAmount"])
    o.b += bytes(4)
    o.put("fffff", m["cyclingScale"], m["diffuse"], m["ambient"],
          m["shadowThreshold"], m["shadowSlope"])
    if m["tail"] == "old":
        o.put("B", END)
    else:
        o.put("BBB", MORE, m["colourTransmittedLight"], END)


PACKERS = {"filter": pack_filter, "colour_map": pack_colour_map,
           "turbulence": pack_turbulence, "layer": pack_layer,
           "options": pack_options, "function": pack_function,
           "specular": pack_specular, "transparency": pack_transparency,
           "reflection": pack_reflection, "material": pack_material}


def pack(kind, value):
    o = Out()
    PACKERS[kind](o, value)
    return bytes(o.b)


# ----------------------------------------------------------------- parsers

class In:
    def __init__(self, data):
        self.d = data
        self.at = 0
        self.closings = []

    def get(self, fmt):
        size = struct.calcsize("<" + fmt)
        if self.at + size > len(self.d):
            raise BadBody("ends at %d" % self.at)
        v = struct.unpack_from("<" + fmt, self.d, self.at)
        self.at += size
        return v if len(v) > 1 else v[0]

    def text(self, size):
        raw = self.get("%ds" % size)
        return raw.split(b"\0")[0].decode("latin-1")

    def close(self, expected=END):
        at = self.at
        if self.get("B") != expected:
            raise BadBody("no closing byte at %d" % at)
        self.closings.append(at)

    def left(self):
        return len(self.d) - self.at


def parse_filter(i):
    f = {"smooth": i.get("B"), "identity": i.get("B"), "flag3": i.get("B")}
    n = i.get("i")
    if n <= 0 or n * 45 > i.left():
        raise BadBody("filter count %d" % n)
    f["points"] = []
    for _ in range(n):
        x, y = i.get("hh")
        p = {"x": x, "y": y, "readable": list(i.get("hhhhffB")),
             "extra": list(i.get("hf")), "segment": list(i.get("hffff"))}
        f["points"].append(p)
    i.close()
    if f["points"][-1]["x"] != 10000:
        raise BadBody("filter does not end at 10000")
    return f


def parse_colour_map(i):
    n = i.get("i")
    if n < 0 or n * 5 > i.left():
        raise BadBody("colour map count %d" % n)
    keys = [list(i.get("hBBB")) for _ in range(n)]
    i.close()
    return keys


def parse_options(i):
    return {"previewObject": i.get("i"), "backgroundType": i.get("i"),
            "background": parse_colour_map(i), "second": parse_colour_map(i)}


def parse_turbulence(i):
    t = {"amplitude": i.get("f"), "frequency": i.get("f"), "gain": i.get("f"),
         "octaves": i.get("h")}
    noise = i.get("i")
    if noise < 1000:
        t.update(noise=noise, combination=0, old=True)
        return t
    t.update(noise=noise - 1000, combination=i.get("i"), old=False)
    i.close()
    return t


def parse_layer(i):
    l = {"noiseCode": i.get("B"), "origin": list(i.get("fff")),
         "scale": list(i.get("fff")), "amplitude": i.get("f"),
         "pictureOffsetX": i.get("i"), "pictureOffsetY": i.get("i"),
         "fractalOn": i.get("B"), "octaves": i.get("i"),
         "fractalMode": i.get("i"), "frequencyFactor": i.get("f"),
         "amplitudeFactor": i.get("f"), "rotationOn": i.get("B"),
         "rotation": list(i.get("15f")), "turbulenceOn": i.get("B")}
    l["turbulence"] = parse_turbulence(i)
    l.update(extraA=i.get("f"), extraB=i.get("f"), offset=i.get("f"), kind=i.get("i"))
    if l["kind"] == 1:
        l.update(mappingMode=i.get("i"), overSampling=i.get("i"), path=i.text(144),
                 mirrorX=i.get("B"), mirrorY=i.get("B"))
    elif l["kind"] == 0:
        l["filter"] = parse_filter(i)
    else:
        raise BadBody("layer kind %d" % l["kind"])
    return l


def parse_function(i):
    f = {"options": parse_options(i), "amplitudeNorm": i.get("f"),
         "combination": i.get("i"), "kind": i.get("i")}
    if f["kind"] == 1:
        c = {"sub1": parse_function(i), "sub2": parse_function(i),
             "filter1": parse_filter(i), "filter2": parse_filter(i),
             "mixParameters": list(i.get("5f")), "mixDirection": list(i.get("fff")),
             "mixFlags": list(i.get("BBB"))}
        i.close()
        f["combined"] = c
    n = i.get("i")
    if n < 0 or n * 203 > i.left():
        raise BadBody("layer count %d" % n)
    f["layers"] = [parse_layer(i) for _ in range(n)]
    i.close()
    return f


def parse_variable(i, with_mode):
    v = {"function": parse_function(i), "filter1": parse_filter(i),
         "filter2": parse_filter(i), "scale": list(i.get("fff"))}
    if with_mode:
        v["mode"] = i.get("i")
    return v


def parse_specular(i):
    s = {"variable": i.get("B")}
    if s["variable"]:
        s["part"] = parse_variable(i, False)
    s.update(intensity=i.get("f"), size=i.get("f"), metallic=i.get("B"),
             colour=list(i.get("fff")))
    i.close()
    return s


def parse_transparency(i):
    t = {"refractionIndex": i.get("f"), "reflectiveWithAngle": i.get("f"),
         "fadeOut": list(i.get("BBB")), "light": list(i.get("BBB")),
         "clearness": i.get("f")}
    t["underlying"] = parse_material(i) if i.get("B") == 1 else None
    t.update(flareIntensity=i.get("f"), flareSpan=i.get("f"),
             spareValue=i.get("f"), variable=i.get("B"))
    if t["variable"]:
        t["part"] = parse_variable(i, True)
    t.update(globalTransparency=i.get("f"), blur=i.get("f"))
    i.close()
    return t


def parse_reflection(i):
    r = {"variable": i.get("B")}
    if r["variable"]:
        r["part"] = parse_variable(i, True)
    r.update(reflectivity=i.get("f"), blur=i.get("f"))
    i.close()
    return r


def parse_material(i):
    m = {"name": i.text(24), "scale": i.get("f"), "previewRows": i.get("h"),
         "options": parse_options(i), "castShadows": i.get("B"),
         "oneSided": i.get("B"), "fuzzy": i.get("B"), "additive": i.get("B"),
         "worldCoordinates": i.get("B"), "kind": i.get("i")}
    if m["kind"] == 1:
        x = {"material1": parse_material(i), "material2": parse_material(i)}
        (x["mixThreshold"], x["mixStripWidth"], x["slopeInfluence"],
         x["altitudeInfluence"], x["orientationInfluence"]) = i.get("5f")
        x["azimuth"] = list(i.get("fff"))
        (x["worldOrientation"], x["distribution"], x["onSteepSlopes"],
         x["atHighAltitudes"]) = i.get("BBBB")
        m["colourFunction"] = parse_function(i)
        m["colourFilter"] = parse_filter(i)
        m["functionScale"] = list(i.get("fff"))
        x["mixingMethod"] = i.get("i")
        i.close()
        m["mix"] = x
        return m
    m["colourMode"] = i.get("i")
    if m["colourMode"] == 1:
        m["path"] = i.text(144)
        (m["mappingMode"], m["overSampling"], m["mirrorX"], m["mirrorY"],
         m["pictureOffsetX"], m["pictureOffsetY"]) = i.get("iiBBii")
    else:
        m["colourFilter"] = parse_filter(i)
        m["colourMap"] = parse_colour_map(i)
        i.get("B")
    m["colourFunction"] = parse_function(i)
    m["bumpFunction"] = parse_function(i)
    i.get("B")
    m["bumpFilter"] = parse_filter(i)
    m["functionScale"] = list(i.get("fff"))
    m["bumpScale"] = list(i.get("fff"))
    m["bumpGain"] = i.get("f")
    m["specular"] = parse_specular(i)
    m["transparency"] = parse_transparency(i)
    m["reflection"] = parse_reflection(i)
    m["rotationOn"] = i.get("B")
    m["rotation"] = list(i.get("15f"))
    m["turbulenceOn"] = i.get("B")
    m["turbulence"] = parse_turbulence(i)
    m["cyclingOn"], m["cyclingAmount"] = i.get("Bf")
    i.get("4s")
    (m["cyclingScale"], m["diffuse"], m["ambient"], m["shadowThreshold"],
     m["shadowSlope"]) = i.get("5f")
    at = i.at
    tail = i.get("B")
    if tail == END:
        i.closings.append(at)
        m["tail"] = "old"
    elif tail == MORE:
        i.closings.append(at)
        m["tail"] = "new"
        m["colourTransmittedLight"] = i.get("B")
        i.close()
    else:
        raise BadBody("material tail %d" % tail)
    return m


PARSERS = {"filter": parse_filter, "colour_map": parse_colour_map,
           "turbulence": parse_turbulence, "layer": parse_layer,
           "options": parse_options, "function": parse_function,
           "specular": parse_specular, "transparency": parse_transparency,
           "reflection": parse_reflection, "material": parse_material}


def parse(kind, data):
    i = In(data)
    value = PARSERS[kind](i)
    if i.at != len(data):
        raise BadBody("%d bytes after the body" % (len(data) - i.at))
    return value, i.closings


def flatten(value, path, out):
    if isinstance(value, dict):
        for k, v in value.items():
            flatten(v, path + [k], out)
    elif isinstance(value, list):
        for n, v in enumerate(value):
            flatten(v, path + [str(n)], out)
    elif value is None:
        out.append((".".join(path), "none"))
    elif isinstance(value, float):
        out.append((".".join(path), repr(value)))
    else:
        out.append((".".join(path), str(value)))


# ------------------------------------------------------------------- cases

def point(x, y, k):
    p = new_point(x, y)
    p["readable"] = [x - 100, x, y - 50, y, 0.25 * k, -0.5 * k, k % 2]
    p["extra"] = [3 * k, 1.5 * k]
    p["segment"] = [x - 500, 0.125 * k, -0.25, 1.0 + k, 0.0625]
    return p


def custom_filter():
    return {"smooth": 1, "identity": 0, "flag3": 7,
            "points": [point(0, 2000, 1), point(4500, 9000, 2), point(10000, 500, 3)]}


def custom_options():
    return {"previewObject": 5, "backgroundType": 0,
            "background": [[0, 1, 2, 3], [2500, 40, 50, 60], [10000, 200, 210, 220]],
            "second": [[10000, 9, 8, 7]]}


def custom_turbulence(noise=3):
    return {"amplitude": 0.75, "frequency": 2.5, "gain": 0.375, "octaves": 5,
            "noise": noise, "combination": 2, "old": False}


def custom_layer():
    l = new_layer()
    l.update(noiseCode=23, origin=[1.5, -2.0, 3.25], scale=[0.5, 2.0, 4.0],
             amplitude=0.8, pictureOffsetX=12, pictureOffsetY=-7, fractalOn=1,
             octaves=6, fractalMode=2, frequencyFactor=2.25, amplitudeFactor=0.625,
             rotationOn=1, rotation=[0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0,
                                     0.0, 0.0, 90.0, 0.0, 0.0, 0.0],
             turbulenceOn=1, turbulence=custom_turbulence(), extraA=0.125,
             extraB=3.5, offset=-0.25, filter=custom_filter())
    return l


def picture_layer():
    l = custom_layer()
    l.update(kind=1, mappingMode=2, overSampling=3, path=PICTURE, mirrorX=1, mirrorY=0)
    return l


def custom_function():
    return {"options": custom_options(), "amplitudeNorm": 0.75, "combination": 4,
            "kind": 0, "layers": [custom_layer(), new_layer()]}


def combined_function():
    f = new_function()
    f.update(kind=1, combination=2, amplitudeNorm=1.25)
    c = combined_parts()
    c["sub1"] = custom_function()
    c["filter2"] = custom_filter()
    c["mixParameters"] = [0.3, 0.2, 0.1, 0.9, 0.6]
    c["mixDirection"] = [0.0, 1.0, 0.0]
    c["mixFlags"] = [1, 0, 1]
    f["combined"] = c
    return f


def picture_function():
    f = custom_function()
    f["layers"] = [picture_layer(), custom_layer(), picture_layer()]
    return f


def custom_specular():
    part = variable_part()
    part["function"] = custom_function()
    part["filter1"] = custom_filter()
    part["scale"] = [2.0, 3.0, 4.0]
    return {"variable": 1, "part": part, "intensity": 0.7, "size": 0.2,
            "metallic": 1, "colour": [0.5, 0.25, 1.0]}


def custom_transparency(underlying=None):
    part = variable_part()
    part["function"] = custom_function()
    part["filter2"] = custom_filter()
    part["scale"] = [0.5, 0.5, 2.0]
    part["mode"] = 1
    return {"refractionIndex": 1.33, "reflectiveWithAngle": 2.5,
            "fadeOut": [10, 20, 30], "light": [40, 50, 60], "clearness": 0.002,
            "underlying": underlying, "flareIntensity": 4.0, "flareSpan": 0.75,
            "spareValue": 0.5, "variable": 1, "part": part,
            "globalTransparency": 0.6, "blur": 0.05}


def custom_reflection():
    part = variable_part()
    part["function"] = custom_function()
    part["mode"] = 0
    return {"variable": 1, "part": part, "reflectivity": 0.35, "blur": 0.1}


def custom_material():
    m = new_material()
    m.update(name="Granite veined", scale=2.5, previewRows=37,
             options=custom_options(), castShadows=0, oneSided=1, fuzzy=1,
             additive=1, worldCoordinates=0, colourMode=0,
             colourFilter=custom_filter(),
             colourMap=[[0, 10, 20, 30], [5000, 90, 80, 70], [10000, 1, 2, 3]],
             colourFunction=custom_function(), bumpFunction=combined_function(),
             bumpFilter=custom_filter(), functionScale=[1.5, 2.5, 3.5],
             bumpScale=[0.25, 0.5, 0.75], bumpGain=0.3,
             specular=custom_specular(), transparency=custom_transparency(),
             reflection=custom_reflection(), rotationOn=1,
             rotation=[1.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0,
                       90.0, 0.0, 0.0, 0.0, 0.0, 0.0],
             turbulenceOn=1, turbulence=custom_turbulence(7), cyclingOn=1,
             cyclingAmount=0.6, cyclingScale=0.125, diffuse=0.7, ambient=0.2,
             shadowThreshold=0.5, shadowSlope=2.0, colourTransmittedLight=1)
    return m


def picture_material():
    m = new_material()
    m.update(name="Photo", path=PICTURE, mappingMode=3, overSampling=2,
             mirrorX=1, mirrorY=1, pictureOffsetX=-5, pictureOffsetY=9)
    return m


def mixed_material():
    m = new_material()
    m.update(name="Mix", kind=1, colourFunction=custom_function(),
             colourFilter=custom_filter(), functionScale=[3.0, 2.0, 1.0])
    x = mix_parts()
    # A sub-material is read with preview rows 100, whatever the file held.
    x["material1"] = dict(custom_material(), previewRows=100)
    x["material2"] = picture_material()
    x.update(mixThreshold=0.6, mixStripWidth=0.2, slopeInfluence=0.7,
             altitudeInfluence=0.3, orientationInfluence=0.4, azimuth=[0.0, 1.0, 0.0],
             worldOrientation=0, distribution=1, onSteepSlopes=1,
             atHighAltitudes=0, mixingMethod=3)
    m["mix"] = x
    return m


def underlying_material():
    m = new_material()
    m.update(name="Glass over rock", colourMode=0)
    m["transparency"] = custom_transparency(dict(custom_material(), previewRows=100))
    return m


def to_float32(value):
    """The value as the file holds it: every float rounded to single."""
    if isinstance(value, dict):
        return {k: to_float32(v) for k, v in value.items()}
    if isinstance(value, list):
        return [to_float32(v) for v in value]
    if isinstance(value, float):
        return struct.unpack("<f", struct.pack("<f", value))[0]
    return value


CASES = [
    ("filter_new", "filter", new_filter),
    ("filter_custom", "filter", custom_filter),
    ("colour_map_new", "colour_map", new_colour_map),
    ("colour_map_custom", "colour_map", lambda: [[0, 5, 6, 7], [3000, 70, 80, 90], [10000, 250, 240, 230]]),
    ("colour_map_empty", "colour_map", lambda: []),
    ("turbulence_new", "turbulence", new_turbulence),
    ("turbulence_custom", "turbulence", custom_turbulence),
    ("options_new", "options", new_options),
    ("options_custom", "options", custom_options),
    ("layer_new", "layer", new_layer),
    ("layer_custom", "layer", custom_layer),
    ("layer_picture", "layer", picture_layer),
    ("function_new", "function", new_function),
    ("function_custom", "function", custom_function),
    ("function_combined", "function", combined_function),
    ("function_pictures", "function", picture_function),
    ("specular_new", "specular", new_specular),
    ("specular_custom", "specular", custom_specular),
    ("transparency_new", "transparency", new_transparency),
    ("transparency_custom", "transparency", custom_transparency),
    ("reflection_new", "reflection", new_reflection),
    ("reflection_custom", "reflection", custom_reflection),
    ("material_new", "material", new_material),
    ("material_custom", "material", custom_material),
    ("material_picture", "material", picture_material),
    ("material_mixed", "material", mixed_material),
    ("material_underlying", "material", underlying_material),
]


def main(argv):
    if len(argv) == 3 and argv[1] == "build":
        with open(argv[2] + "/manifest", "w") as manifest:
            for name, kind, make in CASES:
                with open("%s/%s.bin" % (argv[2], name), "wb") as f:
                    f.write(pack(kind, to_float32(make())))
                manifest.write("%s %s\n" % (name, kind))
        return 0
    if len(argv) == 4 and argv[1] in ("parse", "closings"):
        with open(argv[3], "rb") as f:
            data = f.read()
        try:
            value, closings = parse(argv[2], data)
        except BadBody as e:
            print("bad body: %s" % e, file=sys.stderr)
            return 1
        if argv[1] == "closings":
            print(" ".join(str(c) for c in closings))
        else:
            lines = []
            flatten(value, [], lines)
            for path, text in lines:
                print(path, text)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
