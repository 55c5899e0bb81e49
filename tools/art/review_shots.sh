#!/usr/bin/env bash
# Screenshots of real screens with the generated pictures, for review:
#   tools/art/review_shots.sh [GAME_BINARY]     (default build/talk_mystery) -> build/art_shots/*.png
# Title, a stage's chat, the question prompt, the reasoning part with a selected message, the tutorial.
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build/talk_mystery}"
out=build/art_shots
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
run() {  # run NAME STAGE STEPS...
    local name="$1" stage="$2"; shift 2
    local dir script
    dir="$(mktemp -d)"; script="$dir/steps.txt"
    printf '%s\n' "$@" > "$script"
    "$game" --headless --resources Resources --data-dir "$dir" ${stage:+--stage "$stage"} --script "$script" >/dev/null 2>&1
    rm -rf "$dir"
}
taps=(); for _ in $(seq 1 8); do taps+=("tap 320 600" "wait 0.3"); done
run title "" "wait 2" "shot $out/title.png"
run chat 7 "wait 2" "${taps[@]}" "wait 0.5" "shot $out/chat.png" "tap 320 170" "wait 1" "shot $out/prompt.png" \
    "tap 320 470" "wait 1" "tap 200 1000" "wait 0.5" "shot $out/reasoning.png"
ttaps=(); for _ in $(seq 1 30); do ttaps+=("tap 320 600" "wait 0.2"); done
run tutorial 0 "wait 1.5" "${ttaps[@]}" "tap 320 170" "wait 1" "tap 320 470" "wait 1.5" "shot $out/tutorial.png"
ls "$out"
