#!/usr/bin/env bash
# Saving on the file systems users have: exFAT and FAT images on loop devices (exfat-fuse,
# fusefat), bindfs, a 2 MB tmpfs, and a mount namespace without /proc. On each, the converter (one
# photo, a batch, refusals, --overwrite, a link, the umask, SIGINT, leftovers of a SIGKILL) and the
# desktop's save flow. Then what needs no mount: signals on a standard-input photo, two
# --skip-existing runs at once, fsync before the name, the messages.
#
# The mounts need root, FUSE and loop devices. When they cannot be made: a failure under CI=true,
# a skip (status 77, saying why) elsewhere. Everything is made in a private mount namespace and a
# folder of its own; what was made (mounts, FUSE daemons, loop devices) is undone on every exit.
#
# usage: check-file-systems.sh CONVERTER SAVE_INTO
set -uo pipefail
converter=$(realpath "$1")
save_into=$(realpath "$2")

if [ -z "${QUILLMARK_IN_OWN_NAMESPACE:-}" ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
  QUILLMARK_IN_OWN_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-fs-$$-XXXXXX")
loops=()
mounts=()
cleanup() {
  local m l
  for m in "${mounts[@]}"; do
    fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
  done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

failures=0
skipped=()
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# A file system that cannot be set up: why, then a failure in CI or a note elsewhere.
cannot() {
  if [ "${CI:-}" = "true" ]; then fail "cannot set up $1: $2"; else echo "SKIP $1: $2"; skipped+=("$1"); fi
}

# Photos and the outputs a plain folder gets, to compare with.
mkdir -p "$work/photos" "$work/reference" "$work/tmp"
export TMPDIR=$work/tmp QT_QPA_PLATFORM=offscreen
convert -size 48x36 gradient:red-blue "$work/photos/a.png" || { echo "ImageMagick's convert is missing"; exit 1; }
convert -size 40x40 plasma:fractal -seed 7 "$work/photos/b.jpg" 2>/dev/null || convert -size 40x40 gradient:green-white "$work/photos/b.jpg"
# Batches name outputs by the photo's path: the photos are named from their folder.
cd "$work/photos"
"$converter" --output-dir "$work/reference" --format png,txt a.png b.jpg 2>/dev/null \
  || { echo "the converter fails on a plain folder"; exit 1; }
convert -size 1200x900 plasma:fractal -seed 5 "$work/photos/many.jpg" 2>/dev/null
"$converter" --width 64 --output-dir "$work/reference" --format txt "many.jpg" 2>/dev/null
for i in $(seq 1 150); do cp "$work/photos/many.jpg" "$work/photos/many-$i.jpg"; done
convert -size 24x16 gradient:black-white "$work/photos/tiny.jpg"

# Waits for the process $1 to end after a signal, and ends it after 10 s if the signal did not.
end_of() {
  for _ in $(seq 1 1000); do kill -0 "$1" 2>/dev/null || break; sleep 0.01; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Temporary files of ours left in a folder (none may be).
# (fusefat itself leaves broken names such as ".quillmark-12" where a big folder's files were
# renamed; plain mv does it too, so those are not counted.)
leftovers() { find "$1" \( -name '.quillmark-*.tmp' -o -name '.quillmark-??????' \) 2>/dev/null; }

# The converter and the save flow on the folder $2 of file system $1; $3: "links" when it has
# symbolic links, $4: "modes" when it keeps permission bits; $5: how many photos the interrupted
# batch has (150 unless given; 0: none).
check_folder() {
  local fs=$1 dir=$2 links=$3 modes=$4 count=${5:-150} out status
  # One photo.
  if "$converter" -o "$dir/a.png" --txt "$dir/a.txt" "a.png" 2>"$work/err" \
     && cmp -s "$dir/a.png" "$work/reference/a.png.png" && cmp -s "$dir/a.txt" "$work/reference/a.png.txt"; then
    pass "$fs: one photo saved"
  else fail "$fs: one photo: $(cat "$work/err")"; fi
  # A batch.
  if "$converter" --output-dir "$dir/batch" --format png,txt "a.png" "b.jpg" 2>"$work/err" \
     && grep -q "2 of 2 photos converted" "$work/err" && cmp -s "$dir/batch/b.jpg.png" "$work/reference/b.jpg.png"; then
    pass "$fs: a batch saved"
  else fail "$fs: batch: $(cat "$work/err")"; fi
  # Nothing is overwritten without --overwrite; with it, the file is replaced.
  echo old >"$dir/old.txt"
  "$converter" --txt "$dir/old.txt" "a.png" 2>"$work/err"; status=$?
  if [ $status -eq 1 ] && [ "$(cat "$dir/old.txt")" = old ] && grep -q 'exists; not overwritten' "$work/err"; then
    pass "$fs: an existing file refused"
  else fail "$fs: existing file: status $status, $(cat "$work/err")"; fi
  if "$converter" --overwrite --txt "$dir/old.txt" "a.png" 2>"$work/err" \
     && cmp -s "$dir/old.txt" "$work/reference/a.png.txt"; then
    pass "$fs: --overwrite replaces"
  else fail "$fs: --overwrite: $(cat "$work/err")"; fi
  # The umask, as on any file system that keeps modes.
  if [ "$modes" = modes ]; then
    (umask 077 && "$converter" --txt "$dir/private.txt" "a.png") 2>"$work/err"
    (umask 022 && "$converter" --txt "$dir/shared.txt" "a.png") 2>>"$work/err"
    if [ "$(stat -c %a "$dir/private.txt" 2>/dev/null)" = 600 ] && [ "$(stat -c %a "$dir/shared.txt" 2>/dev/null)" = 644 ]; then
      pass "$fs: the umask holds"
    else fail "$fs: modes $(stat -c %a "$dir/private.txt" "$dir/shared.txt" 2>&1 | tr '\n' ' ') $(cat "$work/err")"; fi
  fi
  # --overwrite replaces a symbolic link itself, never the file it points to.
  if [ "$links" = links ]; then
    mkdir -p "$dir/linked" && echo victim >"$dir/victim.txt"
    ln -sfn ../victim.txt "$dir/linked/q.txt" && ln -sfn ../nowhere.txt "$dir/linked/d.txt"
    if "$converter" --overwrite --txt "$dir/linked/q.txt" "a.png" 2>"$work/err" \
       && "$converter" --overwrite --txt "$dir/linked/d.txt" "a.png" 2>>"$work/err" \
       && [ "$(cat "$dir/victim.txt")" = victim ] && [ ! -L "$dir/linked/q.txt" ] && [ ! -e "$dir/nowhere.txt" ] \
       && cmp -s "$dir/linked/d.txt" "$work/reference/a.png.txt"; then
      pass "$fs: --overwrite replaces links, not their targets"
    else fail "$fs: links: victim '$(cat "$dir/victim.txt")', $(ls -l "$dir/linked" "$dir" | tr '\n' ' ') $(cat "$work/err")"; fi
  fi
  # SIGINT part-way: no temporary file left, the usual status; --skip-existing then completes it.
  [ "$count" -gt 0 ] && {
  # A background job of a script starts with SIGINT ignored, which the converter then keeps.
  local photos
  photos=$(seq -f 'many-%g.jpg' 1 "$count")
  # shellcheck disable=SC2086
  env --default-signal=INT "$converter" --width 64 --jobs 1 --output-dir "$dir/interrupted" --format txt $photos 2>/dev/null &
  local pid=$!
  for _ in $(seq 1 400); do
    [ -n "$(ls "$dir/interrupted" 2>/dev/null)" ] && break
    sleep 0.01
  done
  kill -INT $pid; end_of $pid; status=$?
  if [ $status -eq 130 ] && [ -z "$(leftovers "$dir/interrupted")" ]; then
    pass "$fs: SIGINT leaves no temporary file (status 130)"
  else fail "$fs: SIGINT: status $status, left $(leftovers "$dir/interrupted")"; fi
  # shellcheck disable=SC2086
  "$converter" --width 64 --skip-existing --output-dir "$dir/interrupted" --format txt $photos 2>"$work/err"; status=$?
  local wrong=""
  for i in $(seq 1 "$count"); do
    cmp -s "$dir/interrupted/many-$i.jpg.txt" "$work/reference/many.jpg.txt" || wrong+=" many-$i.jpg.txt"
  done
  if [ $status -eq 0 ] && [ -z "$wrong" ]; then
    pass "$fs: resumed after SIGINT"
  else fail "$fs: resume: status $status, not whole:$wrong; $(grep -v -e " -> " -e skipped "$work/err")"; fi
  }
  # What a SIGKILL leaves, a temporary file of a process gone, the next run removes; others stay.
  mkdir -p "$dir/killed" && echo part >"$dir/killed/.quillmark-1-0badf00d.tmp" && echo mine >"$dir/killed/.quillmark-notes"
  touch -d '1 hour ago' "$dir/killed/.quillmark-1-0badf00d.tmp" "$dir/killed/.quillmark-notes"
  "$converter" --output-dir "$dir/killed" --format txt "a.png" 2>"$work/err"
  if [ ! -e "$dir/killed/.quillmark-1-0badf00d.tmp" ] && [ -e "$dir/killed/.quillmark-notes" ]; then
    pass "$fs: a killed run's temporary file removed by the next"
  else fail "$fs: leftovers: $(ls -a "$dir/killed" | tr '\n' ' ')"; fi
  # The desktop's save flow: saved, then the same name refused.
  out=$("$save_into" "$dir/saved" "picture bytes" 2>"$work/err"); status=$?
  if [ $status -eq 0 ] && [ "$(cat "$dir/saved.jpg" 2>/dev/null)" = "picture bytes" ] && [ "$out" = "message box: File name exists!" ]; then
    pass "$fs: the desktop's save flow"
  else fail "$fs: save flow: status $status, $out $(cat "$work/err")"; fi
  [ -z "$(leftovers "$dir")" ] || fail "$fs: temporary files left: $(leftovers "$dir")"
}

# An image of `size` made by `mkfs`, on a loop device, mounted by the FUSE program `mount...`.
mount_image() {
  local fs=$1 size=$2 mkfs=$3; shift 3
  local image=$work/$fs.img dir=$work/$fs loop
  mkdir -p "$dir" && truncate -s "$size" "$image"
  $mkfs "$image" >/dev/null 2>&1 || { cannot "$fs" "$mkfs failed"; return 1; }
  loop=$(losetup --find --show "$image" 2>&1) || { cannot "$fs" "no loop device: $loop"; return 1; }
  loops+=("$loop")
  "$@" "$loop" "$dir" 2>"$work/err" || { cannot "$fs" "mounting failed: $(cat "$work/err")"; return 1; }
  mounts+=("$dir")
}

if [ "$(id -u)" -ne 0 ] || [ -z "${QUILLMARK_IN_OWN_NAMESPACE:-}" ]; then
  cannot "every mount" "needs root and unshare"
elif [ ! -e /dev/fuse ]; then
  cannot "the FUSE file systems" "no /dev/fuse"
else
  if command -v mkfs.exfat >/dev/null && command -v mount.exfat-fuse >/dev/null; then
    mount_image exfat 64M mkfs.exfat mount.exfat-fuse && check_folder exFAT "$work/exfat" none none
  else cannot exFAT "exfatprogs and exfat-fuse are not installed"; fi
  if command -v mkfs.vfat >/dev/null && command -v fusefat >/dev/null; then
    # fusefat's own rename damages a folder that grows past its first cluster (files hold other
    # files' folder entries afterwards; plain mv does it too), and a process killed while it renames
    # there leaves it answering "No such file or directory" at times, so no batch is interrupted
    # here: exFAT's interrupted batch takes the same way of naming.
    mount_image fat 64M mkfs.vfat fusefat -o rw+ && check_folder FAT "$work/fat" none none 0
  else cannot FAT "dosfstools and fusefat are not installed"; fi
  if command -v bindfs >/dev/null; then
    mkdir -p "$work/bound-source" "$work/bound"
    if bindfs "$work/bound-source" "$work/bound" 2>"$work/err"; then
      mounts+=("$work/bound")
      check_folder bindfs "$work/bound" links modes
    else cannot bindfs "mounting failed: $(cat "$work/err")"; fi
  else cannot bindfs "bindfs is not installed"; fi
fi

# A container without /proc: the converter and the save flow there, on a plain folder. Not for a
# build with the address sanitizer: its runtime reads its options and the threads it checks for
# leaks from /proc, so there it can only fail (the plain build runs these in every test run).
if ldd "$converter" 2>/dev/null | grep -q 'libasan\.so'; then
  echo "no /proc: left out for a build with the address sanitizer, whose runtime needs /proc"
elif [ "$(id -u)" -eq 0 ] && [ -n "${QUILLMARK_IN_OWN_NAMESPACE:-}" ]; then
  mkdir -p "$work/noproc"
  export -f check_folder pass fail leftovers end_of
  export converter save_into work
  unshare --mount --propagation private bash -c 'umount -l /proc && [ ! -e /proc/self ] || exit 3
    failures=0; check_folder "no /proc" "$work/noproc" links modes; exit $failures' 2>&1
  status=$?
  if [ $status -eq 3 ]; then cannot "no /proc" "/proc could not be unmounted in a namespace"
  else failures=$((failures + status)); fi
fi

# A 2 MB tmpfs that fills: the files there whole or not at all, the reason named, the report whole lines.
if [ "$(id -u)" -eq 0 ] && [ -n "${QUILLMARK_IN_OWN_NAMESPACE:-}" ] && mkdir -p "$work/small" \
   && mount -t tmpfs -o size=2m quillmark-test "$work/small" 2>"$work/err"; then
  mounts+=("$work/small")
  check_folder "2 MB tmpfs" "$work/small" links modes
  rm -rf "$work/small"/*
  convert -size 300x300 plasma:fractal -seed 3 "$work/photos/big.png" 2>/dev/null
  "$converter" --output-dir "$work/reference/big" --format png,txt,html "big.png" 2>/dev/null
  for i in $(seq 1 30); do cp "$work/photos/big.png" "$work/photos/big-$i.png"; done
  for round in 1 2; do
    "$converter" --jobs 2 --output-dir "$work/small/full" --format png,txt,html --report "$work/small/report.jsonl" \
      big-*.png 2>"$work/err"; status=$?
  done
  if [ $status -eq 1 ] && grep -q 'No space left on device' "$work/err" && [ -z "$(leftovers "$work/small")" ]; then
    pass "2 MB tmpfs: a full disk names the reason, leaves no temporary file"
  else fail "2 MB tmpfs full: status $status, $(tail -3 "$work/err")"; fi
  bad=0
  for file in "$work"/small/full/*; do
    # The web page's title names its photo.
    sed 's/<title>big-[0-9]*\.png</<title>big.png</' "$file" | cmp -s - "$work/reference/big/big.png.${file##*.}" \
      || { bad=1; echo "not whole: $file"; }
  done
  [ $bad -eq 0 ] && pass "2 MB tmpfs: every file there is whole ($(ls "$work/small/full" | wc -l) of them)" \
    || fail "2 MB tmpfs: a file was cut"
  if python3 -c 'import json,sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\n"), "no line feed at the end"
for line in data.splitlines(): json.loads(line)' "$work/small/report.jsonl" 2>"$work/err"; then
    pass "2 MB tmpfs: the report is whole JSON lines"
  else fail "2 MB tmpfs: the report: $(tail -1 "$work/err")"; fi
  # A report line that meets the full disk part-way is taken back: the report is padded to leave
  # 10 bytes in its last page, then the disk is filled, so the next line is written cut short.
  mkdir -p "$work/small/o2"
  python3 -c 'import sys; sys.stdout.write("{\"pad\":\"" + "x" * 4075 + "\"}\n")' >"$work/small/padded.jsonl"
  head -c 4M /dev/zero >"$work/small/filler" 2>/dev/null
  "$converter" --output-dir "$work/small/o2" --format txt --report "$work/small/padded.jsonl" tiny.jpg 2>"$work/err"
  if [ "$(stat -c %s "$work/small/padded.jsonl")" -eq 4086 ] && grep -q "cannot write the report" "$work/err"; then
    pass "2 MB tmpfs: a report line cut short by the full disk is taken back"
  else fail "2 MB tmpfs: the cut report line: $(stat -c %s "$work/small/padded.jsonl") bytes, $(cat "$work/err")"; fi
  rm -f "$work/small/filler"
  # --overwrite on the full disk: the reason, not "Unknown error"; the old file as it was.
  "$converter" --overwrite --output-dir "$work/small/full" --format png "big.png" 2>"$work/err"
  if grep -q 'No space left on device' "$work/err" && ! grep -q 'Unknown error' "$work/err"; then
    pass "2 MB tmpfs: --overwrite on a full disk says why"
  else fail "2 MB tmpfs --overwrite: $(cat "$work/err")"; fi
  # A photo on standard input while $TMPDIR is full: the reason, not "Unknown error".
  head -c 4M /dev/zero >"$work/small/filler" 2>/dev/null
  TMPDIR=$work/small "$converter" --txt "$work/stdin.txt" - <"big.png" 2>"$work/err"
  if grep -q 'No space left on device' "$work/err" && [ -z "$(ls -d "$work"/small/quillmark-convert-* 2>/dev/null)" ]; then
    pass "2 MB tmpfs: standard input onto a full \$TMPDIR says why, leaves nothing"
  else fail "2 MB tmpfs standard input: $(cat "$work/err")"; fi
elif [ "$(id -u)" -eq 0 ] && [ -n "${QUILLMARK_IN_OWN_NAMESPACE:-}" ]; then
  cannot "a 2 MB tmpfs" "mounting failed: $(cat "$work/err")"
else
  cannot "a 2 MB tmpfs" "needs root"
fi

# --- What needs no mount. ---
plain=$work/plain
mkdir -p "$plain"

# A photo on standard input: SIGINT, SIGTERM and SIGHUP remove its copy and end with the usual
# status; the copy a SIGKILL leaves, the next run's reading removes.
for signal in INT TERM HUP KILL; do
  rm -rf "$TMPDIR"/* && mkfifo "$work/input"
  env --default-signal=INT,TERM,HUP "$converter" --txt "$plain/stdin-$signal.txt" - <"$work/input" 2>/dev/null &
  pid=$!
  exec 3>"$work/input"
  head -c 2000 "$work/photos/b.jpg" >&3
  for _ in $(seq 1 300); do compgen -G "$TMPDIR/quillmark-convert-*/stdin.jpg" >/dev/null && break; sleep 0.01; done
  copied=$(compgen -G "$TMPDIR/quillmark-convert-*/stdin.jpg")
  kill -$signal $pid; end_of $pid; status=$?
  exec 3>&-
  rm -f "$work/input"
  expected=$((128 + $(kill -l $signal)))
  left=$(ls -A "$TMPDIR")
  if [ $signal = KILL ]; then
    # The folder SIGKILL left: the next photo from standard input removes it.
    touch -d '1 minute ago' "$TMPDIR"/quillmark-convert-* 2>/dev/null
    "$converter" --txt "$plain/stdin-after.txt" - <"b.jpg" 2>/dev/null
    if [ -n "$copied" ] && [ -n "$left" ] && [ -z "$(ls -A "$TMPDIR")" ] && [ -s "$plain/stdin-after.txt" ]; then
      pass "standard input: the copy a SIGKILL left is removed by the next run"
    else fail "standard input after SIGKILL: copied '$copied', now $(ls -A "$TMPDIR")"; fi
  elif [ -n "$copied" ] && [ $status -eq $expected ] && [ -z "$left" ]; then
    pass "standard input: SIG$signal leaves no copy (status $status)"
  else fail "standard input SIG$signal: copied '$copied', status $status, left '$left'"; fi
done

# Two --skip-existing runs at once into one folder agree: every photo written once, none failed.
for i in $(seq 1 400); do cp "$work/photos/tiny.jpg" "$work/photos/tiny-$i.jpg"; done
"$converter" --skip-existing --output-dir "$plain/both" --format txt tiny-*.jpg 2>"$work/first" &
first=$!
"$converter" --skip-existing --output-dir "$plain/both" --format txt tiny-*.jpg 2>"$work/second"
second_status=$?
wait $first; first_status=$?
made=$(($(grep -o '[0-9]* of 400 photos converted' "$work/first" | cut -d' ' -f1) + $(grep -o '[0-9]* of 400 photos converted' "$work/second" | cut -d' ' -f1)))
if [ $first_status -eq 0 ] && [ $second_status -eq 0 ] && [ $made -eq 400 ] && [ "$(ls "$plain/both" | wc -l)" -eq 400 ]; then
  pass "two --skip-existing runs at once: 400 photos converted once between them, none failed"
else fail "two --skip-existing runs: status $first_status and $second_status, $made converted: $(tail -1 "$work/first") / $(tail -1 "$work/second")"; fi

# The data is flushed before the file gets its name, and the folder after.
if command -v strace >/dev/null; then
  strace -f -o "$work/trace" -e trace=fsync,fdatasync,linkat,link,rename,renameat2 \
    "$converter" --txt "$plain/synced.txt" "tiny.jpg" 2>/dev/null
  order=$(grep -oE 'fsync|fdatasync|linkat|renameat2|rename|link' "$work/trace" | tr '\n' ' ')
  if [ "$order" = "fsync linkat fsync " ] || [ "$order" = "fsync renameat2 fsync " ]; then
    pass "fsync before the name, and of the folder after ($order)"
  else fail "the order of the calls: $order"; fi
else
  cannot "the fsync order" "strace is not installed"
fi

# Every failure names the file and the system's reason.
echo file >"$plain/afile"
"$converter" --output-dir "$plain/afile/sub" "tiny.jpg" 2>"$work/err"
grep -q "cannot create the folder \"$plain/afile\": Not a directory" "$work/err" \
  && pass "the output folder's reason" || fail "the output folder: $(cat "$work/err")"
"$converter" --txt - "tiny.jpg" >/dev/full 2>"$work/err"
grep -q "cannot write to standard output: No space left on device" "$work/err" \
  && pass "standard output's reason" || fail "standard output: $(cat "$work/err")"
mkdir -p "$plain/folder.txt"
"$converter" --txt "$plain/folder.txt" "tiny.jpg" 2>"$work/err"; status=$?
if [ $status -eq 1 ] && grep -q "folder.txt\". Is a directory" "$work/err" && ! grep -q -- "--overwrite replaces" "$work/err"; then
  pass "a folder in the output's place: the reason, no --overwrite offered"
else fail "a folder as the output: $(cat "$work/err")"; fi

# The report may not be a photo or an output.
cp "$work/photos/tiny.jpg" "$work/photos/photo.jpg"
"$converter" --output-dir "$plain/out" --report photo.jpg photo.jpg 2>"$work/err"; status=$?
if [ $status -eq 2 ] && cmp -s photo.jpg tiny.jpg; then
  pass "a report naming a photo is a usage error, the photo untouched"
else fail "a report naming a photo: status $status, $(cat "$work/err")"; fi
"$converter" --output-dir "$plain/out" --format txt --report "$plain/out/photo.jpg.txt" photo.jpg 2>"$work/err"; status=$?
[ $status -eq 2 ] && [ ! -e "$plain/out/photo.jpg.txt" ] && pass "a report naming an output is a usage error" \
  || fail "a report naming an output: status $status, $(cat "$work/err")"

echo "$failures failed${skipped[*]:+, skipped: ${skipped[*]}}"
[ $failures -eq 0 ] || exit 1
[ ${#skipped[@]} -eq 0 ] || exit 77
exit 0
