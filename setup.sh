#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds.
#   ./setup.sh          install, configure, build
#   ./setup.sh --test   the same, then run the whole test suite, plain and under
#                       AddressSanitizer + UBSan (build-asan), the tests that
#                       run threads under ThreadSanitizer (build-tsan), and each
#                       reader's fuzz target briefly on its seeds (build-fuzz, clang)
#   ./setup.sh --asan   only build build-asan
#   ./setup.sh --fuzz   only build build-fuzz and run the fuzz targets
#   ./setup.sh --demo   install, configure, build, then render the demo scene
#                       to demo.bmp in this folder
set -euo pipefail
cd "$(dirname "$0")"

# python3 builds and parses the element bodies of the codec tests;
# imagemagick, python3-pil, netpbm, giflib-tools and libjpeg-turbo-progs
# check the picture files in the tests; clang with its libFuzzer run-time
# builds the fuzz targets; ccache keeps the four trees' builds short and lld
# links them quickly; Qt 6 Widgets and a font for the program and its
# offscreen GUI tests; its Wayland platform; the desktop-entry, mime and X
# server tools the file association and the program's start-up tests check
# with; ezdxf and POV-Ray read the exported terrains; ffmpeg reads the AVI files.
PACKAGES=(cmake g++ ninja-build make binutils pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg-dev zlib1g-dev
          locales imagemagick python3 python3-pil netpbm giflib-tools libjpeg-turbo-progs
          clang libclang-rt-14-dev ccache lld
          qt6-base-dev fonts-dejavu-core
          qt6-wayland desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl xvfb
          python3-ezdxf povray xclip ffmpeg)

run_tests=0
asan_only=0
fuzz_only=0
demo=0
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=1 ;;
    --asan) asan_only=1 ;;
    --fuzz) fuzz_only=1 ;;
    --demo) demo=1 ;;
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

# The compiler cache: a rebuild of an unchanged file in any tree, or in a
# fresh clone elsewhere, costs a look-up. It caches code compiled with the
# precompiled headers only with these sloppinesses (the headers' macros and
# time stamps are the compiler's own check), and it holds the four trees.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_DEPEND=1  # the compiler's own dependency list: no second preprocessor run
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
fi

targets=()
build() {  # build DIR [cmake options...]; builds ${targets[@]} (default: all)
  local dir=$1; shift
  # Configure every time: new subsystem folders are picked up at configure time.
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "${launcher[@]}" "$@" >/dev/null
  else
    cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
  fi
  local target_args=()
  [ ${#targets[@]} -gt 0 ] && target_args=(--target "${targets[@]}")
  cmake --build "$dir" -j "$(nproc)" "${target_args[@]}"
}

# The test suite runs as built for users, then under AddressSanitizer +
# UndefinedBehaviorSanitizer, which catch the memory faults a plain run hides;
# the tests that run threads run once more under ThreadSanitizer. The test
# command's builds treat warnings as errors.
strict=()
[ "$run_tests" -eq 1 ] && strict=(-DKOR_WERROR=ON)
only=$((asan_only + fuzz_only))
if [ "$only" -eq 0 ]; then
  build build "${strict[@]}"
  [ "$run_tests" -eq 1 ] && ctest --test-dir build --output-on-failure -j "$(nproc)"
fi
if [ "$asan_only" -eq 1 ] || { [ "$only" -eq 0 ] && [ "$run_tests" -eq 1 ]; }; then
  build build-asan -DKOR_SANITIZE=address -DKOR_BUILD_BENCH=OFF "${strict[@]}"
  [ "$run_tests" -eq 1 ] && ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
fi
if [ "$only" -eq 0 ] && [ "$run_tests" -eq 1 ]; then
  # Only the test binaries and what they link: the app's other libraries
  # have no test that runs threads.
  targets=(kor_test_binaries)
  build build-tsan -DKOR_SANITIZE=thread -DKOR_BUILD_BENCH=OFF "${strict[@]}"
  targets=()
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)"
fi
# The fuzz targets and what they need, nothing else; each runs for a few
# seconds on its seeds. clang warns about other things than g++, so this
# tree does not make warnings errors.
if [ "$fuzz_only" -eq 1 ] || { [ "$only" -eq 0 ] && [ "$run_tests" -eq 1 ]; }; then
  if command -v clang++ >/dev/null; then
    targets=(fuzz_targets)
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DKOR_BUILD_FUZZ=ON \
          -DKOR_BUILD_TESTS=OFF -DKOR_BUILD_BENCH=OFF
    targets=()
    ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)"
  else
    echo "clang++ missing: the fuzz targets cannot be built" >&2
    exit 1
  fi
fi
# The main job: the program renders a copy of the demo scene (the batch
# saves the scene it renders) in a program folder of its own.
if [ "$demo" -eq 1 ] && [ "$only" -eq 0 ]; then
  home=$(mktemp -d)
  cp build/content/Landscapes/demo.kor "$home/demo.kor"
  KOR2_HOME="$home" build/bin/kor2 -r "$home/demo.kor" -o "$PWD/demo.bmp" -x 640 -y 480 -q 2
  rm -rf "$home"
  echo "The demo's picture: $PWD/demo.bmp"
fi
exit 0
