#!/usr/bin/env bash
# Makes the DEM seeds in corpus/dem_reader once, from integer grids, with
# GDAL's USGS DEM writer (gdal-bin 3.6.2, GDAL 3.6.2 of 2023-01-02, Debian
# 12). gdal-bin is not part of the setup: the files are committed, and the
# readers' tests check them against the same grids (dem_picture_test.cpp).
#   geographic_3s_sw.dem  9 profiles of 7 points at 3 arc seconds, WGS 84,
#                         west of Greenwich and south of the equator: the
#                         south-west point at 0.5 W, 0.25 S; elevation of
#                         column c (west to east), row r (north to south):
#                         37c - 23r + 11 (-127..307, never 0)
#   utm_30m.dem           5 profiles of 200 points at 30 m, UTM zone 31 N,
#                         the south-west point at 500010 E, 4000020 N;
#                         elevation 1000 + 150c + (r * 17) % 400 - r (never 0)
set -euo pipefail
cd "$(dirname "$0")/corpus/dem_reader"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def grid(name, ncols, nrows, xll, yll, cell, elevation):
    lines = [f"ncols {ncols}", f"nrows {nrows}", f"xllcorner {xll!r}", f"yllcorner {yll!r}",
             f"cellsize {cell!r}", "NODATA_value -32768"]
    for r in range(nrows):
        lines.append(" ".join(str(elevation(c, r)) for c in range(ncols)))
    with open(f"{work}/{name}.asc", "w") as f:
        f.write("\n".join(lines) + "\n")
step = 1 / 1200  # 3 arc seconds
# Corners half a cell beyond the outer points: the points are the cells' centres.
grid("geographic_3s_sw", 9, 7, -0.5 - step / 2, -0.25 - step / 2, step, lambda c, r: 37 * c - 23 * r + 11)
grid("utm_30m", 5, 200, 500010 - 15, 4000020 - 15, 30, lambda c, r: 1000 + 150 * c + (r * 17) % 400 - r)
PY

make() {  # make NAME EPSG
  /usr/bin/gdal_translate -q -a_srs "EPSG:$2" -ot Int16 "$work/$1.asc" "$work/$1.tif"
  /usr/bin/gdal_translate -q -of USGSDEM "$work/$1.tif" "$1.dem"
  rm -f "$1.dem.aux.xml"
}
make geographic_3s_sw 4326
make utm_30m 32631
