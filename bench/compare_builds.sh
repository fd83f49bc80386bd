#!/usr/bin/env bash
# Compares this tree's build with a build of another commit on the same machine:
# the pictures first (byte for byte), then the render timings, alternating the
# two builds run by run and taking medians.
#   bench/compare_builds.sh <commit> [runs]    (runs 0: the pictures only)
# The other commit is exported (git archive) into $KOR_COMPARE_SCRATCH
# (default /tmp/kor_compare/<commit>) and built there once; this tree's build
# is ./build, which must hold kor2, pov_twin, engine_bench and the demo scene.
# Pictures: the demo at presets 0..4 at 160 x 120 and the POV-Ray twin scene
# at 160 x 120. Timings: BM_LandscapeFramePreview, a 640 x 480 `kor2 -r` of the
# demo at preset 2 (process CPU seconds) and the twin scene at 640 x 480,
# preset 1. With KOR_COMPARE_IR=1 (needs valgrind) also the instructions of
# one render of each scene at 320 x 240, which noise on a shared machine does
# not move. With KOR_COMPARE_CORES="<core> <core>" each run times both builds
# at once, one on each core, and the speed-up is the median of the runs' own
# ratios: the figure a shared machine's changing load moves least. Exit
# status 1 when any picture differs.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 <commit> [runs]" >&2; exit 2; }
commit=$(git rev-parse --verify "$1^{commit}")
runs=${2:-5}
scratch=${KOR_COMPARE_SCRATCH:-/tmp/kor_compare/${commit:0:12}}
ours=$PWD/build
theirs=$scratch/build

if [ ! -x "$theirs/bin/kor2" ] || [ ! -x "$theirs/bin/engine_bench" ] || [ ! -x "$theirs/bin/pov_twin" ] ||
   [ ! -f "$theirs/content/Landscapes/demo.kor" ]; then
  rm -rf "$scratch/src"
  mkdir -p "$scratch/src"
  git archive "$commit" | tar -x -C "$scratch/src"
  export CCACHE_BASEDIR=$scratch/src CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_DEPEND=1
  cmake -S "$scratch/src" -B "$theirs" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
  ninja -C "$theirs" -j8 kor2 pov_twin engine_bench demo_scene >/dev/null
fi
for tree in "$ours" "$theirs"; do
  for exe in kor2 pov_twin engine_bench; do
    [ -x "$tree/bin/$exe" ] || { echo "$tree/bin/$exe is missing: build it first" >&2; exit 2; }
  done
done

work=$(mktemp -d /tmp/kor_compare_run.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A program folder per build, filled by a first tiny render; the twin scene
# written by the build's own pov_twin.
setup_home() {  # tree name
  local home=$work/$2
  mkdir -p "$home"
  KOR2_HOME=$home "$1/bin/pov_twin" "$home" 8 6 >/dev/null 2>&1
  KOR2_HOME=$home "$1/bin/kor2" -r "$home/twin.kor" -o "$home/first.bmp" -x 8 -y 6 -q 1 >/dev/null 2>&1
  cp "$1/content/Landscapes/demo.kor" "$home/demo.kor"
}
setup_home "$ours" ours
setup_home "$theirs" theirs

render() {  # tree name scene preset w h out
  KOR2_HOME=$work/$2 "$1/bin/kor2" -r "$work/$2/$3" -o "$7" -x "$5" -y "$6" -q "$4" >/dev/null 2>&1
}

echo "Pictures, this tree against $commit:"
differ=0
for name in ours theirs; do
  tree=$ours; [ $name = theirs ] && tree=$theirs
  KOR2_HOME=$work/$name "$tree/bin/pov_twin" "$work/$name" 160 120 >/dev/null 2>&1
done
for case in "demo.kor 0" "demo.kor 1" "demo.kor 2" "demo.kor 3" "demo.kor 4" "twin.kor 1"; do
  set -- $case
  render "$ours" ours "$1" "$2" 160 120 "$work/a.bmp"
  render "$theirs" theirs "$1" "$2" 160 120 "$work/b.bmp"
  if cmp -s "$work/a.bmp" "$work/b.bmp"; then
    echo "  $1 preset $2: identical"
  else
    echo "  $1 preset $2: DIFFERENT ($(cmp -l "$work/a.bmp" "$work/b.bmp" | wc -l) bytes)"
    differ=1
  fi
done
for name in ours theirs; do
  tree=$ours; [ $name = theirs ] && tree=$theirs
  KOR2_HOME=$work/$name "$tree/bin/pov_twin" "$work/$name" 640 480 >/dev/null 2>&1
done

# CPU seconds of one command (user + system), from GNU time's own record
# (one file per build, so that two can be timed at once).
cpu_of() {
  local record=$work/time.$BASHPID
  /usr/bin/env time -f "%U %S" -o "$record" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f\n", $1 + $2 }' "$record"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [ "${KOR_COMPARE_IR:-0}" = 1 ]; then
  echo "Instructions of one 320 x 240 render (this tree / $commit):"
  instructions() {  # tree name scene preset
    KOR2_HOME=$work/$2 valgrind --tool=callgrind --callgrind-out-file="$work/cg.$2" "$1/bin/kor2" -r "$work/$2/$3" \
      -o "$work/$2/ir.bmp" -x 320 -y 240 -q "$4" 2>&1 | awk '/Collected/ { n = $NF } END { print n }'
  }
  for case in "demo.kor 2" "twin.kor 1"; do
    set -- $case
    a=$(instructions "$ours" ours "$1" "$2")
    b=$(instructions "$theirs" theirs "$1" "$2")
    awk -v l="$1 preset $2" -v a="$a" -v b="$b" 'BEGIN { printf "  %-36s %14.0f %14.0f   ratio %.3f\n", l, a, b, (b > 0 ? a / b : 0) }'
  done
fi
[ "$runs" -gt 0 ] || exit $differ
measure() {  # name what [core]
  local tree=$ours pin=()
  [ "$1" = theirs ] && tree=$theirs
  [ -n "${3:-}" ] && pin=(taskset -c "$3")
  case $2 in
    frame) "${pin[@]}" "$tree/bin/engine_bench" --benchmark_filter='^BM_LandscapeFramePreview/' --benchmark_format=csv 2>/dev/null |
      awk -F, '/BM_LandscapeFramePreview/ { printf "%.1f\n", $3 }' ;;
    demo) KOR2_HOME=$work/$1 cpu_of "${pin[@]}" "$tree/bin/kor2" -r "$work/$1/demo.kor" -o "$work/$1/d.bmp" -x 640 -y 480 -q 2 ;;
    twin) KOR2_HOME=$work/$1 cpu_of "${pin[@]}" "$tree/bin/kor2" -r "$work/$1/twin.kor" -o "$work/$1/t.tga" -x 640 -y 480 -q 1 ;;
  esac
}
labels=("frame:BM_LandscapeFramePreview, ms" "demo:kor2 -r demo 640x480 -q 2, CPU s" "twin:kor2 -r twin 640x480 -q 1, CPU s")
: >"$work/t"
# Records of "what ours theirs", one a run.
paired=0
if [ -n "${KOR_COMPARE_CORES:-}" ]; then
  # Both builds at once, one on each core, swapping cores run by run: a load
  # that comes and goes on a shared machine then slows both alike, and each
  # run's own ratio keeps what the medians of separate runs lose.
  paired=1
  read -r core1 core2 <<<"$KOR_COMPARE_CORES"
  for ((i = 0; i < runs; i++)); do
    mine=$core1 other=$core2
    ((i % 2)) && mine=$core2 other=$core1
    for key in frame demo twin; do
      measure ours $key "$mine" >"$work/a" &
      measure theirs $key "$other" >"$work/b" &
      wait
      echo "$key $(cat "$work/a") $(cat "$work/b")" >>"$work/t"
    done
  done
  echo "Timings of $runs paired runs on cores $core1 and $core2 (this tree / $commit; speed-up: median of the runs' ratios):"
else
  for ((i = 0; i < runs; i++)); do
    for key in frame demo twin; do echo "$key $(measure ours $key) $(measure theirs $key)" >>"$work/t"; done
  done
  echo "Timings, medians of $runs alternating runs (this tree / $commit):"
fi
for what in "${labels[@]}"; do
  key=${what%%:*}
  a=$(awk -v k="$key" '$1 == k { print $2 }' "$work/t" | median)
  b=$(awk -v k="$key" '$1 == k { print $3 }' "$work/t" | median)
  r=$(awk -v k="$key" -v a="$a" -v b="$b" 'BEGIN { print (a > 0 ? b / a : 0) }')
  [ $paired = 1 ] && r=$(awk -v k="$key" '$1 == k && $2 > 0 { print $3 / $2 }' "$work/t" | median)
  awk -v l="${what#*:}" -v a="$a" -v b="$b" -v r="$r" 'BEGIN { printf "  %-36s %9.3f %9.3f   speed-up %.2f x\n", l, a, b, r }'
done
exit $differ
