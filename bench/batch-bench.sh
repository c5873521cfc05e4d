#!/usr/bin/env bash
# Times quillmark-convert on a folder of photos: --jobs 2 against a sequential --jobs 1 run, for
# pictures (the desktop program's JPEG) and for text rows, and photos per second against jp2a
# over the same folder.
#
#   bench/batch-bench.sh [--runs N] [--photos N] [BUILD_DIR]   (BUILD_DIR default: build-bench, Release)
#
# The photos (2 to 12 MP JPEGs: the bundled astronaut scaled up and blended with plasma, and
# plasma alone, with grain) are made once with ImageMagick and kept in BUILD_DIR/batch-bench-photos.
# jp2a is installed here when missing; only this comparison needs it.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=3
count=50
build="$repo/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --photos) count="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

# shellcheck source=photo-sets.sh
. "$repo/bench/photo-sets.sh"
install_missing jp2a imagemagick time

converter="$build/src/cli/quillmark-convert"
if [ ! -x "$converter" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quillmark-convert
fi

# --- the photos -------------------------------------------------------------------------------
photos="$build/batch-bench-photos"
make_batch_photos "$photos" "$count"
list=()
for ((i = 0; i < count; i++)); do list+=("$photos/$(printf 'photo%02d.jpg' "$i")"); done
megapixels=$(identify -format '%w %h\n' "${list[@]}" | awk '{ s += $1 * $2 } END { printf "%.1f", s / 1e6 }')

# --- timing -----------------------------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "${list[@]}" >/dev/null # the same warm file cache for every run

# Runs a command `runs` times (`prepare` untimed before each) and prints the median wall-clock
# seconds and the median CPU seconds (user + system) of its runs. The CPU figure shows how busy
# the cores were: another program running meanwhile lowers the speed-up, not the CPU time.
measure() { # prepare command...
  local prepare=$1 walls=() cpus=()
  shift
  for ((run = 0; run < runs; run++)); do
    eval "$prepare"
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
      { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    walls+=("$(awk '{ print $1 }' "$work/time")")
    cpus+=("$(awk '{ print $2 + $3 }' "$work/time")")
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}")"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

printf '%s\n' "${list[@]}" >"$work/list"
fresh='rm -rf "$work/out"'
converter_run=("$converter" --output-dir "$work/out")

echo
echo "$count photos, $megapixels MP in all, $runs runs each (median), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
r=$(measure "$fresh" "${converter_run[@]}" --jobs 1 --format jpg "${list[@]}"); read -r picture1 picture1cpu <<<"$r"
r=$(measure "$fresh" "${converter_run[@]}" --jobs 2 --format jpg "${list[@]}"); read -r picture2 picture2cpu <<<"$r"
r=$(measure "$fresh" "${converter_run[@]}" --jobs 1 --format txt "${list[@]}"); read -r text1 text1cpu <<<"$r"
r=$(measure "$fresh" "${converter_run[@]}" --jobs 2 --format txt "${list[@]}"); read -r text2 text2cpu <<<"$r"
r=$(measure ":" jp2a --width=333 "${list[@]}"); read -r jp2a1 jp2a1cpu <<<"$r"
r=$(measure ":" xargs -a "$work/list" -d '\n' -P 2 -n $(((count + 1) / 2)) jp2a --width=333); read -r jp2a2 jp2a2cpu <<<"$r"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

row() { # what seconds cpu-seconds
  printf '  %-44s %6.2f s  %5.1f photos/s  CPU %5.2f s (%3.0f%%)\n' "$1" "$2" "$(ratio "$count" "$2")" "$3" \
    "$(awk -v c="$3" -v w="$2" 'BEGIN { print 100 * c / w }')"
}
row "quillmark-convert --format jpg --jobs 1" "$picture1" "$picture1cpu"
row "quillmark-convert --format jpg --jobs 2" "$picture2" "$picture2cpu"
row "quillmark-convert --format txt --jobs 1" "$text1" "$text1cpu"
row "quillmark-convert --format txt --jobs 2" "$text2" "$text2cpu"
row "jp2a --width=333, one process" "$jp2a1" "$jp2a1cpu"
row "jp2a --width=333, two processes" "$jp2a2" "$jp2a2cpu"
echo
printf '  --jobs 2 against --jobs 1, pictures:   %.2fx   (goal >= 1.8x on two cores)\n' "$(ratio "$picture1" "$picture2")"
printf '  --jobs 2 against --jobs 1, text rows:  %.2fx\n' "$(ratio "$text1" "$text2")"
printf '  text rows against jp2a, one core each: %.2fx the photos per second\n' "$(ratio "$jp2a1" "$text1")"
printf '  text rows against jp2a, two cores:     %.2fx the photos per second\n' "$(ratio "$jp2a2" "$text2")"
