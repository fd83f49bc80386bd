"""Reads a DXF file with ezdxf and prints what a reader sees in it.

First line: the DXF version, then "clean" or "errors" from ezdxf's audit,
then one line per entity: its type, its layer between bars, and for a
3DFACE its four corners as x y z with z to three decimals.
"""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(doc.dxfversion)
print("errors" if auditor.has_errors else "clean")
for e in doc.modelspace():
    fields = [e.dxftype(), "|" + e.dxf.layer + "|"]
    if e.dxftype() == "3DFACE":
        for name in ("vtx0", "vtx1", "vtx2", "vtx3"):
            v = e.dxf.get(name)
            fields.append("%d %d %.3f" % (round(v.x), round(v.y), v.z))
    print(" ".join(fields))
