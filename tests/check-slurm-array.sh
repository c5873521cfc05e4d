#!/usr/bin/env bash
# deploy/quillmark-array.sbatch on a one-node Slurm cluster that this test starts: munged, slurmctld
# and slurmd from Debian, in a network namespace of its own (a veth pair in it gives slurmctld an
# address to look up; it is entered with nsenter --net, since ip netns exec remounts /sys and slurmd
# would lose its cgroups). Three array tasks over slices of 4 photos give every photo the art of the
# converter's own run; a photo that cannot be read fails its task, whose log names it. Needs root;
# without it (or the tools) it fails under CI=true and is skipped (exit 77) elsewhere.
# check-slurm-array.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
fail() { echo "check-slurm-array: $*" >&2; exit 1; }
cannot() {
  if [ "${CI:-}" = true ]; then fail "cannot set up: $*"; fi
  echo "check-slurm-array: skipped: $*"; exit 77
}
[ "$(id -u)" -eq 0 ] || cannot "needs root for a network namespace and the daemons"
for tool in ip nsenter munged slurmctld slurmd sbatch scontrol sinfo timeout convert; do
  command -v "$tool" >/dev/null || cannot "$tool is not installed (scripts/install-deps)"
done

scratch=$(mktemp -d /tmp/check-slurm-array.XXXXXX)
chmod 755 "$scratch"
ns=qms$$
made=""
cleanup() {
  # The daemons and every task still running, by PID: all that lives in our namespace.
  if [ -n "$made" ]; then
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ip netns add "$ns" || cannot "ip netns add failed"
made=1
ip -n "$ns" link set lo up
ip -n "$ns" link add s0 type veth peer name s1
ip -n "$ns" addr add 10.78.0.1/24 dev s0
ip -n "$ns" addr add 10.78.0.2/24 dev s1
ip -n "$ns" link set s0 up
ip -n "$ns" link set s1 up
inside() { nsenter --net="/run/netns/$ns" env SLURM_CONF="$scratch/slurm.conf" "$@"; }

# munged wants its key folder private and its socket folder open to everyone: two folders.
mkdir -m 700 "$scratch/munge-key" "$scratch/munge-state"
mkdir -m 755 "$scratch/munge-socket"
head -c 1024 /dev/urandom >"$scratch/munge-key/munge.key"
chmod 400 "$scratch/munge-key/munge.key"
socket=$scratch/munge-socket/munge.socket
inside munged --force --key-file="$scratch/munge-key/munge.key" --socket="$socket" \
  --pid-file="$scratch/munge-state/munged.pid" --seed-file="$scratch/munge-state/seed" \
  --log-file="$scratch/munge-state/munged.log" || { cat "$scratch/munge-state/munged.log" >&2; fail "munged did not start"; }

mkdir -p "$scratch/state" "$scratch/spool" "$scratch/work"
cat >"$scratch/slurm.conf" <<EOF
ClusterName=quillmark
SlurmctldHost=$(hostname -s)(10.78.0.1)
MailProg=/bin/true
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=node1 NodeAddr=10.78.0.2 CPUs=4 State=UNKNOWN
PartitionName=all Nodes=node1 Default=YES MaxTime=INFINITE State=UP
EOF
inside slurmctld -i || { cat "$scratch/slurmctld.log" >&2; fail "slurmctld did not start"; }
inside slurmd -N node1 || { cat "$scratch/slurmd.log" >&2; fail "slurmd did not start"; }
for attempt in $(seq 300); do
  state=$(inside sinfo -h -N -o %T 2>/dev/null || true)
  [ "$state" != idle ] || break
  [ "$attempt" -lt 300 ] || { cat "$scratch/slurmctld.log" "$scratch/slurmd.log" >&2; fail "the node is \"$state\", not idle"; }
  sleep 0.1
done

# 11 photos in slices of 4: the same names in two folders and in two slices, a space, a non-ASCII letter.
cd "$scratch/work"
photos=("photos/a/p0001.png" "photos/a/p0002.png" "photos/a/x y.png" "photos/a/été.png"
        "photos/b/p0001.png" "photos/b/p0002.png" "photos/b/x y.png" "photos/b/été.png"
        "photos/c/p0001.png" "photos/c/q.png" "photos/c/r.png")
: >photos.txt
n=0
for photo in "${photos[@]}"; do
  n=$((n + 1))
  mkdir -p "$(dirname "$photo")"
  convert -size "$((20 + 3 * n))x$((12 + n))" "gradient:#$(printf '%02x' $((n * 9)))4020-#e0f0$(printf '%02x' $((250 - n * 7)))" "$photo"
  printf '%s\n' "$photo" >>photos.txt
done
converter_dir=$build/src/cli
submit() { # the array's tasks 0-2, waiting for them; its exit status is the job's
  inside timeout --kill-after=5 240 env PATH="$converter_dir:$PATH" SLICE=4 \
    sbatch --wait --array=0-2 --quiet "$source/deploy/quillmark-array.sbatch"
}
submit || { cat quillmark-*.log "$scratch/slurmd.log" >&2 || true; fail "the array job failed"; }
for photo in "${photos[@]}"; do
  "$converter_dir/quillmark-convert" -o own.png --txt own.txt "$photo" 2>/dev/null || fail "the converter failed on $photo"
  cmp -s "art/$photo.png" own.png || fail "art/$photo.png is missing or not the converter's"
  cmp -s "art/$photo.txt" own.txt || fail "art/$photo.txt is missing or not the converter's"
  rm own.png own.txt
done
[ "$(ls quillmark-*_[0-2].log | wc -l)" -eq 3 ] || fail "not three task logs: $(ls)"

# A photo that cannot be read, in the last slice: that task fails and its log names the photo.
echo "not a picture" >photos/c/broken.png
echo "photos/c/broken.png" >>photos.txt
rm quillmark-*.log
status=0
submit || status=$?
[ "$status" -ne 0 ] || fail "a photo that cannot be read, and the array job ended well"
failed=$(grep -l "photos/c/broken.png" quillmark-*.log || true)
[[ $failed == *_2.log ]] || fail "no log of task 2 names the photo: $(grep -H . quillmark-*.log)"
job=${failed#quillmark-}
job=${job%_2.log}
for task in 0 1 2; do
  line=$(inside scontrol show job "${job}_$task" | grep -o 'JobState=[A-Z]*' || true)
  if [ "$task" -eq 2 ]; then
    [[ $line == JobState=FAILED* ]] || fail "task 2 of the second run: $line"
  else
    [[ $line == JobState=COMPLETED* ]] || fail "task $task of the second run: $line"
  fi
done
echo "check-slurm-array: the array job converted every photo and failed the task with a broken photo"
