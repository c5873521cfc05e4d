#!/usr/bin/env bash
# Every picture output of the converter against its floor, in one run, and batch speed-up:
#   the floor (bench_picture_floor, built beside the converter): the same photo decoded by libjpeg at
#   the same DCT scale, plus for a picture the same picture encoded by libpng at level 1 with no filter
#   (in the colour type the converter's PNG has) or by libjpeg at quality 95
#     text rows                 --txt                                     (no goal: shown)
#     text model, colour model  -o x.png                                  goal <= 1.25
#     text model, colour model  -o x.jpg                                  goal <= 1.15
#   for a 9 MP and a 24 MP JPEG; then 50 photos of 2-12 MP as txt and as png with --jobs 1, 2, 4, 8
#   and every core: the speed-up over --jobs 1 (goal at 15 jobs >= 14x, on a quiet machine) and the
#   PNG batch's time over the txt batch's (goal <= 3).
# Medians of wall-clock time and of CPU time (user + system), the two commands of a row run in
# turn. The load average is printed before and after: other work on the machine shows in the
# ratios, so run it twice.
#
#   bench/picture-bench.sh [--runs N] [--batch-runs N] [BUILD_DIR]   (BUILD_DIR default: build-bench, Release)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=15
batch_runs=3
build="$repo/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --batch-runs) batch_runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done

# shellcheck source=photo-sets.sh
. "$repo/bench/photo-sets.sh"
install_missing imagemagick

converter="$build/src/cli/quillmark-convert"
floor="$build/bench/bench_picture_floor"
if [ ! -x "$converter" ] || [ ! -x "$floor" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quillmark-convert quillmark-drawing bench_picture_floor
fi

make_photo9 "$build/bench-photos"
make_photo24 "$build/bench-photos"
make_batch_photos "$build/batch-bench-photos" 50
batch=()
for ((i = 0; i < 50; i++)); do batch+=("$(printf '%s/batch-bench-photos/photo%02d.jpg' "$build" "$i")"); done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$build"/bench-photos/photo{9,24}.jpg "${batch[@]}" >/dev/null # a warm file cache for every run

# The converter's default: photos are reduced to fit 333 x 333, decoded at twice that.
target=666

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" -v way="$3" 'BEGIN { print ((way == "<=" && r <= g) || (way == ">=" && r >= g)) ? "met" : "NOT met" }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# A picture file as the floor's raw rows: grey when `type` is gray, else RGB.
raw_picture() { # picture type out
  local size channels=3
  [ "$2" = gray ] && channels=1
  size=$(identify -format '%w %h' "$1")
  { printf '%s %s\n' "$size" "$channels"; convert "$1" -depth 8 "$2:-"; } >"$3"
}

# Two commands run in turn, A B A B ..., so that a change of load meets both alike (2 warm-up
# rounds first); prints "wallA cpuA wallB cpuB" in ms: median wall time, median user + system.
time_pair() { # A B
  local round name
  : >"$work/a.times"
  : >"$work/b.times"
  for ((round = -2; round < runs; round++)); do
    for name in a b; do
      local command=$1
      [ "$name" = b ] && command=$2
      if [ "$round" -lt 0 ]; then
        eval "$command" >/dev/null 2>&1 || { echo "failed: $command" >&2; exit 1; }
      else
        { TIMEFORMAT='%3R %3U %3S'; time eval "$command" >/dev/null 2>"$work/stderr"; } 2>>"$work/$name.times" ||
          { echo "failed: $command" >&2; cat "$work/stderr" >&2; exit 1; }
      fi
    done
  done
  local walls cpus
  for name in a b; do
    mapfile -t walls < <(awk '{ print $1 * 1000 }' "$work/$name.times")
    mapfile -t cpus < <(awk '{ print ($2 + $3) * 1000 }' "$work/$name.times")
    printf '%s %s ' "$(median "${walls[@]}")" "$(median "${cpus[@]}")"
  done
}

row() { # label goal quillmark-command floor-command [output]; goal "-": none, only shown
  local a_wall a_cpu b_wall b_cpu r size="" goal="-" met=""
  read -r a_wall a_cpu b_wall b_cpu <<<"$(time_pair "$3" "$4")"
  r=$(ratio "$a_wall" "$b_wall")
  if [ "$2" != - ]; then
    goal="<= $2"
    met=$(verdict "$r" "$2" "<=")
  fi
  [ -n "${5:-}" ] && size="$(awk -v s="$(stat -c %s "$5")" 'BEGIN { printf "%.0f kB", s / 1000 }')"
  printf '%-30s %7.1f ms (CPU %6.1f)   %7.1f ms (CPU %6.1f)   %6s %7s %-8s %6s   %s\n' "$1" "$a_wall" "$a_cpu" \
    "$b_wall" "$b_cpu" "$r" "$goal" "$met" "$(ratio "$a_cpu" "$b_cpu")" "$size"
}

printf '%d cores, load %s; %d runs a row, in turn (medians; CPU = user + system)\n' "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$runs"
printf '%-30s %-28s %-28s %6s %7s %-8s %6s   %s\n' "output" "quillmark-convert" "floor" "ratio" "goal" "" "CPU" "file"
for mp in 9 24; do
  photo="$build/bench-photos/photo$mp.jpg"
  row "$mp MP: text rows" - "$converter --overwrite --txt $work/out.txt $photo" "$floor decode $photo $target"
  for model in text colour; do
    "$converter" --overwrite --model "$model" -o "$work/$model.png" "$photo"
    type=rgb
    [ "$(identify -format '%[channels]' "$work/$model.png")" = gray ] && type=gray
    raw_picture "$work/$model.png" "$type" "$work/$model-png.raw"
    raw_picture "$work/$model.png" rgb "$work/$model-jpeg.raw"
    row "$mp MP: $model model -o x.png" 1.25 "$converter --overwrite --model $model -o $work/out.png $photo" \
      "$floor png $photo $target $work/$model-png.raw $work/floor.png" "$work/out.png"
    row "$mp MP: $model model -o x.jpg" 1.15 "$converter --overwrite --model $model -o $work/out.jpg $photo" \
      "$floor jpeg $photo $target $work/$model-jpeg.raw $work/floor.jpg" "$work/out.jpg"
  done
done

# A batch `batch_runs` times, its output folder fresh each time: the median wall seconds.
time_batch() { # format jobs
  local walls=() run start end
  for ((run = 0; run < batch_runs; run++)); do
    rm -rf "$work/batch"
    start=$(date +%s%N)
    "$converter" --output-dir "$work/batch" --format "$1" --jobs "$2" "${batch[@]}" >/dev/null 2>"$work/stderr" ||
      { echo "failed: --format $1 --jobs $2" >&2; cat "$work/stderr" >&2; exit 1; }
    end=$(date +%s%N)
    walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
  done
  median "${walls[@]}"
}

cores=$(nproc)
printf '\n50 photos of 2-12 MP, load %s; median of %d runs a batch\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$batch_runs"
printf '%-6s' "jobs"
for format in txt png; do printf ' %20s' "$format (speed-up)"; done
printf ' %12s\n' "png / txt"
declare -A one
for jobs in 1 2 4 8 "$cores"; do
  printf '%-6s' "$jobs"
  declare -A seconds
  for format in txt png; do
    seconds[$format]=$(time_batch "$format" "$jobs")
    [ "$jobs" = 1 ] && one[$format]=${seconds[$format]}
    printf ' %10.3f s (%5.2fx)' "${seconds[$format]}" "$(ratio "${one[$format]}" "${seconds[$format]}")"
  done
  r=$(ratio "${seconds[png]}" "${seconds[txt]}")
  printf ' %6s %s\n' "$r" "(<= 3 $(verdict "$r" 3 "<="))"
done
printf 'speed-up at %d jobs: goal >= 14x on a quiet machine; load after: %s\n' "$cores" "$(cut -d' ' -f1-3 /proc/loadavg)"
