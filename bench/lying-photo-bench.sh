#!/usr/bin/env bash
# How long and how much memory both programs take to refuse a photo whose header lies: a 32 KB
# JPEG (600 x 450) whose frame header claims 65500 x 65500, and the same photo cut in half; then
# the hostile JPEGs of the test generator (tests/support/hostile/HostileJpeg.cpp: scan storms of
# both entropy coders, comment padding, a 16000 x 16000 picture cut short, damaged data); the
# converter on every other format's hostile classes (bench/lying-formats-rows.sh); and the desktop
# program on the JPEG liars and the other formats' liars a whole decode meets late (deflate strips
# or PNG data that end short, a GIF code size out of range, a TIFF compression past 32 bits).
# Each liar's row says whether it stayed within its budget: the converter under 1 s and 64 MB,
# the desktop under 1.5 s and 128 MB until its error box.
#
#   bench/lying-photo-bench.sh [BUILD_DIR]     (BUILD_DIR default: build)
#
# The generator's files are written by BUILD_DIR/bench/write_hostile_jpegs, or by the program
# HOSTILE_WRITER names (to time an older build on the same files). A run is stopped after
# ROW_SECONDS (default 150) and shown as such.
#
# The converter runs under GNU time (wall time, peak resident memory). The desktop program runs
# on a private Xvfb display with the photo on its command line; the time is until its error box
# shows (xdotool waits for the window), the memory GNU time's peak after the box is closed. A
# valid small photo's error-free start is not comparable, so an empty .jpg is the baseline: its
# time is the program's start-up and an error box, nothing of decoding.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build}"
convert_bin="$build/src/cli/quillmark-convert"
desktop_bin="$build/src/app/quillmark"
for tool in /usr/bin/time xdotool xdpyinfo Xvfb convert; do
  command -v "$tool" >/dev/null || { echo "lying-photo-bench: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The photo, and its frame header (FF C0: length, precision, height, width) rewritten.
convert -size 600x450 plasma:fractal -seed 7 -quality 75 "$work/photo.jpg" 2>/dev/null
frame=$(LC_ALL=C grep -obUaP '\xff\xc0' "$work/photo.jpg" | head -1 | cut -d: -f1)
cp "$work/photo.jpg" "$work/lying.jpg"
printf '\xff\xdc\xff\xdc' | dd of="$work/lying.jpg" bs=1 seek=$((frame + 5)) conv=notrunc status=none
head -c $(($(stat -c %s "$work/photo.jpg") / 2)) "$work/photo.jpg" > "$work/cut.jpg"
: > "$work/empty.jpg"
echo "photos: lying.jpg $(stat -c %s "$work/lying.jpg") bytes claiming 65500 x 65500; cut.jpg $(stat -c %s "$work/cut.jpg") bytes"

# Whether a row stayed within its budget: NAME SECONDS KB MOST_SECONDS MOST_KB. Liars have the
# budget (the converter under 1 s and 64 MB, the desktop under 1.5 s and 128 MB until its error
# box); honest bombs and plain files none. The costs come from write_hostile_files (in
# $work/costs once the other formats' rows have run; a file not listed is taken as a liar).
verdict() {
  local cost
  cost=$(awk -v n="$1" '$1 == n { print $2 }' "$work/costs" 2>/dev/null)
  case "$cost" in
    honest-bomb) echo "honest bomb" ; return ;;
    plain) echo "plain" ; return ;;
  esac
  if awk -v s="$2" -v k="$3" -v ms="$4" -v mk="$5" 'BEGIN { exit !(s < ms && k < mk) }'; then
    echo "within budget"
  else
    echo "OVER BUDGET"
  fi
}

writer="${HOSTILE_WRITER:-$build/bench/write_hostile_jpegs}"
row_seconds="${ROW_SECONDS:-150}"
mkdir "$work/hostile"
"$writer" "$work/hostile"
# The generator's rows timed here: each kind of the JPEG liars, and two that load.
hostile_rows=(
  jpeg-arithmetic-progressive-22000-500-scans-comment-padded
  jpeg-huffman-progressive-22000-500-scans-comment-padded
  jpeg-arithmetic-progressive-22000-10-scans-comment-padded
  jpeg-progressive-8000-dc-then-300-eob-scans
  jpeg-progressive-16000-dc-then-300-eob-scans
  jpeg-progressive-22000-dc-then-300-eob-scans
  jpeg-progressive-16000-dc-then-60-eob-scans
  jpeg-baseline-16000-cut-at-900k
  jpeg-baseline-16000-cut-in-half
  jpeg-baseline-random-band
  jpeg-camera-stray-bytes-between-segments
  jpeg-baseline-16000-striped
)
for row in "${hostile_rows[@]}"; do
  ln -s "$work/hostile/$row.jpg" "$work/$row.jpg"
done

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
# Every other format's liars and bombs, and names that are no regular files (it also writes the
# generator's costs, which the JPEG rows below read).
source "$repo/bench/lying-formats-rows.sh"

echo "converter, JPEG (quillmark-convert --txt OUT PHOTO):"
for photo in lying cut empty "${hostile_rows[@]}"; do
  rm -f "$work/out.txt"
  status=0
  /usr/bin/time -f "%e %M" -o "$work/time" timeout "$row_seconds" "$convert_bin" --txt "$work/out.txt" "$work/$photo.jpg" \
    2>"$work/stderr" || status=$?
  read -r seconds kilobytes < <(tail -1 "$work/time")
  case $status in
    0) outcome="loads" ;;
    124) outcome="stopped after ${row_seconds} s" ;;
    *) outcome="exit $status: $(tr '\n' ' ' < "$work/stderr" | sed "s|$work/||")" ;;
  esac
  printf '  %-58s %6.2f s  %8d KB peak  %-14s %s\n' "$photo" "$seconds" "$kilobytes" \
    "$(verdict "$photo.jpg" "$seconds" "$kilobytes" 1 65536)" "$outcome"
done


unset QT_QPA_PLATFORM
# A display of its own: Xvfb picks a free number and says it (other runs may share the machine).
Xvfb -displayfd 1 -screen 0 1280x1024x24 > "$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
echo "desktop program (quillmark PHOTO, until the error box shows):"
# The JPEG liars, and the other formats' liars that a whole decode would meet late.
for name in tiff-deflate-strips-last-one-ends-short.tif tiff-deflate-strips-every-one-ends-short.tif \
  png-9000-data-ends-before-last-rows.png png-9000-interlaced-data-ends-early.png gif-lzw-code-size-12.gif \
  tiff-bigtiff-compression-4360000000.tif gif-1mb-expanding-lzw-for-1x1.gif; do
  [ -e "$work/hostile/$name" ] && ln -sf "$work/hostile/$name" "$work/$name"
done
for photo in lying.jpg cut.jpg empty.jpg jpeg-baseline-16000-cut-at-900k.jpg jpeg-baseline-16000-cut-in-half.jpg \
  jpeg-arithmetic-progressive-22000-500-scans-comment-padded.jpg jpeg-progressive-16000-dc-then-300-eob-scans.jpg \
  tiff-deflate-strips-last-one-ends-short.tif tiff-deflate-strips-every-one-ends-short.tif \
  png-9000-data-ends-before-last-rows.png png-9000-interlaced-data-ends-early.png gif-lzw-code-size-12.gif \
  tiff-bigtiff-compression-4360000000.tif gif-1mb-expanding-lzw-for-1x1.gif; do
  [ -e "$work/$photo" ] || continue
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/time" timeout -s KILL $((row_seconds + 5)) "$desktop_bin" "$work/$photo" \
    >/dev/null 2>&1 &
  program=$!
  box=$(timeout "$row_seconds" xdotool search --sync --name '^Error$' 2>/dev/null | head -1 || true)
  shown=$(date +%s.%N)
  if [ -z "$box" ]; then
    wait "$program" || true # ended by timeout
    printf '  %-58s no error box within %s s\n' "$photo" "$row_seconds"
    continue
  fi
  xdotool key --window "$box" Return 2>/dev/null || true
  sleep 0.5
  xdotool search --name . >/dev/null 2>&1 && for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    xdotool windowclose "$window" 2>/dev/null || true
  done
  wait "$program" || true
  seconds=$(echo "$shown - $start" | bc)
  kilobytes=$(tail -1 "$work/time")
  row_verdict=$(verdict "$photo" "$seconds" "$kilobytes" 1.5 131072)
  [ "$photo" = empty.jpg ] && row_verdict="baseline"
  printf '  %-58s %6.2f s  %8d KB peak  %s\n' "$photo" "$seconds" "$kilobytes" "$row_verdict"
done
