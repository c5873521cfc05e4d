#!/usr/bin/env bash
# Every output of both models from two builds of the converter, byte for byte: for a change that
# must not change any output. PDFs are compared without their creation date; a batch's stderr not
# at all (its photos end in any order).
#
#   tools/compare-converter-outputs.sh OLD_CONVERTER NEW_CONVERTER
set -uo pipefail
old="$1"; new="$2"
# A PDF's file identifier is made from its creation time too: both builds are given one time, or
# runs that straddle a second would differ.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date +%s)}"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/photos/astronaut.png"
cp "$src" "$work/astro.png"
convert "$src" -resize 1411x "$work/astro.jpg"
convert "$src" -resize 500x "$work/small.gif"
convert "$src" -resize 700x "$work/mid.bmp"
n=0; bad=0
run() { # name, args...
  local name="$1"; shift
  for side in old new; do
    local bin; [ $side = old ] && bin="$old" || bin="$new"
    mkdir -p "$work/$side/$name"; ( cd "$work/$side/$name" && "$bin" "$@" > stdout 2> stderr; echo $? > status )
  done
  while IFS= read -r f; do
    local b="${f#$work/old/$name/}"; local g="$work/new/$name/$b"
    n=$((n+1))
    if [[ "$b" == *.pdf ]]; then
      cmp -s <(grep -av CreationDate "$f") <(grep -av CreationDate "$g") || { echo "DIFF $name/$b"; bad=$((bad+1)); }
    elif [[ "$b" == stderr && "$name" == batch-* ]]; then
      : # the order in which parallel photos end varies
    elif [[ "$b" == stderr ]]; then
      cmp -s "$f" "$g" || { echo "DIFF $name/stderr:"; diff "$f" "$g" | head -5; bad=$((bad+1)); }
    else
      cmp -s "$f" "$g" || { echo "DIFF $name/$b"; bad=$((bad+1)); }
    fi
  done < <(find "$work/old/$name" -type f | sort)
}
for p in astro.png astro.jpg small.gif mid.bmp; do
  P="$work/$p"
  run t-all-$p -o x.png --txt x.txt --html x.html --svg x.svg --pdf x.pdf "$P"
  run t-jpg-$p -o x.jpg "$P"
  run t-txt-$p --txt - "$P"
  run t-opts-$p --channel green --light 20 --ramp ' .:#@' --text-aspect 0.5 --txt x.txt -o x.png "$P"
  run t-blue-$p --channel blue --light 0 --width 64 --scale 3 -o x.png --svg x.svg --pdf x.pdf --page a4 "$P"
  run t-exact-$p --exact --txt x.txt -o x.jpg --html - "$P"
  run c-all-$p --model colour -o x.png --html x.html --svg x.svg --pdf x.pdf --page letter "$P"
  run c-ansi-$p --model colour --ansi "$P"
  run c-text-$p --model colour --text "Hello wörld, ça va: \"oui\"" -o x.jpg --width 120 "$P"
  run c-exact-$p --model colour --exact -o x.png --scale 2 "$P"
done
run batch-t --output-dir out --format png,txt,html,svg,pdf,jpg "$work/astro.png" "$work/astro.jpg" "$work/small.gif"
run batch-c --model colour --output-dir out --format jpeg,html "$work/astro.png" "$work/mid.bmp"
run usage-1 --model colour --txt - "$work/astro.png"
run usage-2 --bogus x
run usage-3 -o x.gif "$work/astro.png"
run usage-4 --output-dir o --format png,gif "$work/astro.png"
echo "compared $n files: $bad differ"
[ "$bad" -eq 0 ]
