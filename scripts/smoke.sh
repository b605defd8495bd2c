#!/usr/bin/env bash
# Headless smoke runs of the built game: each plays a stretch and checks the event stream.
set -euo pipefail
game="${1:?usage: smoke.sh path/to/hordedash}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

expect_event() {  # file, pattern, what
    if grep -q -- "$2" "$1"; then
        passes=$((passes + 1))
    else
        echo "smoke: FAILED: $3 (no line matching $2)"
        failures=$((failures + 1))
    fi
}

expect_no_event() {  # file, pattern, what
    if grep -- "$2" "$1"; then
        echo "smoke: FAILED: $3 (lines above match $2)"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

# The bot agrees to the policy as a player would; without consent the boot waits on the dialog.
"$game" --headless --autoplay --frames 900 --seed 7 --data-dir "$work/data" --events "$work/boot.jsonl"
expect_event "$work/boot.jsonl" '"event":"part","name":"Logo"' "the boot enters the logo part"
expect_event "$work/boot.jsonl" '"event":"part","name":"Main"' "the boot reaches the main part"
expect_event "$work/boot.jsonl" '"event":"pause","paused":true' "quitting reports the pause"
expect_event "$work/boot.jsonl" '"event":"sounds_loaded","count":[1-9]' "the boot loads the sound bundle"

if "$game" --headless --mute --frames 10 --data-dir "$work/data" >/dev/null; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: a muted run"
    failures=$((failures + 1))
fi
expect_event "$work/boot.jsonl" '"event":"messages","count":[1-9]' "the logo part loads the messages"
expect_event "$work/boot.jsonl" '"event":"masterdata","tables":12' "the background loading reads all twelve tables"
expect_no_event "$work/boot.jsonl" '"event":"error"' "the shipped content loads without errors"

# The logo sequence, then the policy consent opened, agreed to with a tap and stored at once.
expect_event "$work/boot.jsonl" '"event":"menu","name":"Canvas_Logo","open":true' "the logo shows"
expect_event "$work/boot.jsonl" '"event":"menu","name":"Canvas_Logo","open":false' "the logo sequence ends"
expect_event "$work/boot.jsonl" '"event":"menu","name":"Canvas_Policy","open":true' "a first start asks for consent"
expect_event "$work/boot.jsonl" '"event":"autoplay","tap":"Canvas_Policy/Window/Buttons/OK"' "the bot taps OK"
expect_event "$work/boot.jsonl" '"event":"menu","name":"Canvas_Policy","open":false' "the policy dialog closes"
if awk '/"event":"save","name":"system","result":"Success"/{if(tapped)saved=1} /"tap":"Canvas_Policy/{tapped=1} END{exit !(saved)}' "$work/boot.jsonl"; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: the consent is saved once OK is tapped"
    failures=$((failures + 1))
fi

# Without bundle files beside it the game reads the same content from the resource tree.
mkdir -p "$work/bare"
cp "$game" "$work/bare/hordedash"
"$work/bare/hordedash" --headless --autoplay --frames 60 --seed 7 --data-dir "$work/data3" --events "$work/tree.jsonl"
expect_event "$work/tree.jsonl" '"event":"masterdata","tables":12' "the resource tree holds all twelve tables"
expect_event "$work/tree.jsonl" '"event":"messages","count":[1-9]' "the resource tree holds the messages"
expect_event "$work/tree.jsonl" '"event":"sounds_loaded","count":[1-9]' "the generated resource tree holds the sounds"
expect_no_event "$work/tree.jsonl" '"event":"error"' "the resource tree loads without errors"

# A damaged sound bundle is reported, and the sounds come from the generated resource tree.
mkdir -p "$work/damaged"
cp "$game" "$work/damaged/hordedash"
cp -r "$(dirname "$game")/StreamingAssets" "$work/damaged/"
head -c 4096 /dev/urandom > "$work/damaged/StreamingAssets/Android/inapp/sound"
"$work/damaged/hordedash" --headless --autoplay --frames 60 --seed 7 --data-dir "$work/data4" --events "$work/damaged.jsonl" 2>/dev/null
expect_event "$work/damaged.jsonl" '"event":"error","source":"assetbundle","path":"AssetBundles/InApp/Sound"' "a damaged sound bundle is reported"
expect_event "$work/damaged.jsonl" '"event":"sounds_loaded","count":[1-9]' "the sounds of a damaged bundle come from the resource tree"

# Saves: the first start writes both records, the next start on the same folder reads them back
# and going to the background saves the welcome-back record.
expect_event "$work/boot.jsonl" '"event":"load","name":"system","result":"FailedCausedNoData"' "a first start finds no progress record"
expect_event "$work/boot.jsonl" '"event":"save","name":"system","result":"Success"' "a first start writes the progress record"
expect_event "$work/boot.jsonl" '"event":"save","name":"welcome","result":"Success"' "a first start writes the welcome-back record"
"$game" --headless --frames 400 --seed 7 --data-dir "$work/data" --events "$work/second.jsonl"
expect_event "$work/second.jsonl" '"event":"load","name":"system","result":"Success"' "the next start loads the progress record"
expect_event "$work/second.jsonl" '"event":"load","name":"welcome","result":"Success"' "the next start loads the welcome-back record"
expect_event "$work/second.jsonl" '"event":"save","name":"welcome","result":"Success"' "quitting saves the welcome-back record"
# Consent is stored: the next start goes straight from the logo to the main part.
expect_event "$work/second.jsonl" '"event":"part","name":"Main"' "the next start reaches the main part without a tap"
if grep -q '"name":"Canvas_Policy"' "$work/second.jsonl"; then
    echo "smoke: FAILED: the stored consent skips the policy dialog"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
saves=$(find "$work/data" -name 'm*.dat' | wc -l)
if [ "$saves" -eq 2 ]; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: two save files in the data folder (found $saves)"
    failures=$((failures + 1))
fi

# Offline the game still starts: only its videos, and so its rewards, are unavailable.
"$game" --headless --offline --frames 400 --seed 7 --data-dir "$work/data" --events "$work/offline.jsonl"
expect_event "$work/offline.jsonl" '"event":"part","name":"Main"' "an offline start reaches the main part"
expect_no_event "$work/offline.jsonl" '"event":"error"' "an offline start reports no error"

status=0
"$game" --no-such-switch >/dev/null 2>&1 || status=$?
if [ "$status" -eq 2 ]; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: an unknown switch exits with 2 (got $status)"
    failures=$((failures + 1))
fi

# A headless run draws nothing, so a screenshot cannot be written: that is a failure, not silence.
status=0
"$game" --headless --frames 3 --data-dir "$work/data" --screenshot "$work/shot.png" >/dev/null 2>&1 || status=$?
if [ "$status" -eq 1 ] && [ ! -e "$work/shot.png" ]; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: --screenshot in a headless run exits with 1 and writes nothing (got $status)"
    failures=$((failures + 1))
fi

# Without a display and without --headless the game says so and stops, instead of waiting
# headless at a dialog nobody can answer.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --frames 3 --data-dir "$work/data" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err" || status=$?
if [ "$status" -eq 1 ] && grep -q -- "--headless" "$work/nodisplay.err" && [ ! -s "$work/nodisplay.out" ]; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: without a display the game exits with 1 and names --headless (got $status)"
    failures=$((failures + 1))
fi

# A headless run without --frames runs until stopped; SIGTERM quits it as closing the window
# does, with the pause and the welcome-back save.
"$game" --headless --seed 7 --data-dir "$work/data" --events "$work/signal.jsonl" &
runner=$!
for _ in $(seq 600); do
    grep -q '"event":"part","name":"Main"' "$work/signal.jsonl" 2>/dev/null && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$runner" 2>/dev/null || true
status=0
wait "$runner" || status=$?
if [ "$status" -eq 0 ] && grep -q '"event":"part","name":"Main"' "$work/signal.jsonl" &&
    awk '/"event":"pause","paused":true/{p=1} /"event":"save","name":"welcome","result":"Success"/{if(p)s=1} END{exit !s}' "$work/signal.jsonl"; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: SIGTERM ends a headless run with the pause and its save (status $status)"
    failures=$((failures + 1))
fi

for bad in "--width 10" "--height abc" "--width" "--frames 0" "--fps 5"; do
    status=0
    # shellcheck disable=SC2086
    "$game" --headless --frames 1 $bad >/dev/null 2>&1 || status=$?
    if [ "$status" -eq 2 ]; then
        passes=$((passes + 1))
    else
        echo "smoke: FAILED: '$bad' is refused with status 2 (got $status)"
        failures=$((failures + 1))
    fi
done
if "$game" --headless --frames 5 --width 720 --height 1280 --fps 60 --data-dir "$work/data" >/dev/null; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: a headless run with a window size and a frame rate"
    failures=$((failures + 1))
fi

# The showcase runs headless through its stages, logs no error and leaves no save behind.
status=0
"$game" --headless --showcase --frames 300 --data-dir "$work/showcase" >/dev/null 2>"$work/showcase.log" || status=$?
if [ "$status" -eq 0 ] && ! grep -qi "error" "$work/showcase.log" && [ -z "$(ls -A "$work/showcase" 2>/dev/null)" ]; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: --showcase runs headless (status $status) without errors or saves"
    head -5 "$work/showcase.log"
    failures=$((failures + 1))
fi

# --stage and --bonus fly over a stage headless without errors or saves; a stage that does not
# exist is reported by name and stage 1 stands in.
for view in "--stage 99" "--bonus 6"; do
    status=0
    # shellcheck disable=SC2086
    "$game" --headless $view --frames 300 --data-dir "$work/stageview" >/dev/null 2>"$work/stageview.log" || status=$?
    if [ "$status" -eq 0 ] && ! grep -qi "error" "$work/stageview.log" && [ -z "$(ls -A "$work/stageview" 2>/dev/null)" ]; then
        passes=$((passes + 1))
    else
        echo "smoke: FAILED: $view runs headless (status $status) without errors or saves"
        head -5 "$work/stageview.log"
        failures=$((failures + 1))
    fi
done
status=0
"$game" --headless --stage 150 --frames 30 --data-dir "$work/stageview" --events "$work/stageview.jsonl" >/dev/null 2>&1 || status=$?
if [ "$status" -eq 0 ] && grep -q '"source":"stage","asset":"Stage_150"' "$work/stageview.jsonl"; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: --stage 150 reports the missing stage and goes on with stage 1 (status $status)"
    failures=$((failures + 1))
fi

# The same seed and input give the same run.
"$game" --headless --autoplay --frames 900 --seed 7 --data-dir "$work/data2" --events "$work/again.jsonl"
if cmp -s "$work/boot.jsonl" "$work/again.jsonl"; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: two runs with the same seed differ"
    failures=$((failures + 1))
fi

# The number of worker threads changes nothing in a headless run.
for n in 1 2 8; do
    "$game" --headless --autoplay --frames 900 --seed 7 --threads "$n" --data-dir "$work/threads$n" --events "$work/threads$n.jsonl"
done
if cmp -s "$work/threads1.jsonl" "$work/threads2.jsonl" && cmp -s "$work/threads1.jsonl" "$work/threads8.jsonl"; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: runs with 1, 2 and 8 worker threads differ"
    diff "$work/threads1.jsonl" "$work/threads8.jsonl" | head -5 || true
    failures=$((failures + 1))
fi

# A short session of the playing bot: three levels from a fresh start, then it quits by itself;
# each result pays what its level earned and the saved record matches the event log.
if python3 "$(dirname "$0")/../tools/autoplay/check_session.py" "$game" --levels 3 --seed 1 --keep "$work/session" >"$work/session.log" 2>&1; then
    passes=$((passes + 1))
else
    echo "smoke: FAILED: a three-level autoplay session"
    cat "$work/session.log"
    failures=$((failures + 1))
fi

echo "smoke: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
