#!/usr/bin/python3
"""Builds version 1.2 scene bodies from the format's tables alone
(little-endian, no padding; struct only), with what the reader must make of
them worked out independently.

  legacy_scene12.py build FOLDER GIF   writes NAME.v12 (the body), NAME.bounds
                                       (the offset of every field boundary,
                                       one a line), NAME.marks ("field
                                       offset" lines: nx, view) and, for a terrain,
                                       NAME.grid (the expected altitudes of
                                       the terrain proper, int32, row by row
                                       of x) a case; GIF is the bare 100 x 100
                                       preview every material carries.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import legacy_bodies12 as lb  # noqa: E402

END = ord(".")
TILE = 128


class Body:
    def __init__(self):
        self.o = lb.cur.Out()
        self.bounds = []
        self.marks = {}

    def mark(self, name):
        self.marks[name] = len(self.o.b)

    def put(self, fmt, *v):
        self.o.put(fmt, *v)
        self.bounds.append(len(self.o.b))

    def raw(self, data):
        self.o.b += data
        self.bounds.append(len(self.o.b))

    def with_packer(self, pack, value):
        pack(self.o, lb.f32_all(value))
        self.bounds.append(len(self.o.b))


def tile_value(j, k, l, m):
    return (j * 7919 + k * 104729 + l * 131 + m * 17) % 3001 - 900


def material(name):
    m = lb.small_material()
    m["name"] = name
    return m


def scene(nx=-1, ny=-1, tiles=tile_value, offset=0, unit=0.08, position=(40.0, 60.0, 7.0),
          height_mode=0, height=2.0, water=5.0, materials=3, fog=()):
    b = Body()
    # Terrain block.
    b.put("h", offset)
    b.put("hh", 11, 12)
    b.mark("nx")
    b.put("hh", nx, ny)
    b.put("h", 77)
    b.put("15h", *range(100, 115))
    b.with_packer(lb.pack_filter, lb.filter3())
    b.with_packer(lb.pack_filter, lb.filter1())
    grid = None
    if nx >= 0 and ny >= 0:
        w, h = (nx + 1) * TILE, (ny + 1) * TILE
        grid = {}
        for j in range(nx + 1):
            for k in range(ny + 1):
                values = []
                for l in range(TILE + 1):
                    for m in range(TILE + 1):
                        v = tiles(j, k, l, m)
                        values.append(v)
                        grid[(TILE * j + l, TILE * k + m)] = v
                b.raw(struct.pack("<%dh" % len(values), *values))
        low = min(grid[(x, y)] for x in range(w) for y in range(h))
        grid = [grid[(x, y)] - low for y in range(h) for x in range(w)]
    b.put("B", END)
    b.put("f", unit)
    b.put("3f", 0.6, 0.8, 0.0)                 # camera direction
    b.put("4x")
    b.put("3f", *position)
    b.put("h", height_mode)
    b.put("2x")
    b.put("f", height)
    b.mark("view")
    b.put("f", 0.5)                             # view value
    b.put("3f", 0.0, -0.6, 0.8)                 # towards the sun
    b.put("4x")
    b.with_packer(lb.pack_colour_map, [[0, 1, 2, 3], [10000, 250, 240, 230]])
    b.put("3f", 0.4, 1.25, 0.6)                 # ambient balance, exposure, light balance
    b.put("f", 321.0)                           # cloud altitude
    b.put("2f", 12.0, 34000.0)                  # sky map lowest, height
    b.put("f", 0.5)                             # sun size
    b.put("f", 0.33)                            # sky map distortion
    b.put("f", 40.0)                            # thickness near horizon
    b.put("2f", 0.7, 0.9)                       # boosts
    b.put("f", 0.45)                            # flare span
    b.put("f", 6.5)                             # flare intensity
    b.with_packer(lb.pack_colour_map, [[0, 9, 8, 7], [10000, 90, 80, 70]])
    b.put("f", water)
    b.put("4f", 0.002, 0.0001, -0.75, 55.0)     # fog
    b.put("3B", 10, 20, 30)                     # fog colour
    b.put("3f4x", 0.9, 0.8, 0.7)                # light colour
    b.put("3f4x", 0.3, 0.4, 0.5)                # ambient light colour
    b.put("x")
    b.put("h", -1234)                           # seed
    b.put("15h", *range(-7, 8))
    b.put("f", 0.004)                           # haze
    b.put("3B", 40, 50, 60)
    b.put("2x")
    b.put("f", -0.5)                            # cloud exposure
    b.put("B", materials)
    gif = open(GIF, "rb").read()
    for i in range(materials):
        b.raw(gif)
        b.with_packer(lb.pack_material, material(b"Role %d" % i))
    b.put("H", len(fog))
    for z, k in fog:
        b.put("f", z)
        b.put("f", k)
        b.put("4f", 1.0, 2.0, 3.0, 4.0)
        b.with_packer(lb.pack_material, material(b"Fog %g" % z))
        b.put("B", END)
    b.put("B", END)
    return b, grid


def camera_tile(j, k, l, m):
    return 100 if (l, m) == (40, 60) else 0


CASES = {
    "no_terrain": lambda: scene(),
    "two_tiles": lambda: scene(1, 0),
    "camera_height": lambda: scene(0, 0, camera_tile),
    "camera_off_grid": lambda: scene(0, 0, camera_tile, position=(-3.0, 500.0, 0.0)),
    "two_fog_layers": lambda: scene(fog=((120.0, 0.5), (300.0, 2.0))),
    "two_materials": lambda: scene(materials=2),
}


def main(argv):
    global GIF
    if len(argv) == 4 and argv[1] == "build":
        GIF = argv[3]
        for name, make in CASES.items():
            b, grid = make()
            with open("%s/%s.v12" % (argv[2], name), "wb") as f:
                f.write(bytes(b.o.b))
            with open("%s/%s.bounds" % (argv[2], name), "w") as f:
                f.write("".join("%d\n" % n for n in b.bounds))
            with open("%s/%s.marks" % (argv[2], name), "w") as f:
                f.write("".join("%s %d\n" % m for m in b.marks.items()))
            if grid is not None:
                with open("%s/%s.grid" % (argv[2], name), "wb") as f:
                    f.write(struct.pack("<%di" % len(grid), *grid))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
