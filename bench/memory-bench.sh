#!/bin/bash
# The converter's peak memory on eight GIFs of 16000 x 16000 pixels that truly hold them (97 KB
# each, 977 MiB decoded), at --jobs 1, 4 and 8: with the default budget of 1G, and with --memory 8G,
# which lets every job decode at once. The peak is GNU time's maximum resident set size.
# bench/memory-bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
converter="$build/src/cli/quillmark-convert"
work=$(mktemp -d "${TMPDIR:-/tmp}/memory-bench-$$-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bombs"
"$build/tests/write_hostile_files" --honest-gif 16000 "$work/bombs/b0.gif"
for i in 1 2 3 4 5 6 7; do cp "$work/bombs/b0.gif" "$work/bombs/b$i.gif"; done
echo "eight GIFs of $(stat -c %s "$work/bombs/b0.gif") bytes, 16000 x 16000 each"
for budget in 1G 8G; do
  for jobs in 1 4 8; do
    rm -rf "$work/out"
    /usr/bin/time -f '%M' -o "$work/peak" "$converter" --memory "$budget" --jobs "$jobs" --format txt \
      --output-dir "$work/out" "$work/bombs" 2>/dev/null
    printf -- '--memory %s --jobs %s: peak %d MiB\n' "$budget" "$jobs" $(($(cat "$work/peak") / 1024))
  done
done
