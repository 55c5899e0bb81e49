#!/usr/bin/env python3
"""Writes a blind reader's pack: the stages as a player meets them, without their answers.

For each stage: its title, the question asked when the chat ends, and every line numbered as
the game numbers them, with the speaker's name; a picture line names a copy of the packaged
picture. The answer, the closing comment and the hint stay out, and the pictures are copied
under neutral names, so a reader who has not seen the stages can judge them as a player would.

  python3 tools/content/reader_pack.py 1-10 /tmp/pack     # writes /tmp/pack/stages.md and pictures/
  python3 tools/content/reader_pack.py --score 1-10 picks.txt

--score compares a reader's picks (lines "stage: line", as the pack asks for) with the answers
and prints right picks, and the stages marked too easy or with two equally good lines.
"""
import argparse
import json
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "Resources" / "data"
PICTURES = ROOT / "Resources" / "image" / "illust"
ENDING_STAGE = 60

READER_BRIEF = """\
# Reading the stages

Each stage is a group chat. Somebody in it is lying. Read the chat line by line, look at every
picture (open the file it names), then answer the question under it by picking the ONE line
number that gives the liar away, as a player of the game would tap it.

For every stage, write one line in this exact form:

    <stage>: <line> | easy=<yes|no> | two=<no|yes:<other line>> | <a few words: why>

- easy=yes when no reasoning was needed: the line gives itself away by its wording alone, or
  another line of the chat points at it, so you did not have to put two facts together or look
  closely at a picture.
- two=yes:<n> when another line (a picture included) was an equally good pick, so you could not
  tell which one the question wants.
Judge honestly; a fair, well-hidden stage is what we want to find.
"""


def load(path):
    return json.loads(path.read_text(encoding="utf-8"))


def parse_range(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def stage_entries():
    return {e["id"]: e for e in load(DATA / "StageList.json")}


def write_pack(stages, out):
    entries = stage_entries()
    pictures = out / "pictures"
    pictures.mkdir(parents=True, exist_ok=True)
    text = [READER_BRIEF]
    for stage in stages:
        if stage == ENDING_STAGE or stage not in entries:
            continue
        entry = entries[stage]
        text.append(f"\n## Stage {stage}: {entry['title']}\n")
        for line in load(DATA / f"Stage{stage}.json"):
            number, speaker = line["id"], line["chara_name"] or "(a note in the chat)"
            if line.get("image"):
                copy = f"s{stage:02d}_{number:02d}.png"
                shutil.copyfile(PICTURES / line["image"], pictures / copy)
                text.append(f"{number}. {speaker}: [picture: open pictures/{copy}]")
            else:
                text.append(f"{number}. {speaker}: {line['talk']}")
        text.append(f"\nQuestion: {entry['question']}\n")
    (out / "stages.md").write_text("\n".join(text) + "\n", encoding="utf-8")
    return out / "stages.md"


PICK = re.compile(r"^\s*(\d+)\s*:\s*(\d+)\s*\|\s*easy=(\w+)\s*\|\s*two=([\w:]+)")


def score(stages, picks_file):
    entries = stage_entries()
    picks = {}
    for line in picks_file.read_text(encoding="utf-8").splitlines():
        match = PICK.match(line)
        if match:
            picks[int(match[1])] = (int(match[2]), match[3] == "yes", match[4].startswith("yes"))
    asked = [s for s in stages if s != ENDING_STAGE and s in entries]
    right = [s for s in asked if s in picks and picks[s][0] == entries[s]["answer"]]
    wrong = [s for s in asked if s in picks and picks[s][0] != entries[s]["answer"]]
    easy = [s for s in asked if s in picks and picks[s][1]]
    two = [s for s in asked if s in picks and picks[s][2]]
    missing = [s for s in asked if s not in picks]
    print(f"right {len(right)}/{len(asked)}; too easy {len(easy)} {easy}; two equally good {len(two)} {two}; "
          f"wrong {wrong}; unanswered {missing}")
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--score", action="store_true", help="score a reader's picks instead of writing a pack")
    parser.add_argument("stages", type=parse_range)
    parser.add_argument("path", type=pathlib.Path, help="the pack's folder, or with --score the picks file")
    args = parser.parse_args(argv)
    if args.score:
        return score(args.stages, args.path)
    print(write_pack(args.stages, args.path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
