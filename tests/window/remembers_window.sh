#!/usr/bin/env bash
# The game in a window keeps its size between runs in $XDG_CONFIG_HOME/hordedash/window.json;
# a broken file is reported and replaced. Runs under run_under_xvfb.sh, with its own home.
#   remembers_window.sh path/to/hordedash
set -euo pipefail
game="${1:?usage: remembers_window.sh path/to/hordedash}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/hordedash/window.json"
fail() { echo "remembers_window: FAILED: $*" >&2; exit 1; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

"$game" --mute --frames 3 --width 600 --height 900 --data-dir "$work/data"
[ "$(cat "$settings")" = '{"width":600,"height":900,"fullscreen":false}' ] || fail "the size is kept: $(cat "$settings")"

"$game" --mute --frames 3 --data-dir "$work/data" --screenshot "$work/again.png"
[ "$(png_size "$work/again.png")" = "600x900" ] || fail "the next start opens at that size ($(png_size "$work/again.png"))"

"$game" --mute --frames 3 --width 540 --data-dir "$work/data" --screenshot "$work/wider.png"
[ "$(png_size "$work/wider.png")" = "540x900" ] || fail "--width overrides the kept width ($(png_size "$work/wider.png"))"

echo '{"width": "wide"' >"$settings"
"$game" --mute --frames 3 --data-dir "$work/data" --screenshot "$work/broken.png" 2>"$work/err" ||
    fail "a broken file does not stop the game"
grep -q "ignoring the window settings '$settings'" "$work/err" || fail "a broken file is reported: $(cat "$work/err")"
[ "$(png_size "$work/broken.png")" = "540x960" ] || fail "a broken file gives the default size"
[ "$(cat "$settings")" = '{"width":540,"height":960,"fullscreen":false}' ] || fail "the broken file is replaced"
# Full screen is kept too, with the size to come back to in a window.
"$game" --mute --frames 3 --fullscreen --data-dir "$work/data"
[ "$(cat "$settings")" = '{"width":540,"height":960,"fullscreen":true}' ] || fail "full screen is kept: $(cat "$settings")"
"$game" --mute --frames 3 --data-dir "$work/data" --screenshot "$work/full.png"
[ "$(png_size "$work/full.png")" = "1024x1024" ] || fail "the next start is full screen ($(png_size "$work/full.png"))"
echo "remembers_window: passed"
