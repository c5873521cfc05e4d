#!/usr/bin/env bash
# How much the text model's art looks like its photo (bench_faithful): tone SSIM (one-cell blur)
# and structure SSIM (half-cell blur) in linear light of the default, each faithful ingredient
# alone, --faithful, black on white and with --invert, and jp2a on the same grid, for Quillmark's
# own PNG and for its text rows drawn in DejaVu Sans Mono; per photo and the means.
#
#   bench/faithful-bench.sh [BUILD_DIR]     (BUILD_DIR default: build-bench, Release)
#
# The photos: the bundled astronaut and twelve of scikit-image's sample photos, taken from the
# Debian package python3-skimage (downloaded with apt-get download and unpacked, not installed)
# into BUILD_DIR/faithful-photos.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build-bench"
case "${1:-}" in
  -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
  "") ;;
  *) build="$1" ;;
esac
source "$repo/bench/photo-sets.sh"
install_missing jp2a fonts-dejavu-core

bench="$build/bench/bench_faithful"
if [ ! -x "$bench" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target bench_faithful >/dev/null

photos="$build/faithful-photos"
chosen=(camera.png chelsea.png coffee.png coins.png moon.png rocket.jpg motorcycle_left.png hubble_deep_field.jpg
        retina.jpg page.png brick.png grass.png)
if [ ! -s "$photos/grass.png" ]; then
  unpack=$(mktemp -d); trap 'rm -rf "$unpack"' EXIT
  ( cd "$unpack" && apt-get download python3-skimage >/dev/null 2>&1 ) || {
    echo "faithful-bench: apt-get download python3-skimage failed (run apt-get update first)" >&2; exit 1; }
  dpkg-deb -x "$unpack"/python3-skimage_*.deb "$unpack/x"
  mkdir -p "$photos"
  for photo in "${chosen[@]}"; do
    cp "$unpack/x/usr/lib/python3/dist-packages/skimage/data/$photo" "$photos/"
  done
fi
cp "$repo/resources/photos/astronaut.png" "$photos/quillmark-astronaut.png"

"$bench" "$photos/quillmark-astronaut.png" "${chosen[@]/#/$photos/}"
