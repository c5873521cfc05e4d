#!/usr/bin/env bash
# The desktop program's speed and memory goals with a 24 MP (6000 x 4000) JPEG, measured on the
# real program under Xvfb with openbox, driven through X with xdotool and watched on the screen:
#   start with the photo on the command line to the first input screen   goal <= 1.8 x a 1600 px photo's
#   model 1 "Quillmark..." to the picture on screen                       goal <= 0.35 s
#   model 2 "Quillmark..." to the picture on screen                       goal <= 0.25 s
#   one step of the light (Right on the track bar) to the preview         goal median <= 50 ms
#   peak memory (VmHWM) after both conversions                            goal <= 250 MB
#
#   bench/desktop-bench.sh [--runs N] [BUILD_DIR]     (BUILD_DIR default: build)
#
# QUILLMARK_APP_UNDER_TEST=path runs it against another build of the program. Exit status 0 when
# every goal was met in every run, 2 when one was not.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=2
build="$repo/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "desktop-bench: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
cmake --build "$build" --target bench_desktop >/dev/null
exec "$build/bench/bench_desktop" "$runs"
