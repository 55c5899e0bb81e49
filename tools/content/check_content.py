#!/usr/bin/env python3
"""Checks the packaged stage content against the rules the game relies on.

Reads Resources/data/StageList.json, every Resources/data/Stage<n>.json and the prologue text,
and prints one line per problem: file, element index, key and reason. Exits 1 when there is
any problem. Speakers are checked against the cast files (tools/content/cast/*.json) and every
picture a line shows against its description for the art generator (tools/content/illust/).

  python3 tools/content/check_content.py                 # stages 0-60
  python3 tools/content/check_content.py --stages 1-30   # only that range
  python3 tools/content/check_content.py --no-art        # leave out missing pictures and icons
"""
import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIRST_STAGE, LAST_STAGE = 0, 60
ENDING_STAGE = 60
PLAYER_ID, PARTNER_ID, NOTE_ID, BOT_ID, COMMENTATOR_ID = 0, 1, 16, 28, 99
# The tutorial's reasoning part scrolls to its fourteenth row after removing its last one, so
# the answer sits on line 14 and one more line follows it.
TUTORIAL_ANSWER = 14
TUTORIAL_MIN_LINES = TUTORIAL_ANSWER + 1
# A case short enough to read on a phone and long enough to hide its tell.
CASE_LINES = (12, 30)
CONTENT = ROOT / "tools" / "content"
# The prologue scrolls as one label 640 wide at font size 27: about 23 characters to a line.
PROLOGUE = {"lines": 28, "text_lines": 16, "empty_lines": 12, "chars": (300, 350), "width": 23,
            "heroine": "桜井ユイ"}

# Limits of the boxes the texts are drawn in.
LIST_KEYS = {"id": int, "title": str, "answer": int, "question": str, "comment": str, "hint": str}
LIST_LIMITS = {"title": 10, "question": 60, "comment": 120, "hint": 80}
LINE_KEYS = {"id": int, "chara_name": str, "chara_id": int, "talk": str, "image": str}
# The chat font has no colour emoji: pictographs and their variation selectors draw as empty boxes.
# Symbols such as ♪ ♡ ☆ are in the font and fine.
EMOJI = re.compile("[\U0001F000-\U0001FAFF\uFE0F\u200D]")


class Report:
    def __init__(self):
        self.problems = []

    def add(self, file, index, key, reason):
        self.problems.append((file, index, key, reason))

    def print(self):
        for file, index, key, reason in self.problems:
            where = "-" if index is None else index
            print(f"{file}: element {where}: {key or '-'}: {reason}")


def has_type(value, kind):
    # JSON true/false load as Python bools, which are ints too; they are not numbers here.
    if kind is int:
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    return isinstance(value, kind)


def load_json(path, report):
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        report.add(path.name, None, None, "file is missing")
        return None
    except (OSError, UnicodeDecodeError) as error:
        report.add(path.name, None, None, f"cannot be read: {error}")
        return None
    try:
        return json.loads(text)
    except json.JSONDecodeError as error:
        report.add(path.name, None, None, f"invalid JSON: {error}")
        return None


def check_object(file, index, element, keys, report):
    """True when the element has every key with the right type."""
    if not isinstance(element, dict):
        report.add(file, index, None, "not an object")
        return False
    sound = True
    for key, kind in keys.items():
        if key not in element:
            report.add(file, index, key, "missing key")
            sound = False
        elif not has_type(element[key], kind):
            report.add(file, index, key, f"must be a {'number' if kind is int else 'string'}")
            sound = False
    for key in element:
        if key not in keys:
            report.add(file, index, key, "unexpected key")
    return sound


def check_stage_list(data, stages, report):
    """Returns the sound stage list entries by stage number."""
    file = "StageList.json"
    path = data / file
    doc = load_json(path, report)
    if doc is None:
        return {}
    if not isinstance(doc, list):
        report.add(file, None, None, "top level is not an array")
        return {}
    entries = {}
    for index, element in enumerate(doc):
        if not check_object(file, index, element, LIST_KEYS, report):
            continue
        stage = int(element["id"])
        if stage in entries:
            report.add(file, index, "id", f"stage {stage} is listed twice")
            continue
        entries[stage] = (index, element)
        if stage not in stages:
            continue
        for key, limit in LIST_LIMITS.items():
            if len(element[key]) > limit:
                report.add(file, index, key, f"{len(element[key])} characters, at most {limit}")
            if not element[key].strip():
                report.add(file, index, key, "empty")
            if EMOJI.search(element[key]):
                report.add(file, index, key, "has an emoji the font cannot draw")
    for stage in stages:
        if stage not in entries:
            report.add(file, None, "id", f"stage {stage} is missing")
    return entries


def check_script(data, stage, entry, report, names, cast=None, illust=None):
    file = f"Stage{stage}.json"
    doc = load_json(data / file, report)
    if doc is None:
        return
    if not isinstance(doc, list):
        report.add(file, None, None, "top level is not an array")
        return
    if not doc:
        report.add(file, None, None, "has no lines")
        return
    lines = []
    for index, element in enumerate(doc):
        if not check_object(file, index, element, LINE_KEYS, report):
            lines.append(None)
            continue
        lines.append(element)
        if element["id"] != index + 1:
            report.add(file, index, "id", f"is {element['id']}, lines are numbered 1..n in order, expected {index + 1}")
        chara = int(element["chara_id"])
        if chara not in (NOTE_ID, COMMENTATOR_ID):
            names.setdefault(chara, {}).setdefault(element["chara_name"], (file, index))
        if chara != NOTE_ID and cast is not None:
            if chara not in cast:
                report.add(file, index, "chara_id", f"{chara} has no entry in tools/content/cast, so no icon is drawn for it")
            elif element["chara_name"] != cast[chara]:
                report.add(file, index, "chara_name", f"'{element['chara_name']}' but the cast names {chara} '{cast[chara]}'")
        if not element["talk"].strip() and not element["image"]:
            report.add(file, index, "talk", "empty text")
        elif not element["image"] and EMOJI.search(element["talk"]):
            report.add(file, index, "talk", f"'{EMOJI.search(element['talk']).group()}' is an emoji the chat font cannot draw")
        if element["image"]:
            image = element["image"]
            if "/" in image or "\\" in image or image.startswith("."):
                report.add(file, index, "image", f"'{image}' must be a plain file name under image/illust/")
            elif illust is not None and image.rsplit(".", 1)[0] not in illust:
                report.add(file, index, "image", f"no description tools/content/illust/{image.rsplit('.', 1)[0]}.json for the art generator")
    if stage == 0 and len(doc) < TUTORIAL_MIN_LINES:
        report.add(file, None, None, f"the tutorial has {len(doc)} lines, at least {TUTORIAL_MIN_LINES}")
    if FIRST_STAGE < stage < ENDING_STAGE and not CASE_LINES[0] <= len(doc) <= CASE_LINES[1]:
        report.add(file, None, None, f"{len(doc)} lines, a case has {CASE_LINES[0]} to {CASE_LINES[1]}")
    if entry is None:
        return
    list_index, element = entry
    answer = element["answer"]
    if answer != int(answer) or not 1 <= answer <= len(doc):
        report.add("StageList.json", list_index, "answer", f"{answer} is not a line id of {file} (1..{len(doc)})")
        return
    line = lines[int(answer) - 1]
    if line is None or stage == ENDING_STAGE:
        return
    if int(line["chara_id"]) == NOTE_ID or line["image"]:
        report.add("StageList.json", list_index, "answer", f"line {answer} of {file} is a note or a picture, it cannot be picked")
    elif int(line["chara_id"]) == BOT_ID:
        report.add("StageList.json", list_index, "answer", f"line {answer} of {file} is the bot's, it is never highlighted")
    elif int(line["chara_id"]) in (PLAYER_ID, PARTNER_ID, COMMENTATOR_ID):
        report.add("StageList.json", list_index, "answer",
                   f"line {answer} of {file} is spoken by {line['chara_id']}, who is never the one who lies")
    # The tutorial shows its first line as a note and lets only the answer be picked, after
    # scrolling to its fourteenth row.
    if stage == 0 and answer != TUTORIAL_ANSWER:
        report.add("StageList.json", list_index, "answer",
                   f"the tutorial's answer is {answer}, it must be line {TUTORIAL_ANSWER}, the row it scrolls to")


def check_art(data, stages, report):
    resources = data.parent
    seen = set()
    for stage in stages:
        file = f"Stage{stage}.json"
        try:
            doc = json.loads((data / file).read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, json.JSONDecodeError):
            continue
        if not isinstance(doc, list):
            continue
        for index, element in enumerate(doc):
            if not isinstance(element, dict):
                continue
            image = element.get("image")
            if isinstance(image, str) and image and "/" not in image and "\\" not in image:
                if not (resources / "image" / "illust" / image).is_file():
                    report.add(file, index, "image", f"missing art: image/illust/{image}")
            chara = element.get("chara_id")
            if has_type(chara, int) and int(chara) != NOTE_ID and int(chara) not in seen:
                seen.add(int(chara))
                if not (resources / "image" / "icon" / f"icon_{int(chara)}.png").is_file():
                    report.add(file, index, "chara_id", f"missing art: image/icon/icon_{int(chara)}.png")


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
    try:
        packaged = {e.get("id"): e for e in json.loads((data / "StageList.json").read_text(encoding="utf-8"))
                    if isinstance(e, dict)}
    except (OSError, UnicodeDecodeError, ValueError, AttributeError, TypeError):
        packaged = None
    if parts and packaged is not None:
        for part in parts:
            try:
                entries = json.loads(part.read_text(encoding="utf-8"))
            except (OSError, UnicodeDecodeError, ValueError):
                report.add(f"stagelist/{part.name}", None, None, "cannot be read")
                continue
            for entry in entries:
                stage = entry.get("id") if isinstance(entry, dict) else None
                if stage in stages and {k: entry.get(k) for k in LIST_KEYS} != packaged.get(stage):
                    report.add("StageList.json", None, "id",
                               f"stage {stage} differs from stagelist/{part.name}: run tools/content/build.py")
    names_file = data / "CharacterNames.json"
    if cast is not None and names_file.exists():
        try:
            names = json.loads(names_file.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, ValueError):
            names = None
        if names != [cast.get(i) for i in range(6)]:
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
                        help="check only this range of stages, e.g. 1-30")
    parser.add_argument("--no-art", action="store_true", help="do not report missing pictures and icons")
    parser.add_argument("--data", type=pathlib.Path, default=ROOT / "Resources" / "data",
                        help="the content directory (default: Resources/data)")
    parser.add_argument("--content", type=pathlib.Path, default=CONTENT,
                        help="the writers' sources with cast/ and illust/ (default: tools/content)")
    args = parser.parse_args(argv)

    report = Report()
    entries = check_stage_list(args.data, args.stages, report)
    names = {}
    cast, illust = load_cast(args.content), load_illust(args.content)
    for stage in args.stages:
        check_script(args.data, stage, entries.get(stage), report, names, cast, illust)
    check_names(names, report)
    check_built(args.data, args.content, args.stages, cast, report)
    if FIRST_STAGE in args.stages:
        check_prologue(args.data, report)
    if not args.no_art:
        check_art(args.data, args.stages, report)
    report.print()
    stages = f"stages {args.stages.start}-{args.stages.stop - 1}"
    if report.problems:
        print(f"{len(report.problems)} problem(s) in {stages}")
        return 1
    print(f"{stages}: no problems")
    return 0


if __name__ == "__main__":
    sys.exit(main())
