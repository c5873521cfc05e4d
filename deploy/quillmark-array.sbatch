#!/bin/bash
# A Slurm array job: each task converts one slice of SLICE (1000) lines of photos.txt, picked by its
# SLURM_ARRAY_TASK_ID, into art/, each photo's art named after its path as in the README's
# "Thousands of photos", so names never meet across folders and slices. Submit it from the folder that holds
# photos.txt (on a file system all nodes share), with one task per 1000 photos; Slurm's default
# MaxArraySize is 1001, hence slices:
#   sbatch --array=0-$(( ($(wc -l <photos.txt) + 999) / 1000 - 1 )) quillmark-array.sbatch
# A photo that cannot be converted fails its task, and the task's log names it; a task run again
# skips the outputs that exist.
#SBATCH --job-name=quillmark
#SBATCH --cpus-per-task=2
#SBATCH --output=quillmark-%A_%a.log
set -euo pipefail
slice=${SLICE:-1000}
first=$((SLURM_ARRAY_TASK_ID * slice + 1))
sed -n "${first},$((first + slice - 1))p" photos.txt | tr '\n' '\0' |
  xargs -0 -r quillmark-convert --jobs "${SLURM_CPUS_PER_TASK:-1}" --skip-existing --output-dir art --format png,txt \
    --report "art/report-$SLURM_ARRAY_TASK_ID.jsonl"
