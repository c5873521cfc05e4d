#!/usr/bin/env bash
# The README's "Thousands of photos" script, taken from the README, run on three SSH hosts: each a
# network namespace on a bridge of this test's own (private addresses that exist only inside these
# namespaces, no route out), with its own sshd, host key and key-only root login, its own home folder
# (a private mount namespace, so photos and art really travel) and its own converter (host 1 the
# build tree's, hosts 2 and 3 the package's, unpacked). The client runs in a namespace of its own.
# Photos with spaces, non-ASCII letters and the same name in two folders, 16 jobs per host, host 3
# down from the start, host 2's link cut in the middle of the run; then replaced photos and one that
# cannot be read. Every photo's art must be the converter's own batch's, byte for byte, or the run
# must fail naming what is missing. Needs root; without it (or the tools) it fails under CI=true and
# is skipped (exit 77) elsewhere.
# check-many-hosts.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
fail() { echo "check-many-hosts: $*" >&2; exit 1; }
cannot() {
  if [ "${CI:-}" = true ]; then fail "cannot set up: $*"; fi
  echo "check-many-hosts: skipped: $*"; exit 77
}
[ "$(id -u)" -eq 0 ] || cannot "needs root for network and mount namespaces"
for tool in ip nsenter unshare sshd ssh ssh-keygen rsync parallel cpack dpkg-deb convert timeout; do
  command -v "$tool" >/dev/null || cannot "$tool is not installed (scripts/install-deps)"
done

scratch=$(mktemp -d /tmp/check-many-hosts.XXXXXX)
tag=qmh$$                                  # namespace names of this run alone
namespaces=() watcher=""
cleanup() {
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
  # Every process left in our namespaces (the sshds, their sessions, a hung client), by PID.
  for ns in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
  done
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# --- The README's wrapper and script ---
section=$(sed -n '/^## Thousands of photos/,/^## /p' "$source/README.md")
block() { # the indented block that starts with the line $1
  awk -v first="    $1" '$0 == first { on = 1 } on && !/^    / && !/^$/ { exit } on { sub(/^    /, ""); print }' <<<"$section"
}
mkdir -p "$scratch/client/bin" "$scratch/client/home/.ssh" "$scratch/client/tmp" "$scratch/work"
block '#!/bin/sh' >"$scratch/client/bin/quillmark-ssh"
block '#!/bin/bash' >"$scratch/work/quillmark-hosts"
grep -q '^exec ssh .*ServerAliveInterval' "$scratch/client/bin/quillmark-ssh" || fail "no ssh wrapper in the README"
grep -q 'parallel --ssh quillmark-ssh ' "$scratch/work/quillmark-hosts" || fail "no quillmark-hosts script in the README"
chmod +x "$scratch/client/bin/quillmark-ssh" "$scratch/work/quillmark-hosts"

# --- The converters: the build tree's, and the package's unpacked ---
(cd "$build" && cpack -G DEB -B "$scratch/cpack" >"$scratch/cpack.log") || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
dpkg-deb -x "$scratch"/cpack/quillmark_*.deb "$scratch/package"
converter=$build/src/cli/quillmark-convert
[ -x "$converter" ] || fail "no converter in $build"

# --- The network: the client's namespace holds the bridge, each host hangs on it by a veth pair ---
[ -d /run/sshd ] || mkdir -m 755 /run/sshd   # sshd's privilege separation folder
client=${tag}c
ip netns add "$client" || cannot "ip netns add failed"
namespaces+=("$client")
ip -n "$client" link set lo up
ip -n "$client" link add br0 type bridge
ip -n "$client" addr add 10.77.0.1/24 dev br0
ip -n "$client" link set br0 up
ssh-keygen -q -t ed25519 -N '' -C client -f "$scratch/client/home/.ssh/id_ed25519"
: >"$scratch/client/home/.ssh/known_hosts"
: >"$scratch/client/home/.ssh/config"
for i in 1 2 3; do
  ns=${tag}h$i host=$scratch/h$i address=10.77.0.1$i
  ip netns add "$ns"
  namespaces+=("$ns")
  ip -n "$client" link add "v$i" type veth peer name eth0 netns "$ns"
  ip -n "$client" link set "v$i" master br0 up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "$address/24" dev eth0
  ip -n "$ns" link set eth0 up
  mkdir -p "$host/home/.ssh" "$host/usr/bin"
  chmod 700 "$host/home"
  cp "$scratch/client/home/.ssh/id_ed25519.pub" "$host/home/.ssh/authorized_keys"
  if [ "$i" -eq 1 ]; then
    cp "$converter" "$build/src/cli/quillmark-drawing.so" "$host/usr/bin/"
  else
    cp -a "$scratch/package/usr/." "$host/usr/"
  fi
  ssh-keygen -q -t ed25519 -N '' -C "h$i" -f "$host/host_key"
  cat >"$host/sshd_config" <<EOF
ListenAddress $address
HostKey $host/host_key
PidFile none
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
EOF
  # Under the sanitizers the converters on the hosts need the test's settings (ssh passes no environment).
  settings=""
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!name:-}" ] || settings+=" \"$name=${!name}\""
  done
  [ -z "$settings" ] || echo "SetEnv$settings" >>"$host/sshd_config" # one line: sshd takes the first
  echo "h$i $(cut -d' ' -f1,2 "$host/host_key.pub")" >>"$scratch/client/home/.ssh/known_hosts"
  printf 'Host h%s\n    HostName %s\n    HostKeyAlias h%s\n    User root\n    StrictHostKeyChecking yes\n' "$i" "$address" "$i" \
    >>"$scratch/client/home/.ssh/config"
  # Its own home as /root and its own converter under /usr/local (on sshd's PATH), seen by this sshd alone.
  nsenter --net="/run/netns/$ns" unshare --mount --propagation private sh -c \
    'mount --bind "$1/home" /root && mount --bind "$1/usr" /usr/local && exec /usr/sbin/sshd -D -e -f "$1/sshd_config"' \
    sh "$host" 2>"$host/sshd.log" &
  disown
done
ip -n "${tag}h3" link set eth0 down        # host 3 is down from the start

# Runs a command as the client: in its namespace, its home as /root, the wrapper on the PATH.
as_client() {
  nsenter --net="/run/netns/$client" unshare --mount --propagation private env PATH="$scratch/client/bin:$PATH" \
    TMPDIR="$scratch/client/tmp" HOME=/root sh -c 'mount --bind "$1" /root && cd "$2" && shift 2 && exec "$@"' \
    sh "$scratch/client/home" "$scratch/work" "$@"
}
for i in 1 2; do # sshd is up when a login works
  for attempt in $(seq 100); do
    as_client ssh -o BatchMode=yes "h$i" true 2>"$scratch/login.err" && break
    [ "$attempt" -lt 100 ] || { cat "$scratch/h$i/sshd.log" "$scratch/login.err" >&2; fail "no login on h$i"; }
    sleep 0.05
  done
done

# --- The photos: 49, for 16 jobs on each of three hosts ---
cd "$scratch/work"
folders=("photos/camera 1" "photos/camera 2" "photos/été à Zürich" "photos/café")
names=(IMG_0001 IMG_0002 IMG_0003 "a photo" "naïve ß" "x y z" "IMG 5" "Ünïcödé" p9 p10 p11 p12)
: >photos.txt
n=0
for folder in "${folders[@]}"; do
  mkdir -p "$folder"
  for name in "${names[@]}"; do
    n=$((n + 1))
    convert -size "$((20 + n))x$((16 + n % 7))" "gradient:#$(printf '%02x' $((n * 5)))3060-#f0$(printf '%02x' $((255 - n * 4)))d0" "$folder/$name.png"
    printf '%s\n' "$folder/$name.png" >>photos.txt
  done
done
convert -size 37x23 "gradient:#803020-#20f0a0" "photos/camera 1/IMG_0001.jpg" # one name, two extensions
printf '%s\n' "photos/camera 1/IMG_0001.jpg" >>photos.txt
printf '16/h1\n16/h2\n16/h3\n' >hosts.txt
# The converter's own batch, folder by folder: what each photo's art must be.
reference() {
  rm -rf ref
  for folder in "${folders[@]}"; do
    "$converter" --output-dir "ref/$folder" --format png,txt "$folder" 2>/dev/null || fail "the reference batch of $folder failed"
  done
}
# Every photo of photos.txt has the reference's art, and art/ holds nothing else.
same_art() {
  local count=0
  while IFS= read -r photo; do
    for ext in png txt; do
      cmp -s "art/$photo.$ext" "ref/$photo.$ext" || fail "$1: art/$photo.$ext is missing or not the batch's"
      count=$((count + 1))
    done
  done <photos.txt
  [ "$(find art -type f | wc -l)" -eq "$count" ] || fail "$1: art/ holds other files: $(find art -type f | sort)"
}
run_script() { # the README's script as the client, under a time limit of its own
  local status=0
  as_client timeout --kill-after=5 240 ./quillmark-hosts >"$scratch/$1.out" 2>"$scratch/$1.err" || status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$1: the run hung (killed after 240 s)"
  return "$status"
}

# --- Run 1: host 3 down from the start, host 2's link cut once it has work in hand ---
( # cut when host 2 has converted a photo, with more jobs running there
  for _ in $(seq 6000); do
    if [ -n "$(find "$scratch/h2/home/art" -type f 2>/dev/null | head -1)" ]; then
      ip -n "${tag}h2" link set eth0 down
      touch "$scratch/cut"
      exit 0
    fi
    sleep 0.01
  done
) &
watcher=$!
reference
started=$(date +%s.%N)
status=0
run_script run1 || status=$?
wait "$watcher" || true
watcher=""
echo "check-many-hosts: run 1 took $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $started }") s, exit $status"
[ -e "$scratch/cut" ] || fail "run 1: host 2 never got a photo to convert (its link was not cut)"
[ "$status" -eq 0 ] || { cat "$scratch/run1.err" >&2; fail "run 1 exited $status"; }
same_art "run 1"
# --filter-hosts: the host that was down from the start was left out, not handed jobs to fail.
grep -q "Removed.* h3" "$scratch/run1.err" || fail "run 1: h3 was not left out"
! grep -q "10.77.0.13" "$scratch/run1.err" || fail "run 1: jobs were sent to h3: $(grep -m1 10.77.0.13 "$scratch/run1.err")"
awk -F'\t' 'NR > 1 { print $2 }' batch.log | sort -u | tr '\n' ' ' | grep -q h1 || fail "run 1: no job ran on h1"
# --cleanup: a host that kept its link keeps nothing of the run.
leftover=$(find "$scratch/h1/home" -mindepth 1 -maxdepth 1 ! -name .ssh ! -name .parallel)
[ -z "$leftover" ] || fail "run 1: h1 kept $leftover"

# --- Run 2: every host up; replaced photos are converted anew, nothing else ---
ip -n "${tag}h2" link set eth0 up
ip -n "${tag}h3" link set eth0 up
sleep 1.1 # a replaced photo is newer than its art by the file system's clock
for name in IMG_0001 "naïve ß" p9; do
  for folder in "photos/camera 1" "photos/café"; do
    convert -size 31x29 "gradient:#205010-#e0f0ff" "$folder/$name.png"
  done
done
reference
run_script run2 || { cat "$scratch/run2.err" >&2; fail "run 2 exited non-zero"; }
same_art "run 2"
converted=$(grep -c ' -> art/' "$scratch/run2.err" || true)
[ "$converted" -eq 6 ] || fail "run 2 converted $converted photos, not the 6 replaced ones"

# --- Run 3: a photo that cannot be read fails the run and is named ---
echo "not a picture" >"photos/café/broken.png"
echo "photos/café/broken.png" >>photos.txt
status=0
run_script run3 || status=$?
[ "$status" -ne 0 ] || fail "run 3: a photo that cannot be read, and exit 0"
grep -qx "quillmark-hosts: no art for photos/café/broken.png" "$scratch/run3.err" \
  || { cat "$scratch/run3.err" >&2; fail "run 3 did not name the photo without art"; }
[ "$(grep -c "no art for" "$scratch/run3.err")" -eq 1 ] || fail "run 3 named other photos: $(grep "no art for" "$scratch/run3.err")"
echo "check-many-hosts: 3 runs on 3 hosts checked"
