#!/usr/bin/env bash
# Shows `quillmark-convert [OPTIONS] PHOTO` in a real xterm of 120 x 40 cells on a private Xvfb
# display and saves a screenshot of it: the README's pictures of the art in a terminal.
#   tools/terminal-screenshot.sh CONVERTER OUT.png PHOTO [OPTIONS...]
# Needs xvfb, xterm, imagemagick (import) and fonts-dejavu-core.
set -euo pipefail
converter=$(realpath "$1"); out=$2; photo=$(realpath "$3"); shift 3
work=$(mktemp -d); trap 'kill "${xterm_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null & xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
printf '%q ' "$converter" "$@" "$photo" >"$work/command"
xterm -geometry 120x40+0+0 -fa 'DejaVu Sans Mono' -fs 9 -bg black -fg grey90 -xrm 'XTerm*allowWindowOps: false' \
  -e sh -c "COLORTERM=truecolor TERM=xterm-256color $(cat "$work/command"); touch $work/done; sleep 60" & xterm_pid=$!
for _ in $(seq 300); do [ -e "$work/done" ] && break; sleep 0.1; done
sleep 0.5 # the last rows painted
window=$(xdotool search --sync --pid "$xterm_pid" | head -1)
import -window "$window" "$out"
