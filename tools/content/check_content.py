#!/usr/bin/env python3
"""Checks the packaged stage content: the game's own check, then the writers' rules.

The rules the game relies on (the shape of the JSON, line ids, where an answer may lie, the
tutorial's length, pictures and icons, the stage list against the scripts) belong to the game:
this tool runs `talk_mystery --check-content` on the content folder and passes its verdict on.
It adds what only a writer cares about: lengths and emoji the screens cannot show, speakers
against the cast files (tools/content/cast/*.json), pictures against their descriptions for the
art generator (tools/content/illust/), who may be the one who lies, a case's length, the shape
of the prologue, and whether build.py has been run. And the editorial rules that keep a stage
fair: no line of a chat points at the contradiction (POINTER_PHRASES), the answer is a line the
stage's culprit speaks ("culprit" in the stage's tools/content/stagelist entry), a stage outside
the story arc ("arc": true marks those in it) names nothing of the arc (ARC_NAMES), and neither
the hint nor the question quotes the answer line.

Prints one line per problem (file, element index, key, reason) and exits 1 when either side
finds one; exits 2 when the game cannot be found or run, because then nothing was checked.

  python3 tools/content/check_content.py                     # stages 0-60
  python3 tools/content/check_content.py --stages 1-30       # the writers' rules for that range only
  python3 tools/content/check_content.py --game build/talk_mystery

The game is --game, else $TM_GAME, else talk_mystery in build/ or build-asan/.
"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIRST_STAGE, LAST_STAGE = 0, 60
ENDING_STAGE = 60
PLAYER_ID, PARTNER_ID, NOTE_ID, BOT_ID, COMMENTATOR_ID = 0, 1, 16, 28, 99
# A case short enough to read on a phone and long enough to hide its tell.
CASE_LINES = (12, 30)
CONTENT = ROOT / "tools" / "content"
# Where a build leaves the game, in the order they are tried.
BUILD_DIRS = [ROOT / "build", ROOT / "build-asan"]
GAME_TIMEOUT = 120
EXIT_PROBLEMS, EXIT_NOT_CHECKED = 1, 2
# The prologue scrolls as one label 640 wide at font size 27: about 23 characters to a line.
PROLOGUE = {"lines": 28, "text_lines": 16, "empty_lines": 12, "chars": (300, 350), "width": 23,
            "heroine": "桜井ユイ"}

LIST_KEYS = ("id", "title", "answer", "question", "comment", "hint")
# Limits of the boxes the texts are drawn in.
LIST_LIMITS = {"title": 10, "question": 60, "comment": 120, "hint": 80}
# The chat font has no colour emoji: pictographs and their variation selectors draw as empty boxes.
# Symbols such as ♪ ♡ ☆ are in the font and fine.
EMOJI = re.compile("[\U0001F000-\U0001FAFF\uFE0F\u200D]")

# Remarks that tell the player where the lie is. Pointing is the hint's job (three free, then
# earned), so no line of a case says them; the tutorial, which teaches, may.
POINTER_PHRASES = ("計算が合わない", "話が合わない", "つじつま", "辻褄", "矛盾", "食い違", "話が違",
                   "言ってることがおかしい", "おかしくない", "おかしいところ", "引っかか", "よく見ろ",
                   "よく見て", "よく読んで", "気づかない？", "気づいた？", "変じゃない", "怪しい",
                   "あやしい", "ウソがある", "ウソをついて")
TUTORIAL_STAGE = 0
# Who and what belongs to the story arc: a stage outside it must stand on its own. A katakana
# name counts only as a whole word (ソウ is not ソウル).
ARC_NAMES = ("先生", "弟子", "ミナト", "ソウ", "西園寺")
ARC_NAME = re.compile("|".join(f"(?<![ァ-ヺー]){re.escape(n)}(?![ァ-ヺー])" if re.fullmatch("[ァ-ヺー]+", n)
                               else re.escape(n) for n in ARC_NAMES))
# A hint points without solving: it repeats no run of QUOTE_RUN characters of the answer line
# with QUOTE_KANA hiragana in it (speech, not a shared place or name such as 港スタジアムで).
QUOTE_RUN, QUOTE_KANA = 7, 3
HIRAGANA = re.compile("[ぁ-ゖ]")


class Report:
    def __init__(self):
        self.problems = []

    def add(self, file, index, key, reason):
        self.problems.append((file, index, key, reason))

    def print(self):
        for file, index, key, reason in self.problems:
            where = "-" if index is None else index
            print(f"{file}: element {where}: {key or '-'}: {reason}")


def is_number(value):
    # JSON true/false load as Python bools, which are ints too; they are not numbers here.
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def read_json(path):
    """The document, or None when it cannot be read: the game's check says why."""
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, ValueError):
        return None


def elements(doc):
    """(index, element) for every object of a top-level array."""
    if not isinstance(doc, list):
        return []
    return [(index, element) for index, element in enumerate(doc) if isinstance(element, dict)]


def text_of(element, key):
    value = element.get(key)
    return value if isinstance(value, str) else None


def is_program(path):
    return os.path.isfile(path) and os.access(path, os.X_OK)


def find_game(option):
    """(the game to run, None), or (None, why none was found)."""
    if option:
        return (option, None) if is_program(option) else (None, f"--game {option} is not a program")
    from_env = os.environ.get("TM_GAME")
    if from_env:
        return (from_env, None) if is_program(from_env) else (None, f"TM_GAME={from_env} is not a program")
    for folder in BUILD_DIRS:
        if is_program(folder / "talk_mystery"):
            return str(folder / "talk_mystery"), None
    return None, "no talk_mystery in " + (" or ".join(str(folder) for folder in BUILD_DIRS) or "any build folder")


def run_game_check(game, data):
    """Runs the game's content check and prints what it says; True when it found nothing."""
    try:
        done = subprocess.run([game, "--check-content", str(data)], capture_output=True, text=True,
                              timeout=GAME_TIMEOUT)
    except (OSError, subprocess.SubprocessError) as error:
        print(f"check_content: cannot run {game} --check-content: {error}")
        return False
    output = (done.stdout + done.stderr).rstrip("\n")
    if output:
        print(output)
    if done.returncode not in (0, EXIT_PROBLEMS):
        print(f"check_content: {game} --check-content ended with status {done.returncode}")
    return done.returncode == 0


def check_stage_list(doc, stages, report):
    """The list entries by stage number, and the writers' limits on their texts."""
    file = "StageList.json"
    entries = {}
    for index, element in elements(doc):
        stage = element.get("id")
        if not is_number(stage) or int(stage) in entries:
            continue
        entries[int(stage)] = (index, element)
        if int(stage) not in stages:
            continue
        for key, limit in LIST_LIMITS.items():
            text = text_of(element, key)
            if text is None:
                continue
            if len(text) > limit:
                report.add(file, index, key, f"{len(text)} characters, at most {limit}")
            if not text.strip():
                report.add(file, index, key, "empty")
            if EMOJI.search(text):
                report.add(file, index, key, "has an emoji the font cannot draw")
    return entries


def check_script(data, stage, entry, report, names, cast=None, illust=None, part=None):
    file = f"Stage{stage}.json"
    doc = read_json(data / file)
    if not isinstance(doc, list):
        return
    in_arc = part is not None and part.get("arc") is True
    for index, element in elements(doc):
        chara, name, talk, image = element.get("chara_id"), text_of(element, "chara_name"), text_of(element, "talk"), text_of(element, "image")
        if is_number(chara) and name is not None:
            chara = int(chara)
            if chara not in (NOTE_ID, COMMENTATOR_ID):
                names.setdefault(chara, {}).setdefault(name, (file, index))
            if chara != NOTE_ID and cast is not None:
                if chara not in cast:
                    report.add(file, index, "chara_id", f"{chara} has no entry in tools/content/cast, so no icon is drawn for it")
                elif name != cast[chara]:
                    report.add(file, index, "chara_name", f"'{name}' but the cast names {chara} '{cast[chara]}'")
        if talk is not None and image is not None:
            if not talk.strip() and not image:
                report.add(file, index, "talk", "empty text")
            elif not image and EMOJI.search(talk):
                report.add(file, index, "talk", f"'{EMOJI.search(talk).group()}' is an emoji the chat font cannot draw")
            if not image:
                check_editorial_text(file, index, "talk", talk, stage, in_arc, report,
                                     pointers=stage != TUTORIAL_STAGE)
        # A name with a folder in it is the game's to refuse; the rest need a description.
        if image and "/" not in image and "\\" not in image and illust is not None:
            stem = image.rsplit(".", 1)[0]
            if stem not in illust:
                report.add(file, index, "image", f"no description tools/content/illust/{stem}.json for the art generator")
    if FIRST_STAGE < stage < ENDING_STAGE and not CASE_LINES[0] <= len(doc) <= CASE_LINES[1]:
        report.add(file, None, None, f"{len(doc)} lines, a case has {CASE_LINES[0]} to {CASE_LINES[1]}")
    if entry is None or stage == ENDING_STAGE:
        return
    list_index, element = entry
    answer = element.get("answer")
    if not is_number(answer) or not 1 <= answer <= len(doc) or not isinstance(doc[int(answer) - 1], dict):
        return
    chara = doc[int(answer) - 1].get("chara_id")
    if not is_number(chara):
        return
    check_answer_editorial(stage, doc[int(answer) - 1], element, list_index, part, in_arc, report)
    # Fairness: the bot's lines are never highlighted, and the heroine, her partner and the
    # commentator never lie.
    if int(chara) == BOT_ID:
        report.add("StageList.json", list_index, "answer", f"line {int(answer)} of {file} is the bot's, it is never highlighted")
    elif int(chara) in (PLAYER_ID, PARTNER_ID, COMMENTATOR_ID):
        report.add("StageList.json", list_index, "answer",
                   f"line {int(answer)} of {file} is spoken by {int(chara)}, who is never the one who lies")


def check_editorial_text(file, index, key, text, stage, in_arc, report, pointers=True):
    """A chat line or list text: no pointer at the lie, and nothing of the arc outside it."""
    if pointers:
        for phrase in POINTER_PHRASES:
            if phrase in text:
                report.add(file, index, key, f"'{phrase}' points at the contradiction: pointing is the hint's job")
    if not in_arc and stage != ENDING_STAGE:
        found = ARC_NAME.search(text)
        if found:
            report.add(file, index, key, f"'{found.group()}' belongs to the story arc, and this stage is not in it "
                                         "(mark it \"arc\": true in tools/content/stagelist, or leave the arc out)")


def quoted_run(line, text):
    """The first run of the line's speech that the text repeats, or None."""
    for start in range(len(line) - QUOTE_RUN + 1):
        run = line[start:start + QUOTE_RUN]
        if run in text and len(HIRAGANA.findall(run)) >= QUOTE_KANA:
            return run
    return None


def check_answer_editorial(stage, answer_line, element, list_index, part, in_arc, report):
    """The answer is the culprit's own line, and the list's texts neither quote it nor leave the arc."""
    for key in ("question", "comment", "hint"):
        text = text_of(element, key)
        if text is not None:
            check_editorial_text("StageList.json", list_index, key, text, stage, in_arc, report, pointers=False)
    talk = text_of(answer_line, "talk") or ""
    for key in ("hint", "question"):
        text = text_of(element, key)
        run = quoted_run(talk, text) if text is not None and not answer_line.get("image") else None
        if run:
            report.add("StageList.json", list_index, key, f"quotes the answer line ('{run}'): it must point without solving")
    if part is None:
        return
    culprit = part.get("culprit")
    where = f"stagelist/{part['_file']}"
    if not is_number(culprit):
        report.add(where, None, "culprit", f"stage {stage} names no culprit (the chara_id of the one who lies)")
    elif answer_line.get("chara_id") != culprit:
        report.add("StageList.json", list_index, "answer",
                   f"line {element.get('answer')} of Stage{stage}.json is spoken by {answer_line.get('chara_id')}, "
                   f"not by the culprit {int(culprit)}: the answer is the culprit's lie")


def load_parts(content):
    """The writers' list entries by stage, each with the name of its part file."""
    parts = {}
    for path in sorted((content / "stagelist").glob("*.json")):
        for _, entry in elements(read_json(path)):
            if is_number(entry.get("id")):
                parts.setdefault(int(entry["id"]), dict(entry, _file=path.name))
    return parts


def check_names(names, report):
    """One character id is one person: its icon is drawn per id."""
    for chara, used in sorted(names.items()):
        if len(used) > 1:
            for name, (file, index) in used.items():
                report.add(file, index, "chara_name", f"chara_id {chara} is used for {len(used)} names: {'/'.join(used)}")


def check_prologue(data, report):
    file = "Prologue.txt"
    try:
        text = (data / file).read_text(encoding="utf-8")
    except FileNotFoundError:
        report.add(file, None, None, "file is missing")
        return
    except (OSError, UnicodeDecodeError) as error:
        report.add(file, None, None, f"cannot be read: {error}")
        return
    lines = text.split("\n")
    counts = (len(lines), sum(1 for l in lines if l.strip()), sum(1 for l in lines if not l.strip()))
    want = (PROLOGUE["lines"], PROLOGUE["text_lines"], PROLOGUE["empty_lines"])
    if counts != want:
        report.add(file, None, None, "%d lines (%d text, %d empty), it has %d (%d text, %d empty)" % (want + counts))
    if not lines[0].strip() or not lines[-1].strip():
        report.add(file, None, None, "starts or ends with an empty line")
    run = 0
    for number, line in enumerate(lines, 1):
        if line.strip():
            if run not in (0, 2):
                report.add(file, number - 1, None, f"{run} empty line(s) before it, paragraphs are parted by two")
            run = 0
            if len(line) > PROLOGUE["width"]:
                report.add(file, number - 1, None, f"{len(line)} characters, wider than the screen ({PROLOGUE['width']})")
        else:
            run += 1
    low, high = PROLOGUE["chars"]
    if not low <= len(text) <= high:
        report.add(file, None, None, f"{len(text)} characters, expected {low} to {high}")
    if PROLOGUE["heroine"] not in text:
        report.add(file, None, None, f"does not name the heroine {PROLOGUE['heroine']}")


def check_built(data, content, stages, cast, report):
    """The packaged list and names are what build.py makes from the writers' parts."""
    parts = sorted((content / "stagelist").glob("*.json"))
    listed = read_json(data / "StageList.json")
    packaged = {e.get("id"): e for _, e in elements(listed)} if isinstance(listed, list) else None
    if parts and packaged is not None:
        for part in parts:
            entries = read_json(part)
            if entries is None:
                report.add(f"stagelist/{part.name}", None, None, "cannot be read")
                continue
            for _, entry in elements(entries):
                stage = entry.get("id")
                if stage in stages and {k: entry.get(k) for k in LIST_KEYS} != packaged.get(stage):
                    report.add("StageList.json", None, "id",
                               f"stage {stage} differs from stagelist/{part.name}: run tools/content/build.py")
    names_file = data / "CharacterNames.json"
    if cast is not None and names_file.exists():
        if read_json(names_file) != [cast.get(i) for i in range(6)]:
            report.add("CharacterNames.json", None, None, "is not the names of ids 0-5 in the cast: run tools/content/build.py")


def load_cast(content):
    """Names by character id from the cast files, or None when there are none."""
    files = sorted((content / "cast").glob("*.json"))
    if not files:
        return None
    cast = {}
    for path in files:
        try:
            for person in json.loads(path.read_text(encoding="utf-8")):
                cast[int(person["id"])] = person["name"]
        except (OSError, UnicodeDecodeError, ValueError, KeyError, TypeError):
            continue
    return cast


def load_illust(content):
    folder = content / "illust"
    return {p.stem for p in folder.glob("*.json")} if folder.is_dir() else None


def parse_range(text):
    try:
        first, _, last = text.partition("-")
        first, last = int(first), int(last or first)
    except ValueError:
        raise argparse.ArgumentTypeError(f"'{text}' is not a range like 1-30")
    if not FIRST_STAGE <= first <= last <= LAST_STAGE:
        raise argparse.ArgumentTypeError(f"'{text}' is not within {FIRST_STAGE}-{LAST_STAGE}")
    return range(first, last + 1)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks the packaged stage content.")
    parser.add_argument("--stages", type=parse_range, default=range(FIRST_STAGE, LAST_STAGE + 1),
                        help="apply the writers' rules to this range only, e.g. 1-30 (the game checks every stage)")
    parser.add_argument("--data", type=pathlib.Path, default=ROOT / "Resources" / "data",
                        help="the content directory (default: Resources/data)")
    parser.add_argument("--content", type=pathlib.Path, default=CONTENT,
                        help="the writers' sources with cast/ and illust/ (default: tools/content)")
    parser.add_argument("--game", help="the talk_mystery to run (default: $TM_GAME, else build/ or build-asan/)")
    args = parser.parse_args(argv)

    game, tried = find_game(args.game)
    if game is None:
        print(f"check_content: {tried}, and without the game its rules go unchecked: "
              "build it (cmake --build build) or name it with --game PATH or TM_GAME")
        return EXIT_NOT_CHECKED
    game_passed = run_game_check(game, args.data)

    report = Report()
    entries = check_stage_list(read_json(args.data / "StageList.json"), args.stages, report)
    names = {}
    cast, illust = load_cast(args.content), load_illust(args.content)
    parts = load_parts(args.content)
    for stage in args.stages:
        check_script(args.data, stage, entries.get(stage), report, names, cast, illust, parts.get(stage))
    check_names(names, report)
    check_built(args.data, args.content, args.stages, cast, report)
    if FIRST_STAGE in args.stages:
        check_prologue(args.data, report)
    report.print()

    stages = f"stages {args.stages.start}-{args.stages.stop - 1}"
    if report.problems or not game_passed:
        game_verdict = "passed" if game_passed else "failed"
        print(f"{len(report.problems)} writers' problem(s) in {stages}; the game's check {game_verdict}")
        return EXIT_PROBLEMS
    print(f"{stages}: no problems")
    return 0


if __name__ == "__main__":
    sys.exit(main())
