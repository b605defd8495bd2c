#!/usr/bin/env bash
# Runs a program under a private Xvfb (Mesa's llvmpipe draws) on a display number Xvfb picks itself,
# so window tests may run side by side.
#   run_under_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 program [args...]" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
# -noreset: an X server resets when its last client leaves, and a program that opens its next
# window during that reset (a test binary with several window runs, on a loaded machine) gets none.
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/display" || true
if [ -z "$display" ]; then
    echo "run_under_xvfb: Xvfb did not start" >&2
    exit 1
fi
# The software rasteriser keeps the test independent of the machine's GPU. A private runtime folder
# and no session bus keep the game from reaching the user's own desktop services (reminders).
mkdir -m 700 "$work/runtime"
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 XDG_RUNTIME_DIR="$work/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/no-bus" "$@"
