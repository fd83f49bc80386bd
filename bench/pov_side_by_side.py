#!/usr/bin/python3
"""Times kor2 and POV-Ray 3.7 rendering the same landscape, side by side.

pov_twin writes the landscape cut down to what both renderers draw (terrain,
sea, sun, camera, sky colours) into a temporary program folder, with the
terrain exported as a POV-Ray scene. Each renderer then runs once as a whole
process, in wall-clock and child CPU seconds, and ImageMagick joins the two
pictures. Timings are printed, never checked.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SWITCHED_OFF = [
    "the other objects (primitives, tree)",
    "the cloud layers",
    "haze",
    "fog in the sky",
    "the uniform and the altitude fog",
    "the sun disc and its glow",
]


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, cwd, env):
    """Runs command to its end: (wall seconds, child CPU seconds)."""
    cpu = child_cpu()
    start = time.monotonic()
    result = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        raise SystemExit("%s failed with %d" % (command[0], result.returncode))
    return wall, child_cpu() - cpu


def parse_size(text):
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("size must be WxH, such as 640x480")
    if not (0 < w < 32000 and 0 < h < 32000):
        raise argparse.ArgumentTypeError("width and height must lie in 1..31999")
    return w, h


def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "n/a"


def main():
    build_bin = os.path.join(os.path.dirname(HERE), "build", "bin")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=parse_size, default=(640, 480), help="WxH, default 640x480")
    parser.add_argument("--kor2", default=os.path.join(build_bin, "kor2"))
    parser.add_argument("--pov-twin", default=os.path.join(build_bin, "pov_twin"))
    parser.add_argument("--povray", default="/usr/bin/povray")
    parser.add_argument("--out", default=os.getcwd(), help="folder for ours.tga, pov.tga and side_by_side.png")
    parser.add_argument("--smoke", action="store_true", help="only check that both pictures can be read")
    args = parser.parse_args()
    width, height = args.size
    # Both renderers run in the temporary program folder.
    out = os.path.abspath(args.out)
    kor2, pov_twin = os.path.abspath(args.kor2), os.path.abspath(args.pov_twin)
    os.makedirs(out, exist_ok=True)
    ours = os.path.join(out, "ours.tga")
    theirs = os.path.join(out, "pov.tga")
    for stale in (ours, theirs):
        if os.path.exists(stale):
            os.remove(stale)

    home = tempfile.mkdtemp(prefix="kor_pov_")
    try:
        env = dict(os.environ, KOR2_HOME=home, QT_QPA_PLATFORM="offscreen")
        twin = os.path.join(home, "twin.kor")
        # The program's first start writes its content into the program
        # folder; a tiny render of the twin does it, untimed.
        timed([pov_twin, home, "8", "6"], home, env)
        timed([kor2, "-r", twin, "-o", os.path.join(home, "first.tga"), "-x", "8", "-y", "6", "-q", "1"], home, env)
        timed([pov_twin, home, str(width), str(height)], home, env)

        ours_wall, ours_cpu = timed(
            [kor2, "-r", twin, "-o", ours, "-x", str(width), "-y", str(height), "-q", "1"], home, env)
        # POV-Ray writes where it runs: its output is moved out afterwards.
        pov_wall, pov_cpu = timed(
            [args.povray, "+Itwin.pov", "+Opov.tga", "+W%d" % width, "+H%d" % height, "-A", "+WT1", "-D", "+FT"],
            home, env)
        shutil.move(os.path.join(home, "pov.tga"), theirs)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    from PIL import Image
    for path in (ours, theirs):
        with Image.open(path) as picture:
            if picture.size != (width, height):
                raise SystemExit("%s is %dx%d, not %dx%d" % ((path,) + picture.size + (width, height)))
    if args.smoke:
        return

    print("Side by side at %d x %d, one thread, no anti-aliasing" % (width, height))
    print("  %-26s %9s %9s" % ("", "wall s", "CPU s"))
    print("  %-26s %9.3f %9.3f" % ("kor2 -q 1 (also saves)", ours_wall, ours_cpu))
    print("  %-26s %9.3f %9.3f" % ("povray 3.7", pov_wall, pov_cpu))
    print("  %-26s %9s %9s" % ("kor2 / povray", ratio(ours_wall, pov_wall), ratio(ours_cpu, pov_cpu)))
    print("Switched off in both: " + "; ".join(SWITCHED_OFF) + ".")
    print("POV-Ray reads the terrain's material as baked colour and bump maps (%d x %d);" % (width, height))
    print("kor2 evaluates the procedural material at every hit.")
    joined = os.path.join(out, "side_by_side.png")
    # Our Targa rows go bottom up, which convert keeps as a flag unless told.
    subprocess.run(["/usr/bin/convert", "(", ours, "-auto-orient", ")", "(", theirs, "-auto-orient", ")",
                    "+append", joined], check=True)
    print("Pictures: %s (kor2 left, POV-Ray right)" % joined)


if __name__ == "__main__":
    main()
