"""Runs the landscape example as the README does, at 64 x 48, twice, and
reads its pictures back with Pillow: a 24-bit BMP of that size whose top and
bottom rows differ, the same bytes both times, and the progress on standard
error. The scene it saves with -s is walked by the scene files' own reader
of the format's tables: every object and cloud layer, and the mist's
thickness stored three times over. A bad option is refused without a
picture, and a picture that cannot be written is a failure."""
import os
import re
import shutil
import struct
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "scene", "testdata"))
import kind_files  # noqa: E402

program, folder = sys.argv[1], sys.argv[2]
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(folder)
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def run(*args):
    return subprocess.run([program, *args], cwd=folder, capture_output=True, text=True, timeout=600)


pictures = []
for name in ("first.bmp", "second.bmp"):
    done = run("-x", "64", "-y", "48", "-o", name)
    check(done.returncode == 0, f"{name}: exit {done.returncode}: {done.stderr}")
    bands = re.findall(r"^rows (\d+) of 48, [0-9.]+ s$", done.stderr, re.M)
    check(len(bands) >= 2 and bands[-1] == "48", f"{name}: band lines {bands}")
    check([int(b) for b in bands] == sorted(int(b) for b in bands), f"{name}: bands out of order {bands}")
    check(re.search(r"^rendered 64 x 48 in [0-9.]+ s, [0-9]+ rays/s$", done.stderr, re.M) is not None,
          f"{name}: no summary in {done.stderr!r}")
    path = os.path.join(folder, name)
    with open(path, "rb") as f:
        data = f.read()
    pictures.append(data)
    check(data[:2] == b"BM" and struct.unpack_from("<H", data, 28)[0] == 24, f"{name}: not a 24-bit BMP")
    with Image.open(path) as im:
        check(im.format == "BMP" and im.mode == "RGB" and im.size == (64, 48), f"{name}: {im.format} {im.mode} {im.size}")
        rgb = im.convert("RGB")
        top = [rgb.getpixel((x, 0)) for x in range(64)]
        bottom = [rgb.getpixel((x, 47)) for x in range(64)]
        check(top != bottom, f"{name}: top and bottom rows are the same")
check(len(pictures) == 2 and pictures[0] == pictures[1], "two runs gave different files")

saved = run("-x", "8", "-y", "8", "-o", "small.bmp", "-s", "demo.kor")
check(saved.returncode == 0, f"-s: exit {saved.returncode}: {saved.stderr}")
scene = os.path.join(folder, "demo.kor")
if os.path.exists(scene):
    with open(scene, "rb") as f:
        head = f.read(64)
    # The header: the title and its NUL, the version text, the kind.
    check(head[:13] == b"Korvandelmir\0" and head[13:27] == b" Version 2.5  " and head[27:30] == b"psg",
          f"demo.kor header {head[:40]!r}")
    with open(scene, "rb") as f:
        data = f.read()
    try:
        walked = kind_files.walk(data)
        body = walked["body"]
        check(walked["description"] == "The demo landscape", f"demo.kor description {walked['description']!r}")
        # Terrain, sea, four primitives, the sun and the camera; two cloud layers.
        check(body["objects"] == [8, 1, 4, 5, 3, 6, 15, 19], f"demo.kor objects {body['objects']}")
        check(len(body["clouds"]) == 2, f"demo.kor cloud layers {len(body['clouds'])}")
        check(body["atmosphere"]["fogThicknessStored"] == 0.375,
              f"demo.kor fog thickness {body['atmosphere']['fogThicknessStored']}")
        check(len(body["sections"]) == 5, f"demo.kor sections {body['sections']}")
    except kind_files.eb.BadBody as e:
        check(False, f"demo.kor does not walk: {e}")
else:
    check(False, "-s wrote no scene file")

refused = run("-q", "9", "-o", "refused.bmp")
check(refused.returncode != 0 and "preset" in refused.stderr, f"-q 9 accepted: {refused.stderr!r}")
check(not os.path.exists(os.path.join(folder, "refused.bmp")), "a refused command wrote a picture")

unwritable = run("-x", "8", "-y", "8", "-o", os.path.join(folder, "missing", "x.bmp"))
check(unwritable.returncode != 0, "a picture that cannot be written passed for success")
for bad in (["-x", "abc"], ["-y"], ["-z", "1"], ["picture.bmp"]):
    refused = run(*bad)
    check(refused.returncode == 2 and "usage" in refused.stderr, f"{bad} accepted: {refused.stderr!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
