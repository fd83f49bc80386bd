#!/usr/bin/python3
"""DXF files made with ezdxf for the importer's tests, and what ezdxf reads
back from a file as the importer's triangles should come out.

  dxf_files.py write FOLDER    writes r12.dxf and r2000.dxf
  dxf_files.py triangles FILE  prints, mesh by mesh in the importer's order
                               (polyface layers, then 3DFACE layers, each in
                               the order first met), "mesh NAME" and then one
                               line of nine world coordinates a triangle
"""
import math
import sys

import ezdxf


def write(folder):
    for version, name in (("R12", "r12.dxf"), ("R2000", "r2000.dxf")):
        doc = ezdxf.new(version)
        # A linetype other than the continuous one in the layer table.
        doc.layers.new("WALL", dxfattribs={"linetype": "DASHED", "color": 3})
        msp = doc.modelspace()
        msp.add_3dface([(0, 0, 0), (2, 0, 0), (2, 1.5, 0.25), (0, 1, 0)], dxfattribs={"layer": "0"})
        msp.add_3dface([(0, 0, 0), (2, 1.5, 0.25), (-1, 2, 1)], dxfattribs={"layer": "0"})
        msp.add_3dface([(5, 5, 0), (6, 5, 0), (6, 5, 3.000004), (5, 5, 3)], dxfattribs={"layer": "WALL"})
        msp.add_3dface([(5, 5, 3), (6, 5, 3.000001), (5.5, 5, 4)], dxfattribs={"layer": "WALL"})
        pf = msp.add_polyface(dxfattribs={"layer": "WALL"})
        pf.append_faces([[(0, 0, -1), (1, 0, -1), (1, 1, -1)],
                         [(0, 0, -1), (1, 1, -1), (0, 1, -0.5), (-1, 0.5, -1)]])
        pf = msp.add_polyface(dxfattribs={"layer": "ROOF"})
        pf.append_faces([[(10, 0, 2), (11, 0, 2.5), (10.5, 1, 3), (10, 1, 2)]])
        doc.saveas(f"{folder}/{name}")


def rounded(v):
    # The importer's 3DFACE grid: down to a multiple of 0.00001.
    return math.floor(v * 100000) * 0.00001


def triangles(path):
    doc = ezdxf.readfile(path)
    poly, faces = {}, {}
    for e in doc.modelspace():
        if e.dxftype() == "3DFACE":
            corners = [e.dxf.get(f"vtx{i}") for i in range(4)]
            corners = [c for c in corners if c is not None]
            if len(corners) == 4 and corners[3] == corners[2]:
                corners = corners[:3]
            corners = [tuple(rounded(a) for a in c) for c in corners]
            fan = [(corners[0], corners[j + 1], corners[j + 2]) for j in range(len(corners) - 2)]
            faces.setdefault(e.dxf.layer, []).extend(fan)
        elif e.dxftype() == "POLYLINE":
            for face in e.faces():
                # The face record comes last; a four-sided face gives its first three.
                corners = [tuple(v.dxf.location) for v in face[:-1]][:3]
                poly.setdefault(face[0].dxf.layer, []).append(tuple(corners))
    for kind in (poly, faces):
        for layer, tris in kind.items():
            print(f"mesh {layer}")
            for t in tris:
                print(" ".join(f"{10 * a:.6f}" for c in t for a in c))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        triangles(sys.argv[2])
