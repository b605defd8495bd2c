#!/usr/bin/env bash
# Runs a program under a private Xvfb (Mesa's llvmpipe draws), on the first free display number.
#   run_under_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 program [args...]" >&2; exit 2; }

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

for n in $(seq 90 250); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
        # The software rasteriser keeps the test independent of the machine's GPU.
        DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 "$@"
        exit $?
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
echo "run_under_xvfb: no free display for Xvfb" >&2
exit 1
