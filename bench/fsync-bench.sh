#!/usr/bin/env bash
# What flushing every file costs: a batch of 1,000 photos (--format jpg,txt, 2,000 files) into a
# folder on the disk, with the converter as built and with the same program whose fsync calls are
# made to do nothing (a preloaded shim), alternately, the median wall time of each.
#
#   bench/fsync-bench.sh [--runs N] [--photos N] [--folder DIR] [BUILD_DIR]
#
# DIR (default: BUILD_DIR/fsync-bench) must be on the file system to measure: on tmpfs a flush is
# free. The photos (640 x 480 JPEGs, ten kinds copied) are made with ImageMagick once.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=3
count=1000
build="$repo/build"
folder=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --photos) count="$2"; shift 2 ;;
    --folder) folder="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done
converter="$build/src/cli/quillmark-convert"
[ -x "$converter" ] || { echo "no converter in $build (build it first)"; exit 1; }
folder=${folder:-$build/fsync-bench}
mkdir -p "$folder/photos"

# The shim: fsync and fdatasync return at once.
shim="$folder/no-fsync.so"
if [ ! -f "$shim" ]; then
  printf '%s\n' 'int fsync(int fd) { (void)fd; return 0; }' 'int fdatasync(int fd) { (void)fd; return 0; }' >"$folder/no-fsync.c"
  cc -shared -fPIC -O2 -o "$shim" "$folder/no-fsync.c"
fi

if [ "$(ls "$folder/photos" | wc -l)" -ne "$count" ]; then
  rm -rf "$folder/photos" && mkdir -p "$folder/photos"
  for kind in $(seq 0 9); do
    convert -size 640x480 plasma:fractal -seed "$kind" -quality 85 "$folder/photos/kind$kind.jpg"
  done
  for ((i = 0; i < count; i++)); do cp "$folder/photos/kind$((i % 10)).jpg" "$folder/photos/photo$i.jpg"; done
  rm -f "$folder"/photos/kind*.jpg
fi

# One run into an empty folder; prints its wall time in seconds.
run() {
  local out="$folder/out" start end
  rm -rf "$out"
  sync
  start=$(date +%s.%N)
  env "$@" "$converter" --output-dir "$out" --format jpg,txt "$folder"/photos/*.jpg 2>/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", b - a }' 
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

with=() without=()
for ((r = 0; r < runs; r++)); do
  with+=("$(run)")
  without+=("$(run LD_PRELOAD="$shim")")
done
a=$(printf '%s\n' "${with[@]}" | median)
b=$(printf '%s\n' "${without[@]}" | median)
echo "file system: $(df -T "$folder" | awk 'NR == 2 { print $2 }'), $count photos, $((2 * count)) files, $runs runs each"
echo "with fsync:    ${with[*]} s  (median $a s)"
echo "without fsync: ${without[*]} s  (median $b s)"
awk -v a="$a" -v b="$b" 'BEGIN { printf "cost: %.1f %%\n", (a - b) * 100 / b }' 
rm -rf "$folder/out"
