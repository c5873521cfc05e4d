#!/usr/bin/env bash
# The example as the README builds it: against libquillmark installed (the library and its
# development files, into a folder of our own), found through pkg-config; its rows are the
# converter's.
# check-library-example.sh BUILD_DIR SOURCE_DIR CONVERTER
set -euo pipefail
build="$1" source="$2" converter="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for component in library development; do
  DESTDIR="$work/root" cmake --install "$build" --component "$component" >/dev/null
done
pc="$(find "$work/root" -name quillmark.pc)"
[ -n "$pc" ] || { echo "no quillmark.pc installed" >&2; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pc")"
cc -Wall -Werror -o "$work/photo-to-text" "$source/examples/photo-to-text.c" $(pkg-config --cflags --libs quillmark)
export LD_LIBRARY_PATH="$(pkg-config --variable=libdir quillmark)"
photo="$source/resources/photos/astronaut.png"
check() { # EXAMPLE_ARGUMENTS... -- CONVERTER_ARGUMENTS...
  local example=() converter_arguments=()
  while [ "$1" != -- ]; do example+=("$1"); shift; done
  shift
  converter_arguments=("$@")
  "$work/photo-to-text" "$photo" "${example[@]}" > "$work/example.txt"
  "$converter" "${converter_arguments[@]}" --txt - "$photo" > "$work/converter.txt"
  cmp "$work/example.txt" "$work/converter.txt"
  echo "example with '${example[*]}': the converter's rows"
}
check --
check light 20 channel green -- --light 20 --channel green
check invert "" -- --invert
# A bad value: the converter's message, exit 1.
if "$work/photo-to-text" "$photo" light 300 2> "$work/error"; then
  echo "a bad value was taken" >&2; exit 1
fi
grep -qx 'photo-to-text: --light takes a whole number from 0 to 100, not "300"' "$work/error"
