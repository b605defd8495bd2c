#!/usr/bin/env bash
# Runs a program under a private Xvfb (Mesa's llvmpipe draws).
#   run_under_xvfb.sh PROGRAM [ARGS...]
# Xvfb picks a free display itself (-displayfd), so window tests started side by side never
# share a server and one test's Xvfb going away cannot take another test's window with it.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 program [args...]" >&2; exit 2; }

xvfb_pid=""
fifo="$(mktemp -u)"
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -f "$fifo"
}
trap cleanup EXIT

mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 20 display <"$fifo" || [ -z "$display" ]; then
    echo "run_under_xvfb: Xvfb did not start" >&2
    exit 1
fi
# The software rasteriser keeps the test independent of the machine's GPU.
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$@"
