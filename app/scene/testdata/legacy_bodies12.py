#!/usr/bin/python3
"""Builds version 1.2 element bodies and, beside each, the current-form body
it converts to, both written from the format's tables alone (little-endian,
no padding; struct only). The current form comes from element_bodies.py's
packers and defaults.

  legacy_bodies12.py build FOLDER   NAME.v12 (the 1.2 body) and NAME.cur
                                    (the converted body in the current
                                    form) a case, and FOLDER/manifest
                                    ("case kind good|bad" lines; a bad
                                    case has no NAME.cur)

Kinds: filter colour_map options turbulence layer function specular
transparency reflection material. Picture layers and picture materials name
Bitmaps\\golden.bmp; the caller puts that picture in the program folder.
"""
import copy
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_bodies as cur  # noqa: E402

END = cur.END
PICTURE = cur.PICTURE


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def flag(v):
    return 1 if v != 0 else 0


# ----------------------------------------------------------- 1.2 packers

def pack_filter(o, f):
    o.put("hhh", f["smooth"], f["identity"], len(f["points"]))
    for p in f["points"]:
        o.put("hh", p["x"], p["y"])
        o.put("hhhhffh", *p["readable"])
        o.put("hf", *p["extra"])
        o.put("hffff", *p["segment"])
    o.put("B", END)


def pack_colour_map(o, keys):
    o.put("h", len(keys))
    for k in keys:
        o.put("hBBB", *k)
    o.put("B", END)


def pack_options(o, d):
    o.put("hh", d["previewObject"], d["backgroundType"])
    pack_colour_map(o, d["background"])
    pack_colour_map(o, d["second"])


def pack_turbulence(o, t):
    o.put("fffh", t["amplitude"], t["frequency"], t["gain"], t["octaves"])


def pack_layer(o, l):
    o.put("B", l["noiseCode"])
    o.put("7f", *l["origin"], *l["scale"], l["amplitude"])
    o.put("h", l["rotationOn"])
    o.put("12f", *l["rotation"][:12])
    o.put("h", l["turbulenceOn"])
    pack_turbulence(o, l["turbulence"])
    o.put("h", l["kind"])
    if l["kind"] == 1:
        o.put("hh", l["mappingMode"], l["overSampling"])
        o.text(l["path"], 144)
        o.put("hh", l["mirrorX"], l["mirrorY"])


def pack_function(o, f):
    pack_options(o, f["options"])
    o.put("fh", f["amplitudeNorm"], len(f["layers"]))
    for l in f["layers"]:
        pack_layer(o, l)
    o.put("B", END)


def pack_specular(o, s):
    o.put("h", s["variable"])
    if s["variable"]:
        pack_function(o, s["function"])
        pack_filter(o, s["intensityFilter"])
        pack_filter(o, s["sizeFilter"])
        o.put("fffh", *s["scale"], s["skipped"])
    else:
        o.put("ffh", s["intensity"], s["size"], s["metallic"])
    o.put("B", END)


def pack_transparency(o, t):
    o.put("f", t["refractionIndex"])
    o.put("BBBBBB", *t["fadeOut"], *t["light"])
    o.put("fh", t["clearness"], 1 if t["underlying"] else 0)
    if t["underlying"]:
        pack_material(o, t["underlying"])
    o.put("h", t["variable"])
    if t["variable"]:
        pack_function(o, t["function"])
        pack_filter(o, t["filter"])
        o.put("fffh", *t["scale"], t["mode"])
    else:
        o.put("f", t["globalTransparency"])
    o.put("B", END)


def pack_reflection(o, r):
    o.put("h", r["variable"])
    if r["variable"]:
        pack_function(o, r["function"])
        pack_filter(o, r["filter"])
        o.put("fffi", *r["scale"], r["mode"])
    else:
        o.put("f", r["reflectivity"])
    o.put("B", END)


def pack_material(o, m):
    name = m["name"][:25]
    o.b += name + bytes(25 - len(name))
    o.put("f", m["scale"])
    o.b += bytes([7, 8, 9])
    pack_options(o, m["options"])
    o.put("h", m["kind"])
    if m["kind"] == 1:
        pack_material(o, m["material1"])
        pack_material(o, m["material2"])
        o.put("4f", m["mixThreshold"], m["mixStripWidth"], m["slopeInfluence"],
              m["altitudeInfluence"])
        o.put("hhh", m["distribution"], m["onSteepSlopes"], m["atHighAltitudes"])
        pack_function(o, m["colourFunction"])
        pack_filter(o, m["colourFilter"])
        o.put("fff", *m["functionScale"])
        o.put("B", END)
        return
    o.put("h", m["colourMode"])
    if m["colourMode"] == 1:
        o.text(m["path"], 144)
        o.put("hhhh", m["mappingMode"], m["overSampling"], m["mirrorX"], m["mirrorY"])
    else:
        pack_filter(o, m["colourFilter"])
        pack_colour_map(o, m["colourMap"])
        o.put("h", -1)
    pack_function(o, m["colourFunction"])
    pack_function(o, m["bumpFunction"])
    o.put("h", 77)
    pack_filter(o, m["bumpFilter"])
    o.put("fff", *m["functionScale"])
    o.put("fff", *m["bumpScale"])
    o.put("f", m["bumpGain"])
    pack_specular(o, m["specular"])
    pack_transparency(o, m["transparency"])
    pack_reflection(o, m["reflection"])
    o.put("h", m["rotationOn"])
    o.put("12f", *m["rotation"][:12])
    o.put("h", m["turbulenceOn"])
    pack_turbulence(o, m["turbulence"])
    o.put("hf", m["cyclingOn"], m["cyclingAmount"])
    o.b += bytes([1, 2, 3, 4])
    o.put("5f", m["cyclingScale"], m["diffuse"], m["ambient"],
          m["shadowThreshold"], m["shadowSlope"])
    o.put("B", END)


PACKERS = {"filter": pack_filter, "colour_map": pack_colour_map,
           "options": pack_options, "turbulence": pack_turbulence,
           "layer": pack_layer, "function": pack_function,
           "specular": pack_specular, "transparency": pack_transparency,
           "reflection": pack_reflection, "material": pack_material}


# ------------------------------------- the conversion, field by field

def to_filter(f, flag3=0):
    out = {"smooth": flag(f["smooth"]), "identity": flag(f["identity"]),
           "flag3": flag3, "points": []}
    for p in f["points"]:
        q = copy.deepcopy(p)
        q["readable"][6] = flag(q["readable"][6])
        out["points"].append(q)
    return out


def to_options(d):
    return copy.deepcopy(d)


def to_turbulence(t, noise):
    return {"amplitude": t["amplitude"], "frequency": t["frequency"],
            "gain": t["gain"], "octaves": t["octaves"], "noise": noise,
            "combination": 0, "old": False}


def to_layer(l):
    out = cur.new_layer()
    out.update(noiseCode=l["noiseCode"], origin=list(l["origin"]),
               scale=list(l["scale"]), amplitude=l["amplitude"],
               rotationOn=flag(l["rotationOn"]),
               rotation=list(l["rotation"][:12]) + [0.0, 0.0, 0.0],
               turbulenceOn=flag(l["turbulenceOn"]),
               turbulence=to_turbulence(l["turbulence"], out["turbulence"]["noise"]))
    if l["kind"] == 1:
        out.update(kind=1, mappingMode=l["mappingMode"], overSampling=l["overSampling"],
                   path=l["path"], mirrorX=flag(l["mirrorX"]), mirrorY=flag(l["mirrorY"]))
    return out


def to_function(f, scale=None):
    out = cur.new_function()
    out.update(options=to_options(f["options"]), amplitudeNorm=f["amplitudeNorm"],
               layers=[to_layer(l) for l in f["layers"]])
    if scale is not None:
        convert_turbulence(out, scale)
    return out


def convert_turbulence(function, scale):
    for layer in function["layers"]:
        if not layer["turbulenceOn"]:
            continue
        sizes = [s * k for s, k in zip(scale, layer["scale"])]
        kept = [v for v in sizes if v != 0 and abs(v) < 1e8]
        total = sum(v * v for v in kept)
        if total == 0 or not kept:
            return
        m = math.sqrt(total / len(kept))
        t = layer["turbulence"]
        t["frequency"] = f32(t["frequency"] * m)
        if t["frequency"] != 0:
            t["frequency"] = f32(1.0 / t["frequency"])
        if t["gain"] != 0:
            t["gain"] = f32(1.0 / t["gain"])
        layer["turbulenceOn"] = 0


def to_specular(s):
    out = cur.new_specular()
    out["variable"] = flag(s["variable"])
    if s["variable"]:
        part = cur.variable_part()
        part.update(function=to_function(s["function"], s["scale"]),
                    filter1=to_filter(s["intensityFilter"]),
                    filter2=to_filter(s["sizeFilter"]), scale=list(s["scale"]))
        out.update(part=part, intensity=1.0, size=1.0, metallic=1)
    else:
        out.update(intensity=s["intensity"], size=s["size"], metallic=flag(s["metallic"]))
    return out


def to_transparency(t):
    out = cur.new_transparency()
    out.update(refractionIndex=1.0 if t["refractionIndex"] > 10 else t["refractionIndex"],
               fadeOut=list(t["fadeOut"]), light=list(t["light"]),
               clearness=t["clearness"], variable=flag(t["variable"]))
    if t["underlying"]:
        out["underlying"] = dict(to_material(t["underlying"]), previewRows=100)
    if t["variable"]:
        part = cur.variable_part()
        part.update(function=to_function(t["function"], t["scale"]),
                    filter1=to_filter(t["filter"]), scale=list(t["scale"]), mode=t["mode"])
        out.update(part=part, globalTransparency=1.0)
    else:
        out["globalTransparency"] = t["globalTransparency"]
    return out


def to_reflection(r):
    out = cur.new_reflection()
    out["variable"] = flag(r["variable"])
    if r["variable"]:
        part = cur.variable_part()
        part.update(function=to_function(r["function"], r["scale"]),
                    filter1=to_filter(r["filter"]), scale=list(r["scale"]), mode=r["mode"])
        out.update(part=part, reflectivity=1.0)
    else:
        out["reflectivity"] = r["reflectivity"]
    return out


def to_material(m):
    out = cur.new_material()
    if m["name"][:1] not in (b"", b"\0"):
        out["name"] = m["name"].split(b"\0")[0][:23].decode("latin-1")
    out.update(scale=m["scale"], options=to_options(m["options"]), kind=m["kind"])
    if m["kind"] == 1:
        x = cur.mix_parts()
        x.update(material1=dict(to_material(m["material1"]), previewRows=100),
                 material2=dict(to_material(m["material2"]), previewRows=100),
                 mixThreshold=m["mixThreshold"], mixStripWidth=m["mixStripWidth"],
                 slopeInfluence=m["slopeInfluence"], altitudeInfluence=m["altitudeInfluence"],
                 distribution=flag(m["distribution"]), onSteepSlopes=flag(m["onSteepSlopes"]),
                 atHighAltitudes=flag(m["atHighAltitudes"]))
        out.update(mix=x, colourFunction=to_function(m["colourFunction"], m["functionScale"]),
                   colourFilter=to_filter(m["colourFilter"]),
                   functionScale=list(m["functionScale"]))
        return out
    out["colourMode"] = m["colourMode"]
    if m["colourMode"] == 1:
        out.update(path=m["path"], mappingMode=m["mappingMode"],
                   overSampling=m["overSampling"], mirrorX=flag(m["mirrorX"]),
                   mirrorY=flag(m["mirrorY"]))
    else:
        out.update(colourFilter=to_filter(m["colourFilter"]),
                   colourMap=copy.deepcopy(m["colourMap"]))
    threshold = m["shadowThreshold"]
    if not threshold >= f32(0.01):
        threshold = f32(0.01)
    if threshold > f32(0.9):
        threshold = f32(0.9)
    out.update(colourFunction=to_function(m["colourFunction"], m["functionScale"]),
               bumpFunction=to_function(m["bumpFunction"], m["bumpScale"]),
               bumpFilter=to_filter(m["bumpFilter"]),
               functionScale=list(m["functionScale"]), bumpScale=list(m["bumpScale"]),
               bumpGain=m["bumpGain"], specular=to_specular(m["specular"]),
               transparency=to_transparency(m["transparency"]),
               reflection=to_reflection(m["reflection"]),
               rotationOn=flag(m["rotationOn"]),
               rotation=list(m["rotation"][:12]) + [0.0, 0.0, 0.0],
               turbulenceOn=0,
               turbulence=to_turbulence(m["turbulence"], out["turbulence"]["noise"]),
               cyclingOn=flag(m["cyclingOn"]), cyclingAmount=m["cyclingAmount"],
               cyclingScale=m["cyclingScale"], diffuse=m["diffuse"], ambient=m["ambient"],
               shadowThreshold=threshold, shadowSlope=f32(1.0 / threshold),
               tail="new", colourTransmittedLight=0)
    return out


CONVERTERS = {"filter": to_filter, "colour_map": copy.deepcopy,
              "options": to_options,
              # A lone block keeps the reset's noise kind: a new block's 0.
              "turbulence": lambda t: to_turbulence(t, 0),
              "layer": to_layer, "function": to_function,
              "specular": to_specular, "transparency": to_transparency,
              "reflection": to_reflection, "material": to_material}


# ------------------------------------------------------------------ cases

def point(x, y, k):
    p = cur.new_point(x, y)
    p["readable"] = [x - 100, x, y - 50, y, 0.25 * k, -0.5 * k, (k % 3) * -3]
    p["extra"] = [3 * k, 1.5 * k]
    p["segment"] = [x - 500, 0.125 * k, -0.25, 1.0 + k, 0.0625]
    return p


def filter3():
    return {"smooth": -2, "identity": 0,
            "points": [point(0, 2000, 1), point(4500, 9000, 2), point(10000, 500, 3)]}


def filter1():
    return {"smooth": 0, "identity": 1, "points": [point(10000, 10000, 0)]}


def options():
    return {"previewObject": -2, "backgroundType": 3,
            "background": [[0, 1, 2, 3], [10000, 200, 210, 220]],
            "second": [[0, 9, 8, 7], [4000, 1, 1, 1], [10000, 255, 0, 255]]}


def turbulence(freq=0.5, gain=4.0):
    return {"amplitude": 0.75, "frequency": freq, "gain": gain, "octaves": -3}


ROTATION = [0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 90.0]


def layer(scale=(2.0, 2.0, 2.0), on=5):
    return {"noiseCode": 23, "origin": [1.5, -2.0, 3.25], "scale": list(scale),
            "amplitude": 0.8, "rotationOn": -1, "rotation": list(ROTATION),
            "turbulenceOn": on, "turbulence": turbulence(), "kind": 0}


def picture_layer():
    l = layer()
    l.update(kind=1, mappingMode=2, overSampling=-3, path=PICTURE, mirrorX=4, mirrorY=0)
    return l


def other_kind_layer():
    return dict(layer(), kind=7)


def function(layers=None):
    return {"options": options(), "amplitudeNorm": 0.75,
            "layers": layers if layers is not None else
            [layer(), layer((3.0, 0.0, 4.0)), layer(on=0)]}


def stopping_function():
    # The first converted layer has nothing to scale by: every layer stays.
    return function([layer((0.0, 0.0, 0.0)), layer()])


def specular_plain():
    return {"variable": 0, "intensity": 0.7, "size": 0.2, "metallic": 3}


def specular_variable():
    return {"variable": 2, "function": function(), "intensityFilter": filter3(),
            "sizeFilter": filter1(), "scale": [1.0, 1.0, 1.0], "skipped": 31}


def transparency_plain(index=12.0, underlying=None):
    return {"refractionIndex": index, "fadeOut": [10, 20, 30], "light": [40, 50, 60],
            "clearness": 0.002, "underlying": underlying, "variable": 0,
            "globalTransparency": 0.6}


def transparency_variable():
    t = transparency_plain(1.33)
    t.update(variable=-1, function=function(), filter=filter3(),
             scale=[0.5, 0.5, 2.0], mode=-2)
    return t


def reflection_plain():
    return {"variable": 0, "reflectivity": 0.35}


def reflection_variable():
    return {"variable": 1, "function": function(), "filter": filter3(),
            "scale": [1e9, 3.0, 4.0], "mode": 70000}


def simple_material(name=b"Granite veined"):
    return {"name": name, "scale": 2.5, "options": options(), "kind": 0,
            "colourMode": 0, "colourFilter": filter3(),
            "colourMap": [[0, 10, 20, 30], [10000, 1, 2, 3]],
            "colourFunction": function(), "bumpFunction": function([layer((0.5, 1.0, 0.0))]),
            "bumpFilter": filter1(), "functionScale": [1.0, 1.0, 1.0],
            "bumpScale": [4.0, 2.0, 8.0], "bumpGain": 0.3,
            "specular": specular_plain(), "transparency": transparency_plain(),
            "reflection": reflection_plain(), "rotationOn": 1,
            "rotation": list(ROTATION), "turbulenceOn": 1, "turbulence": turbulence(),
            "cyclingOn": -4, "cyclingAmount": 0.6, "cyclingScale": 0.125,
            "diffuse": 0.7, "ambient": 0.2, "shadowThreshold": 0.95, "shadowSlope": 7.0}


def variable_material():
    m = simple_material(b"A name longer than the field")
    m.update(specular=specular_variable(), transparency=transparency_variable(),
             reflection=reflection_variable(), shadowThreshold=0.001, kind=-5,
             colourMode=3)
    return m


def unnamed_material():
    m = simple_material(b"\0left over")
    m["shadowThreshold"] = 0.5
    return m


def picture_material():
    m = simple_material(b"Photo")
    m.update(colourMode=1, path=PICTURE, mappingMode=3, overSampling=2, mirrorX=-1, mirrorY=0)
    return m


def mixed_material():
    return {"name": b"Mix", "scale": 3.0, "options": options(), "kind": 1,
            "material1": simple_material(), "material2": picture_material(),
            "mixThreshold": 0.6, "mixStripWidth": 0.2, "slopeInfluence": 0.7,
            "altitudeInfluence": 0.3, "distribution": 9, "onSteepSlopes": 0,
            "atHighAltitudes": -1, "colourFunction": function(),
            "colourFilter": filter3(), "functionScale": [3.0, 2.0, 1.0]}


def underlying_material():
    m = simple_material(b"Glass over rock")
    m["transparency"] = transparency_plain(1.5, mixed_material())
    return m


def small_material():
    m = simple_material(b"Layer")
    m.update(colourFunction=function([]), bumpFunction=function([]))
    return m


def deep_material(levels):
    """levels underlying materials, one inside the other."""
    m = small_material()
    for _ in range(levels):
        outer = small_material()
        outer["transparency"] = transparency_plain(1.5, m)
        m = outer
    return m


CASES = [
    ("filter_three", "filter", filter3),
    ("filter_one", "filter", filter1),
    ("colour_map_keys", "colour_map", lambda: [[0, 5, 6, 7], [3000, 70, 80, 90], [10000, 250, 240, 230]]),
    ("colour_map_empty", "colour_map", lambda: []),
    ("options", "options", options),
    ("turbulence", "turbulence", turbulence),
    ("layer_noise", "layer", layer),
    ("layer_picture", "layer", picture_layer),
    ("layer_other_kind", "layer", other_kind_layer),
    ("function_layers", "function", function),
    ("function_no_layers", "function", lambda: function([])),
    ("specular_plain", "specular", specular_plain),
    ("specular_variable", "specular", specular_variable),
    ("transparency_index", "transparency", transparency_plain),
    ("transparency_variable", "transparency", transparency_variable),
    ("transparency_underlying", "transparency", lambda: transparency_plain(1.2, simple_material())),
    ("reflection_plain", "reflection", reflection_plain),
    ("reflection_variable", "reflection", reflection_variable),
    ("material_simple", "material", simple_material),
    ("material_variable", "material", variable_material),
    ("material_unnamed", "material", unnamed_material),
    ("material_picture", "material", picture_material),
    ("material_mixed", "material", mixed_material),
    ("material_underlying", "material", underlying_material),
    ("material_deepest", "material", lambda: deep_material(16)),
]

# Bodies every reader must refuse.
BAD_CASES = [
    ("material_too_deep", "material", lambda: deep_material(17)),
    ("filter_no_points", "filter", lambda: dict(filter1(), points=[])),
    ("filter_short_end", "filter", lambda: dict(filter1(), points=[point(9000, 1, 1)])),
]


def f32_all(value):
    if isinstance(value, dict):
        return {k: f32_all(v) for k, v in value.items()}
    if isinstance(value, list):
        return [f32_all(v) for v in value]
    if isinstance(value, float):
        return f32(value)
    return value


def legacy_bytes(kind, value):
    o = cur.Out()
    PACKERS[kind](o, value)
    return bytes(o.b)


def main(argv):
    if len(argv) == 3 and argv[1] == "build":
        with open(argv[2] + "/manifest", "w") as manifest:
            for name, kind, make in CASES:
                legacy = f32_all(make())
                with open("%s/%s.v12" % (argv[2], name), "wb") as f:
                    f.write(legacy_bytes(kind, legacy))
                with open("%s/%s.cur" % (argv[2], name), "wb") as f:
                    f.write(cur.pack(kind, f32_all(CONVERTERS[kind](legacy))))
                manifest.write("%s %s good\n" % (name, kind))
            for name, kind, make in BAD_CASES:
                with open("%s/%s.v12" % (argv[2], name), "wb") as f:
                    f.write(legacy_bytes(kind, f32_all(make())))
                manifest.write("%s %s bad\n" % (name, kind))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
