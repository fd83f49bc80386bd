#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds.
#   ./setup.sh          install, configure, build
#   ./setup.sh --test   the same, then run the whole test suite
#   ./setup.sh --asan   build into build-asan with AddressSanitizer + UBSan (add --test to run it)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ ninja-build make binutils pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg-dev zlib1g-dev
          locales)

run_tests=0
build_dir=build
cmake_args=()
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=1 ;;
    --asan) build_dir=build-asan; cmake_args+=(-DKOR_SANITIZE=ON) ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Tests grow plants and read numbers under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen
  else
    echo "warning: locale de_DE.UTF-8 missing; locale tests will fail" >&2
  fi
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}"
fi
cmake --build "$build_dir" -j "$(nproc)"

if [ "$run_tests" -eq 1 ]; then
  ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
fi
