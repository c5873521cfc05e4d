#!/usr/bin/env bash
# Makes the Debian packages from the build tree (quillmark, libquillmark1, libquillmark-dev), unpacks
# them without installing them, and checks them with the tools users and Debian have: the example
# program builds against the unpacked library through pkg-config and prints the converter's rows; the unpacked converter draws (its drawing module found
# from the installed layout), both manual pages render, the desktop entry and the AppStream file
# validate, the completion offers options, and lintian finds no error.
# check-package.sh BUILD_DIR SCRATCH_DIR PHOTO.png plain|sanitized
# (sanitized: the library is built with a sanitizer, whose runtime neither cc's example nor Debian's
# Python carries; those two checks are then left out.)
set -euo pipefail
build=$1 scratch=$2 photo=$3 build_kind=${4:-plain}
fail() { echo "check-package: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build" && cpack -G DEB -B "$scratch/cpack" >"$scratch/cpack.log") || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(echo "$scratch"/cpack/quillmark_*.deb)
[ -f "$deb" ] || fail "no package in $scratch/cpack"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
library_debs=("$scratch"/cpack/libquillmark1_*.deb "$scratch"/cpack/libquillmark-dev_*.deb "$scratch"/cpack/python3-quillmark_*.deb)
for package in "${library_debs[@]}"; do
  [ -f "$package" ] || fail "no library package: $package"
done

# What dpkg-shlibdeps found, and the plugin it cannot see.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo qt6-image-formats-plugins; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

for path in usr/bin/quillmark usr/bin/quillmark-convert usr/lib/quillmark/quillmark-drawing.so \
            usr/share/applications/quillmark.desktop usr/share/metainfo/org.quillmark.Quillmark.metainfo.xml \
            usr/share/man/man1/quillmark.1.gz usr/share/man/man1/quillmark-convert.1.gz \
            usr/share/bash-completion/completions/quillmark-convert \
            usr/share/doc/quillmark/copyright usr/share/doc/quillmark/changelog.gz; do
  [ -f "$root/$path" ] || fail "not in the package: $path"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is $(file -b "$icon")"
done

# The unpacked converter draws, from a named photo and from standard input, without a display.
convert=$root/usr/bin/quillmark-convert
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$convert" -o "$scratch/named.png" "$photo" \
  || fail "the unpacked converter cannot draw"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$convert" -o "$scratch/piped.png" - <"$photo" \
  || fail "the unpacked converter cannot draw a photo from standard input"
file "$scratch/named.png" | grep -q "PNG image data" || fail "not a PNG: $(file -b "$scratch/named.png")"
cmp -s "$scratch/named.png" "$scratch/piped.png" || fail "the photo from standard input drew another picture"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillmark" --version)
[[ $version =~ ^quillmark\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "quillmark --version printed \"$version\""

# The manual pages render without a warning, and every option of the converter's help is in its page.
for page in quillmark quillmark-convert; do
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" >"$scratch/$page.txt" 2>"$scratch/$page.err"
  [ ! -s "$scratch/$page.err" ] || fail "man -l $page: $(cat "$scratch/$page.err")"
  grep -q "^NAME" "$scratch/$page.txt" || fail "man -l $page shows no NAME section"
done
for option in $("$convert" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" "$scratch/quillmark-convert.txt" || fail "the manual page lacks $option"
done

# The menu entry and the AppStream file validate; the entry starts a program of the package.
entry=$root/usr/share/applications/quillmark.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate failed"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$program" ] || fail "the entry starts \"$program\", which the package lacks"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quillmark.Quillmark.metainfo.xml" >"$scratch/appstream.log" \
  || { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate failed"; }

# The completion, as bash calls it: options after --w, a value list, and photos by extension.
mkdir -p "$scratch/photos"
touch "$scratch/photos/a.jpg" "$scratch/photos/b.PNG" "$scratch/photos/notes.txt"
completions=$(cd "$scratch/photos" && bash --norc --noprofile -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  function=$(complete -p quillmark-convert | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
  offer() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    "$function" quillmark-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"
  }
  offer quillmark-convert --w
  offer quillmark-convert --model ""
  offer quillmark-convert --channel=g
  offer quillmark-convert ""
' bash "$root/usr/share/bash-completion/completions/quillmark-convert")
expected=$'--width\ntext colour\ngreen'
[[ $completions == "$expected"* ]] || fail "the completion offered: $completions"
photos=$(sed -n 4p <<<"$completions")
[[ " $photos " == *" a.jpg "* && " $photos " == *" b.PNG "* && " $photos " != *"notes.txt"* ]] \
  || fail "the completion offered as photos: $photos"

# The library's packages: the example, built as the README builds it against them alone, prints
# the converter's rows; the Python module imports and prints them too.
library_root=$scratch/library-root
for package in "${library_debs[@]}"; do
  dpkg-deb -x "$package" "$library_root"
done
[ -f "$library_root/usr/share/doc/libquillmark1/copyright" ] || fail "libquillmark1 has no copyright file"
if [ "$build_kind" = plain ]; then
export PKG_CONFIG_PATH=$library_root/usr/lib/pkgconfig
example_source=$(dirname "$0")/../examples/photo-to-text.c
cc -Wall -Werror -o "$scratch/photo-to-text" "$example_source" $(pkg-config --cflags --libs quillmark) \
  || fail "the example does not build against the unpacked libquillmark-dev"
LD_LIBRARY_PATH=$(pkg-config --variable=libdir quillmark) "$scratch/photo-to-text" "$photo" light 30 >"$scratch/example.txt" \
  || fail "the example built against the package fails"
"$convert" --light 30 --txt - "$photo" >"$scratch/converter.txt"
cmp -s "$scratch/example.txt" "$scratch/converter.txt" || fail "the example's rows are not the converter's"
unset PKG_CONFIG_PATH
modules=$(echo "$library_root"/usr/lib/python3/dist-packages)
[ -f "$modules/quillmark/__init__.py" ] || fail "python3-quillmark holds no module"
LD_LIBRARY_PATH=$library_root/usr/lib PYTHONPATH=$modules /usr/bin/python3 -c 'import quillmark' \
  || fail "the packaged module does not import"
LD_LIBRARY_PATH=$library_root/usr/lib PYTHONPATH=$modules /usr/bin/python3 -m quillmark "$photo" --light 30 \
  >"$scratch/python.txt" || fail "python3 -m quillmark fails"
cmp -s "$scratch/python.txt" "$scratch/converter.txt" || fail "python3 -m quillmark's rows are not the converter's"
else
  echo "check-package: a sanitized build: the example and the Python module are not run"
fi

# lintian: no error in any package (its warnings are listed in the logs).
for package in "$deb" "${library_debs[@]}"; do
  log=$scratch/lintian-$(basename "$package").log
  lintian --tag-display-limit 0 "$package" >"$log" 2>&1 || true
  if grep -q "^E:" "$log"; then
    cat "$log" >&2
    fail "lintian found errors in $(basename "$package")"
  fi
done
echo "check-package: $(cd "$scratch/cpack" && echo *.deb) checked"
