#!/usr/bin/env bash
# Where a build's time goes, from Ninja's log of the last build of each output.
#   bench/build_time.sh [build-dir] [rows]
# For a cold build's figures, build the tree first without the compiler cache:
#   rm -rf /tmp/cold && CCACHE_DISABLE=1 cmake -S . -B /tmp/cold -G Ninja && \
#     CCACHE_DISABLE=1 cmake --build /tmp/cold && bench/build_time.sh /tmp/cold
# Prints the seconds of each target (compiles and link, summed: the CPU time
# it costs, not the wall time), then the slowest single steps.
set -euo pipefail
dir=${1:-build}
rows=${2:-25}
log=$dir/.ninja_log
[ -f "$log" ] || { echo "no Ninja log in $dir (build it with Ninja first)" >&2; exit 2; }
exec /usr/bin/python3 - "$log" "$rows" <<'PY'
import re, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet under head
from collections import defaultdict
log, rows = sys.argv[1], int(sys.argv[2])
last = {}
with open(log) as f:
    for line in f:
        if line.startswith('#'):
            continue
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 4:
            continue
        start, end, _, output = parts[:4]
        last[output] = (int(end) - int(start)) / 1000.0  # a later build's entry wins
def target_of(output):
    m = re.search(r'CMakeFiles/([^/]+)\.dir/', output)
    if m:
        return m.group(1), 'compile'
    name = output.rsplit('/', 1)[-1]
    name = re.sub(r'^lib|\.(so|a)(\.[0-9.]+)?$', '', name)
    return name, 'link'
per = defaultdict(lambda: [0.0, 0.0, 0])
for output, secs in last.items():
    target, kind = target_of(output)
    entry = per[target]
    if kind == 'compile':
        entry[0] += secs
        entry[2] += 1
    else:
        entry[1] += secs
total = sum(sum(e[:2]) for e in per.values())
print(f'{"target":32} {"compile s":>10} {"files":>6} {"link s":>8} {"share":>6}')
for target, (comp, link, n) in sorted(per.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))[:rows]:
    print(f'{target:32} {comp:10.1f} {n:6d} {link:8.1f} {100 * (comp + link) / total:5.1f}%')
print(f'{"all":32} {total:10.1f}   (CPU seconds of every step)')
print()
print('slowest steps:')
for output, secs in sorted(last.items(), key=lambda kv: -kv[1])[:rows]:
    print(f'{secs:8.1f}  {output}')
PY
