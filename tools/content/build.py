#!/usr/bin/env python3
"""Assembles the packaged content from the writers' parts.

  tools/content/stagelist/*.json  -> Resources/data/StageList.json (merged, sorted by id)
  tools/content/cast/main.json    -> Resources/data/CharacterNames.json (names of ids 0-5)
  tools/content/tells/*.md        -> tools/content/STAGES.md (the table of tells)

A part's entries may also carry "culprit" (the chara_id of the one who lies) and "arc" (true
for a stage of the story arc): the writers' checks read them, the game does not, so they stay
out of the packaged list.

Run it after editing any part: python3 tools/content/build.py
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "tools" / "content"
DATA = ROOT / "Resources" / "data"
KEYS = ("id", "title", "answer", "question", "comment", "hint")


def write_json(path, value):
    lines = ",\n".join(json.dumps(v, ensure_ascii=False) for v in value)
    path.write_text("[\n" + lines + "\n]\n", encoding="utf-8")


def build_stage_list():
    entries = {}
    for part in sorted((CONTENT / "stagelist").glob("*.json")):
        for entry in json.loads(part.read_text(encoding="utf-8")):
            stage = entry["id"]
            if stage in entries:
                sys.exit(f"{part.name}: stage {stage} is defined twice")
            entries[stage] = {key: entry[key] for key in KEYS}
    if entries:
        write_json(DATA / "StageList.json", [entries[k] for k in sorted(entries)])
    return len(entries)


def build_names():
    main = CONTENT / "cast" / "main.json"
    if not main.exists():
        return 0
    cast = {c["id"]: c for c in json.loads(main.read_text(encoding="utf-8"))}
    names = [cast[i]["name"] for i in range(6) if i in cast]
    if len(names) == 6:
        (DATA / "CharacterNames.json").write_text(
            json.dumps(names, ensure_ascii=False) + "\n", encoding="utf-8")
    return len(names)


def build_tells():
    parts = sorted((CONTENT / "tells").glob("*.md"))
    if not parts:
        return 0
    text = "# Stages at a glance\n\nThe difficulty curve, then per file each stage's title, its tell in one line, the facts the\nplayer must put together and the kind of contradiction.\n\n"
    text += "\n".join(p.read_text(encoding="utf-8").strip() + "\n" for p in parts)
    (CONTENT / "STAGES.md").write_text(text, encoding="utf-8")
    return len(parts)


if __name__ == "__main__":
    DATA.mkdir(parents=True, exist_ok=True)
    print(f"stage list: {build_stage_list()} stages; names: {build_names()}; tells: {build_tells()} parts")
