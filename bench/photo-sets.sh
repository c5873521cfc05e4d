# The benchmarks' photo sets, made once with ImageMagick inside the build folder. Sourced by the
# bench scripts; every photo is the bundled astronaut (or plasma) scaled up, with grain, so that it
# decodes like a camera's JPEG.
#
#   make_photo9 DIR            DIR/photo9.jpg, 3840 x 2400 (9 MP)
#   make_photo24 DIR           DIR/photo24.jpg, 6000 x 4000 (24 MP)
#   make_batch_photos DIR N    DIR/photo00.jpg ... : N photos of 2 to 12 MP, landscape and portrait
#   make_small_batch DIR       DIR/small00.jpg ... small11.jpg: two each of 2, 3, 4, 5, 6 and 7 MP
#   make_tiny_photo DIR        DIR/tiny.jpg, 16 x 16: a batch of it costs what a batch costs besides its photos
#   install_missing PACKAGE... the Debian packages not yet installed (with sudo when not root)

photo_sets_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The astronaut scaled up, blended with plasma, with grain on top.
make_astronaut_photo() { # path width height
  [ -s "$1" ] && return 0
  echo "making $(basename "$1") ($2 x $3)" >&2
  convert "$photo_sets_repo/resources/photos/astronaut.png" -resize "${2}x${3}^" -gravity center -extent "${2}x${3}" \
    \( -size "${2}x${3}" -seed 7 plasma:grey40-grey60 -colorspace Gray \) -compose overlay -composite \
    -seed 7 -attenuate 0.4 +noise Gaussian -sampling-factor 2x2 -quality 90 "$1.tmp.jpg"
  mv "$1.tmp.jpg" "$1"
}
make_photo9() { mkdir -p "$1" && make_astronaut_photo "$1/photo9.jpg" 3840 2400; }
make_photo24() { mkdir -p "$1" && make_astronaut_photo "$1/photo24.jpg" 6000 4000; }
make_tiny_photo() { mkdir -p "$1" && make_astronaut_photo "$1/tiny.jpg" 16 16; }

# Two 12 MP sources; every batch photo is a scaled, varied copy of one of them.
make_batch_bases() { # dir
  local bases="$1/.bases"
  mkdir -p "$bases"
  if [ ! -s "$bases/astronaut.png" ]; then
    echo "making the source pictures" >&2
    convert "$photo_sets_repo/resources/photos/astronaut.png" -resize "4243x2828^" -gravity center -extent 4243x2828 \
      \( -size 1060x707 -seed 11 plasma:grey35-grey65 -resize '4243x2828!' -colorspace Gray \) \
      -compose overlay -composite -seed 11 -attenuate 0.3 +noise Gaussian "$bases/astronaut.png.tmp.png"
    mv "$bases/astronaut.png.tmp.png" "$bases/astronaut.png"
  fi
  if [ ! -s "$bases/plasma.png" ]; then
    convert -size 1060x707 -seed 12 plasma:fractal -resize '4243x2828!' -seed 12 -attenuate 0.3 +noise Gaussian \
      "$bases/plasma.png.tmp.png"
    mv "$bases/plasma.png.tmp.png" "$bases/plasma.png"
  fi
}

# One varied copy: astronaut or plasma by the index, mirrored or toned for some, every fifth portrait.
make_varied_photo() { # dir name index size
  local dir=$1 name=$2 i=$3 size=$4 source variation=()
  [ -s "$dir/$name" ] && return 0
  source="$dir/.bases/astronaut.png"
  [ $((i % 2)) -eq 1 ] && source="$dir/.bases/plasma.png"
  [ $((i % 4)) -ge 2 ] && variation+=(-flop)
  [ $((i % 3)) -eq 0 ] && variation+=(-modulate "$((90 + i))")
  if [ $((i % 5)) -eq 4 ]; then
    size="${size#*x}x${size%x*}"
    variation+=(-rotate 90)
  fi
  convert "$source" "${variation[@]}" -resize "${size}!" -quality 90 "$dir/$name.tmp.jpg"
  mv "$dir/$name.tmp.jpg" "$dir/$name"
}

# Makes the missing ones of `names` two at a time; `sizes` gives each index its size.
make_varied_photos() { # dir prefix count size...
  local dir=$1 prefix=$2 count=$3 i
  shift 3
  local sizes=("$@")
  make_batch_bases "$dir"
  for ((i = 0; i < count; i++)); do
    printf '%s %s\n' "$i" "${sizes[$((i % ${#sizes[@]}))]}"
  done | while read -r i size; do
    local name
    name=$(printf '%s%02d.jpg' "$prefix" "$i")
    [ -s "$dir/$name" ] || echo "$name $i $size"
  done >"$dir/.todo"
  if [ -s "$dir/.todo" ]; then
    echo "making $(wc -l <"$dir/.todo") photos in $dir" >&2
    export -f make_varied_photo
    xargs -P 2 -L 1 bash -c 'make_varied_photo "$0" "$1" "$2" "$3"' "$dir" <"$dir/.todo"
  fi
  rm -f "$dir/.todo"
}

# 2, 4, 6, 8, 10 and 12 MP at 3:2.
make_batch_photos() { make_varied_photos "$1" photo "$2" 1732x1155 2449x1633 3000x2000 3464x2309 3873x2582 4243x2828; }
# 2 to 7 MP at 3:2, each size twice (the second of a pair is plasma, some of them portrait).
make_small_batch() {
  make_varied_photos "$1" small 12 1732x1155 1732x1155 2121x1414 2121x1414 2449x1633 2449x1633 \
    2739x1826 2739x1826 3000x2000 3000x2000 3240x2160 3240x2160
}
