# The lying-photo benchmark's rows for every format but JPEG (sourced by lying-photo-bench.sh, with
# $work, $build, $repo and $convert_bin set): each hostile class the generator makes, liars and
# honest bombs, through the converter (quillmark-convert --txt OUT FILE) under GNU time; then
# names that are no regular files. Each row of a liar says whether it stayed within the budget
# (the converter: under 1 s and 64 MB), from the generator's costs (verdict, lying-photo-bench.sh). The generator is taken from HOSTILE_WRITER, else this checkout's
# build (so that an older build of the programs can be measured on the same files).
writer="${HOSTILE_WRITER:-$repo/build/tests/write_hostile_files}"
[ -x "$writer" ] || writer="$build/tests/write_hostile_files"
if [ ! -x "$writer" ]; then
  echo "lying-photo-bench: no write_hostile_files (build the tests, or set HOSTILE_WRITER)" >&2
else
  mkdir -p "$work/hostile"
  QT_QPA_PLATFORM=offscreen "$writer" "$work/hostile" 2>/dev/null > "$work/costs"
  mkfifo "$work/hostile/fifo.png"
  ln -s /dev/zero "$work/hostile/zero.png"
  ln -s /dev/zero "$work/hostile/zero.wmp"
  echo "converter, every format but JPEG (seconds, peak resident memory, exit status, first line of stderr):"
  for photo in "$work"/hostile/*; do
    name=$(basename "$photo")
    case "$name" in jpeg-* | *.jpg | *.jpeg) continue ;; esac
    rm -f "$work/out.txt"
    # A FIFO blocks a program that opens it, /dev/zero fills memory: each run ends within 30 s.
    status=0
    timeout -s KILL 30 /usr/bin/time -f "%e %M" -o "$work/time" "$convert_bin" --txt "$work/out.txt" "$photo" \
      2>"$work/stderr" >/dev/null || status=$?
    if [ "$status" -eq 137 ]; then
      printf '  %-44s killed after 30 s\n' "$name"
      continue
    fi
    read -r seconds kilobytes < <(tail -1 "$work/time")
    printf '  %-44s %6.2f s %8d KB  exit %d  %-22s %s\n' "$name" "$seconds" "$kilobytes" "$status" \
      "$(verdict "$name" "$seconds" "$kilobytes" 1 65536)" "$(head -1 "$work/stderr" | sed "s|$work/hostile/||" | cut -c1-70)"
  done
fi
