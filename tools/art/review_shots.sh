#!/usr/bin/env bash
# Screenshots of real screens with the generated pictures, for review:
#   tools/art/review_shots.sh [GAME_BINARY]     (default build/talk_mystery) -> build/art_shots/*.png
# Title, a stage's chat, the question prompt, the reasoning part with a selected message, the tutorial,
# and stage 1's outcome screens: tap-to-continue, both verdicts, the cut-in 0.1 s into its bounce and
# once settled, the finished epilogue, the wrong-answer dialog, the share screen, the hint dialog
# before and after the reveal, and the ad trap (the third confirmed answer).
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
pick=("wait 0.5" reason "wait 0.3")
run correct 1 "${pick[@]}" "line 10" "wait 0.3" answer "wait 0.3" "shot $out/tap_to_continue.png" close "wait 0.3" \
    "shot $out/verdict_correct.png" close "wait 0.5" "shot $out/cutin_bounce.png" "wait 0.6" "shot $out/cutin.png" \
    "wait 6" "shot $out/epilogue.png"
run wrong 1 "${pick[@]}" "line 2" "wait 0.3" answer "wait 0.3" close "wait 0.3" "shot $out/verdict_wrong.png" close \
    "wait 0.8" "shot $out/incorrect.png" "press see_button" "wait 0.5" "shot $out/share.png" close "wait 0.5" \
    "press hint_button" "wait 0.5" "shot $out/hint.png" "press hint_button" "wait 0.5" "shot $out/hint_revealed.png"
again=("line 2" "wait 0.3" answer "wait 0.3" close "wait 0.3" close "wait 0.8" "press retry_button" "wait 0.5")
run trap 1 "${pick[@]}" "${again[@]}" "${again[@]}" answer "wait 0.6" "shot $out/trap.png"
ls "$out"
