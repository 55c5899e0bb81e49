#!/usr/bin/env bash
# Screenshots of real screens with the generated pictures, for review:
#   tools/art/review_shots.sh [GAME_BINARY [RESOURCES [OUT]]]
#     (defaults build/talk_mystery, Resources, build/art_shots): OUT/*.png; another RESOURCES folder
#     (an older checkout's, say) shows how the same screens looked with its pictures
# Title, a stage's chat, the question prompt, the reasoning part waiting for a pick and with a selected
# message, the tutorial, and stage 1's outcome screens: tap-to-continue, both verdicts, the cut-in 0.1 s
# into its bounce and once settled, the finished epilogue, the wrong-answer dialog, the share screen,
# the hint dialog before and after the reveal, and the ad trap (the third confirmed answer). The
# header of the chat and of the reasoning part, and the answer button waiting for a pick, are also
# cut out at twice their size (header_*.png, answer_waiting.png).
# Every stage opens under the how-to dialog until its box is ticked: each run closes it first.
set -euo pipefail
cd "$(dirname "$0")/../.."
game="${1:-build/talk_mystery}"
resources="${2:-Resources}"
out="${3:-build/art_shots}"
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
run() {  # run NAME STAGE STEPS...
    local name="$1" stage="$2"; shift 2
    local dir script
    dir="$(mktemp -d)"; script="$dir/steps.txt"
    printf '%s\n' "$@" > "$script"
    if ! "$game" --headless --resources "$resources" --data-dir "$dir" ${stage:+--stage "$stage"} --script "$script" \
            >/dev/null 2>"$dir/err"; then
        echo "review_shots: the $name run stopped: $(tail -n 1 "$dir/err")" >&2
        failed=1
    fi
    rm -rf "$dir"
}
taps=(); for _ in $(seq 1 8); do taps+=("tap 320 600" "wait 0.3"); done
run title "" "wait 2" "shot $out/title.png"
howto=("wait 1" close "wait 0.5")
run chat 7 "${howto[@]}" "wait 1" "${taps[@]}" "wait 0.5" "shot $out/chat.png" "tap 320 170" "wait 1" \
    "shot $out/prompt.png" "tap 320 470" "wait 1" "shot $out/reasoning_waiting.png" "tap 200 1000" "wait 0.5" \
    "shot $out/reasoning.png"
ttaps=(); for _ in $(seq 1 30); do ttaps+=("tap 320 600" "wait 0.2"); done
run tutorial 0 "wait 1.5" close "wait 0.5" "${ttaps[@]}" "tap 320 170" "wait 1" "tap 320 470" "wait 1.5" "shot $out/tutorial.png"
pick=("${howto[@]}" reason "wait 0.3")
run correct 1 "${pick[@]}" "line 10" "wait 0.3" answer "wait 0.3" "shot $out/tap_to_continue.png" close "wait 0.3" \
    "shot $out/verdict_correct.png" close "wait 0.5" "shot $out/cutin_bounce.png" "wait 0.6" "shot $out/cutin.png" \
    "wait 6" "shot $out/epilogue.png"
run wrong 1 "${pick[@]}" "line 2" "wait 0.3" answer "wait 0.3" close "wait 0.3" "shot $out/verdict_wrong.png" close \
    "wait 0.8" "shot $out/incorrect.png" "press see_button" "wait 0.5" "shot $out/share.png" close "wait 0.5" \
    "press hint_button" "wait 0.5" "shot $out/hint.png" "press hint_button" "wait 0.5" "shot $out/hint_revealed.png"
again=("line 2" "wait 0.3" answer "wait 0.3" close "wait 0.3" close "wait 0.8" "press retry_button" "wait 0.5")
run trap 1 "${pick[@]}" "${again[@]}" "${again[@]}" answer "wait 0.6" "shot $out/trap.png"
/usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
out = sys.argv[1]
def cut(src, box, dst):
    with Image.open(f"{out}/{src}") as img:
        part = img.crop(box)
        part.resize((part.width * 2, part.height * 2), Image.LANCZOS).save(f"{out}/{dst}")
cut("chat.png", (0, 0, 640, 104), "header_chat.png")
cut("reasoning_waiting.png", (0, 0, 640, 104), "header_reasoning.png")
cut("reasoning_waiting.png", (80, 880, 560, 1030), "answer_waiting.png")
PY
ls "$out"
exit "$failed"
