#!/usr/bin/env bash
# How far quillmark-convert's fast default is from --exact (the desktop program's full decode) on
# a set of photo-like JPEGs from 666 to 6000 pixels: mean distance in ramp steps and share of
# identical characters of the text model at light 0 and 50, and the colour model's cell colours.
#
#   bench/fidelity-bench.sh [BUILD_DIR]     (BUILD_DIR default: build-bench, Release)
#
# The photos (the bundled astronaut scaled up and blended with plasma, with grain, saved as JPEG
# at quality 90) are made once with ImageMagick and kept in BUILD_DIR/fidelity-photos.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build-bench"
case "${1:-}" in
  -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
  "") ;;
  *) build="$1" ;;
esac

if ! command -v convert >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing imagemagick"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi

fidelity="$build/bench/bench_fidelity"
if [ ! -x "$fidelity" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target bench_fidelity
fi

photos="$build/fidelity-photos"
mkdir -p "$photos"
make_photo() { # width height seed
  local name="photo-$1x$2.jpg"
  [ -s "$photos/$name" ] || {
    echo "making $name" >&2
    convert "$repo/resources/photos/astronaut.png" -resize "${1}x${2}^" -gravity center -extent "${1}x${2}" \
      \( -size "${1}x${2}" -seed "$3" plasma:grey35-grey65 -colorspace Gray \) -compose overlay -composite \
      -seed "$3" -attenuate 0.4 +noise Gaussian -sampling-factor 2x2 -quality 90 "$photos/$name.tmp.jpg"
    mv "$photos/$name.tmp.jpg" "$photos/$name"
  }
  echo "$photos/$name"
}
list=()
list+=("$(make_photo 666 500 1)")
list+=("$(make_photo 1000 667 2)")
list+=("$(make_photo 1411 1411 3)")
list+=("$(make_photo 1200 1600 4)")
list+=("$(make_photo 2560 1600 5)")
list+=("$(make_photo 3024 4032 6)")
list+=("$(make_photo 3840 2400 7)")
list+=("$(make_photo 6000 4000 8)")

echo "$fidelity ${list[*]//$photos\//}"
"$fidelity" "${list[@]}"
