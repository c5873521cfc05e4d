#!/usr/bin/env bash
# The converter's speed goals in one run, each against its peer or its sequential run:
#   text rows of one 9 MP JPEG         quillmark-convert --txt       / jp2a --width=333     goal <= 0.80
#   text + JPEG picture of that JPEG   quillmark-convert --txt -o .jpg / img2txt -W 333 -f tga  goal <= 0.50
#   12 JPEGs of 2-7 MP, pictures       --jobs 1 / --jobs 2 (speed-up)                      goal >= 1.8x
#   50 photos of 2-12 MP, text rows    --jobs 1 / --jobs 2 (speed-up)                      goal >= 1.9x
# Each with the median wall-clock time and the mean CPU time (user + system); the batches also
# with their page faults, and with what two workers would give if they halved the photos' time
# exactly: a batch of one tiny photo times the once-only part (start, loading, fonts, exit; the fonts
# overlap the first photos in a real batch, so this part is a little high), and the perfect speed-up
# is then (one job) / (once-only + (one job - once-only) / 2).
#
#   bench/speed-bench.sh [--runs N] [BUILD_DIR]     (BUILD_DIR default: build-bench, Release)
#
# The photos are made once with ImageMagick and kept in BUILD_DIR. jp2a, caca-utils (img2txt),
# hyperfine, GNU time and ImageMagick are installed here when missing; only this script needs them.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=15
build="$repo/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

# shellcheck source=photo-sets.sh
. "$repo/bench/photo-sets.sh"
install_missing jp2a caca-utils hyperfine time imagemagick

converter="$build/src/cli/quillmark-convert"
if [ ! -x "$converter" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quillmark-convert
fi

make_photo9 "$build/bench-photos"
make_small_batch "$build/small-batch-photos"
make_batch_photos "$build/batch-bench-photos" 50
make_tiny_photo "$build/bench-photos"
tiny="$build/bench-photos/tiny.jpg"
photo9="$build/bench-photos/photo9.jpg"
small=("$build"/small-batch-photos/small??.jpg)
batch=()
for ((i = 0; i < 50; i++)); do batch+=("$(printf '%s/batch-bench-photos/photo%02d.jpg' "$build" "$i")"); done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$photo9" "${small[@]}" "${batch[@]}" >/dev/null # the same warm file cache for every run

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# Times two commands with hyperfine, A and B; prints "wallA cpuA wallB cpuB" in ms (median wall,
# mean user + system).
time_pair() { # A B
  hyperfine --style none --warmup 2 --runs "$runs" --prepare "rm -f $work/out.*" --export-json "$work/times.json" \
    "$1" "$2" >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
  awk -F': ' '{ gsub(/,$/, "", $2) }
    /"median"/ { median = $2 * 1000 }
    /"user"/ { user = $2 * 1000 }
    /"system"/ { printf "%.1f %.1f ", median, user + $2 * 1000 }' "$work/times.json"
}

# Runs a batch `batch_runs` times, its output folder fresh each time; prints the median wall
# seconds, CPU seconds and minor page faults.
batch_runs=$(((runs + 2) / 3 > 3 ? (runs + 2) / 3 : 3))
time_batch() { # command...
  local walls=() cpus=() faults=() run
  for ((run = 0; run < batch_runs; run++)); do
    rm -rf "$work/out"
    # The wall clock to the millisecond (GNU time's %e has only hundredths).
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %R' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
      { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    end=$(date +%s%N)
    read -r user sys minor <"$work/time"
    walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
    faults+=("$minor")
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}") $(median "${faults[@]}")"
}

printf '\n%d cores, load %s; %d runs a photo, %d a batch (medians; CPU = user + system)\n' "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$runs" "$batch_runs"
printf '%-34s %-30s %-30s %7s %7s %s\n' "work" "quillmark-convert" "peer / --jobs 1" "ratio" "goal" ""

verdict() { awk -v r="$1" -v g="$2" -v way="$3" 'BEGIN { print ((way == "<=" && r <= g) || (way == ">=" && r >= g)) ? "met" : "NOT met" }'; }
single_row() { # label goal A B
  local a_wall a_cpu b_wall b_cpu r
  read -r a_wall a_cpu b_wall b_cpu <<<"$(time_pair "$3" "$4")"
  r=$(ratio "$a_wall" "$b_wall")
  printf '%-34s %7.1f ms (CPU %6.1f ms)    %7.1f ms (CPU %6.1f ms)    %7s %7s %s   (CPU ratio %s)\n' "$1" "$a_wall" "$a_cpu" \
    "$b_wall" "$b_cpu" "$r" "<= $2" "$(verdict "$r" "$2" "<=")" "$(ratio "$a_cpu" "$b_cpu")"
}
batch_row() { # label goal format photos...
  local label=$1 goal=$2 format=$3 one two tiny_batch once_only
  shift 3
  one=$(time_batch "$converter" --output-dir "$work/out" --format "$format" --jobs 1 "$@")
  two=$(time_batch "$converter" --output-dir "$work/out" --format "$format" --jobs 2 "$@")
  tiny_batch=$(time_batch "$converter" --output-dir "$work/out" --format "$format" --jobs 1 "$tiny")
  read -r w1 c1 f1 <<<"$one"
  read -r w2 c2 f2 <<<"$two"
  read -r once_only _ <<<"$tiny_batch"
  local r most
  r=$(ratio "$w1" "$w2")
  most=$(awk -v one="$w1" -v s="$once_only" 'BEGIN { printf "%.2f", one / (s + (one - s) / 2) }')
  printf '%-34s %7.3f s (CPU %5.2f s, %6s faults) %6.3f s (CPU %5.2f s, %6s faults) %6sx %6s %s   (once-only %.0f ms: perfect halving %sx)\n' \
    "$label" "$w2" "$c2" "$f2" "$w1" "$c1" "$f1" "$r" ">= $goal" "$(verdict "$r" "$goal" ">=")" "$(awk -v s="$once_only" 'BEGIN { print s * 1000 }')" "$most"
}

single_row "text rows, one 9 MP JPEG" 0.80 \
  "$converter --txt $work/out.txt $photo9" "jp2a --width=333 --output=$work/out.jp2a $photo9"
single_row "text + JPEG picture" 0.50 \
  "$converter --txt $work/out.txt -o $work/out.jpg $photo9" "img2txt -W 333 -f tga $photo9 > $work/out.tga"
batch_row "12 JPEGs of 2-7 MP, --jobs 2" 1.8 jpg "${small[@]}"
batch_row "50 photos of 2-12 MP, text, --jobs 2" 1.9 txt "${batch[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
