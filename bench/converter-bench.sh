#!/usr/bin/env bash
# Times quillmark-convert against jp2a and img2txt on a 9 MP JPEG, measures the converter's peak
# memory on a 24 MP JPEG, and reports how far the default reduced JPEG decode is from --exact.
#
#   bench/converter-bench.sh [--runs N] [BUILD_DIR]     (BUILD_DIR default: build-bench, Release)
#
# The test photos are made once with ImageMagick from the bundled astronaut photo and kept in
# BUILD_DIR/bench-photos. jp2a, caca-utils (img2txt), hyperfine and GNU time are installed here
# when missing; they are only needed for this comparison.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=15
build="$repo/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

# shellcheck source=photo-sets.sh
. "$repo/bench/photo-sets.sh"
install_missing jp2a caca-utils time imagemagick
install_missing hyperfine || echo "hyperfine not installed: timing with a shell loop instead"

converter="$build/src/cli/quillmark-convert"
fidelity="$build/bench/bench_fidelity"
if [ ! -x "$converter" ] || [ ! -x "$fidelity" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quillmark-convert bench_fidelity
fi

photos="$build/bench-photos"
make_photo9 "$photos"
make_photo24 "$photos"
photo9="$photos/photo9.jpg"
photo24="$photos/photo24.jpg"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clean="rm -f $work/out.*"

echo
echo "== $(nproc) cores; $runs runs per command; photo $photo9 ($(stat -c %s "$photo9") bytes)"

# Prints "median min max" in ms of a command line run through sh, outputs removed before each run.
loop_times() {
  local command="$1" i start stop
  local times=()
  sh -c "$clean; $command" >/dev/null 2>&1 # warm-up
  for ((i = 0; i < runs; i++)); do
    sh -c "$clean"
    start=$EPOCHREALTIME
    sh -c "$command" >/dev/null 2>&1
    stop=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.3f", (b - a) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END {
    m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "%.1f %.1f %.1f", m, t[1], t[NR] }'
}

# The command as printed: without the folders of the converter, the photos and the outputs.
shorten() {
  local text="${1//$converter/quillmark-convert}"
  text="${text//$photos\//}"
  echo "${text//$work\//}"
}

# Times the commands side by side; prints the median (min..max) of each, the mean user + system
# CPU time when hyperfine measured it, and each median's ratio to the first command's.
compare() {
  local title="$1"; shift
  echo
  echo "-- $title"
  local command lines=() median low high cpu
  if command -v hyperfine >/dev/null; then
    # Its warnings about outliers go; a failing command's message stays.
    hyperfine --style none --warmup 2 --runs "$runs" --prepare "$clean" --export-json "$work/times.json" "$@" \
      >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; return 1; }
    mapfile -t lines < <(awk -F': ' '
      { gsub(/,$/, "", $2) }
      /"median"/ { median = $2 * 1000 }
      /"user"/ { user = $2 * 1000 }
      /"system"/ { sys = $2 * 1000 }
      /"min"/ { low = $2 * 1000 }
      /"max"/ { printf "%.1f %.1f %.1f %.1f\n", median, low, $2 * 1000, user + sys }' "$work/times.json")
  else
    for command in "$@"; do lines+=("$(loop_times "$command")"); done
  fi
  local i=0 first=""
  for command in "$@"; do
    read -r median low high cpu <<<"${lines[$i]}"
    [ -z "$first" ] && first="$median"
    printf '  %8.1f ms  (%.1f .. %.1f, CPU %s ms)  %5.2fx   %s\n' "$median" "$low" "$high" "${cpu:--}" \
      "$(awk -v a="$median" -v b="$first" 'BEGIN { print a / b }')" "$(shorten "$command")"
    i=$((i + 1))
  done
}

convert_cmd="$converter --txt $work/out.txt"
compare "text rows, 333 wide (goal: quillmark-convert faster than jp2a)" \
  "$convert_cmd $photo9" \
  "jp2a --width=333 --output=$work/out.jp2a.txt $photo9"
compare "text and picture (goal: quillmark-convert faster than img2txt)" \
  "$convert_cmd -o $work/out.png $photo9" \
  "$convert_cmd -o $work/out.jpg $photo9" \
  "img2txt -W 333 -f tga $photo9 > $work/out.tga"

echo
echo "-- peak memory on $photo24 ($(identify -format '%w x %h' "$photo24"), goal <= 100 MB), two runs each"
peak_mb() {
  sh -c "$clean"
  /usr/bin/time -v "$@" 2>"$work/time.log" >/dev/null || { cat "$work/time.log" >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.log"
}
for label in "text only:--txt $work/out.txt" "text and PNG:--txt $work/out.txt -o $work/out.png" \
             "text and JPEG:--txt $work/out.txt -o $work/out.jpg"; do
  # shellcheck disable=SC2086  # the options are split on purpose
  printf '  %-14s %s MB, %s MB\n' "${label%%:*}" "$(peak_mb "$converter" ${label#*:} "$photo24")" \
    "$(peak_mb "$converter" ${label#*:} "$photo24")"
done

echo
"$fidelity" "$photo9" "$photo24"
