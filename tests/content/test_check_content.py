#!/usr/bin/env python3
"""The content tool on a small sound fixture, and on copies of it with one fault each.

The game's rules come from `talk_mystery --check-content`, which the tool runs; the writers'
rules are the tool's own. Each fault must be reported with the file and the reason a writer
needs to fix it, the sound fixture must pass, and without the game nothing passes.
The game is $TM_GAME (ctest sets it), else the tool's own search of build/ and build-asan/.
"""
import contextlib
import copy
import importlib.util
import io
import json
import os
import pathlib
import subprocess
import tempfile
import unittest
from unittest import mock

ROOT = pathlib.Path(__file__).resolve().parents[2]
LOADER = importlib.util.spec_from_file_location("check_content", ROOT / "tools" / "content" / "check_content.py")
check_content = importlib.util.module_from_spec(LOADER)
LOADER.loader.exec_module(check_content)

GAME = check_content.find_game(None)[0]

CAST = [{"id": 0, "name": "桜井ユイ"}, {"id": 1, "name": "渡瀬ケイ"}, {"id": 2, "name": "小野美咲"},
        {"id": 28, "name": "トークBot"}, {"id": 99, "name": "解説"}, {"id": 100, "name": "翔太"}]
# Seven paragraphs of 3, 2, 2, 2, 2, 2 and 3 lines, two empty lines between them: 28 lines, 315 characters.
PROLOGUE = "\n\n\n".join("\n".join(("桜井ユイ" if p == 0 and i == 0 else "") + "あいうえおかきくけこ"[p] * (18 - (4 if p == 0 and i == 0 else 0))
                                  for i in range(n)) for p, n in enumerate([3, 2, 2, 2, 2, 2, 3]))


def line(n, chara, talk, image=""):
    name = next(c["name"] for c in CAST if c["id"] == chara) if chara != 16 else ""
    return {"id": n, "chara_name": name, "chara_id": chara, "talk": talk, "image": image}


def fixture():
    """Stages 0-60: a tutorial of fifteen lines answered on line 14, and cases of twelve lines."""
    tutorial = [line(1, 16, "ようこそ")] + [line(n, 2 if n % 2 else 100, f"せりふ{n}") for n in range(2, 16)]
    case = [line(n, 2 if n % 2 else 100, f"せりふ{n}♪") for n in range(1, 13)]
    case[3] = line(4, 100, "写真", "ill_001.png")
    case[4] = line(5, 16, "―― 翌日 ――")
    case[5] = line(6, 28, "翔太さんが参加しました")
    stages = {0: tutorial}
    stages.update({n: copy.deepcopy(case) for n in range(1, 61)})
    listing = [{"id": n, "title": f"事件{n}", "answer": 14 if n == 0 else 10, "question": "どれ？",
                "comment": "ここがおかしい", "hint": "よく読もう"} for n in stages]
    # The writers' parts name each case's culprit, and the last stage is the arc's ending.
    parts = [dict(e, culprit=100) if e["id"] != 60 else dict(e, arc=True) for e in listing]
    return {"list": listing, "parts": parts, "stages": stages, "cast": CAST, "illust": ["ill_001"],
            "prologue": PROLOGUE}


def write(content, base):
    """Lays the content out as the game and the tool find it; returns the data folder."""
    data, tools = base / "data", base / "content"
    for folder in (data, base / "image" / "icon", base / "image" / "illust", tools / "cast", tools / "illust",
                   tools / "stagelist"):
        folder.mkdir(parents=True)
    for person in CAST:
        (base / "image" / "icon" / f"icon_{person['id']}.png").write_bytes(b"")
    for picture in content.get("pictures", [f"{stem}.png" for stem in content["illust"]]):
        (base / "image" / "illust" / picture).write_bytes(b"")
    for stem in content["illust"]:
        (tools / "illust" / f"{stem}.json").write_text('{"kind": "photo"}', encoding="utf-8")
    parts = content.get("parts", content["list"])
    (tools / "stagelist" / "a.json").write_text(json.dumps(parts, ensure_ascii=False), encoding="utf-8")
    if "names" in content:
        (data / "CharacterNames.json").write_text(json.dumps(content["names"], ensure_ascii=False), encoding="utf-8")
    (data / "StageList.json").write_text(json.dumps(content["list"], ensure_ascii=False), encoding="utf-8")
    for n, script in content["stages"].items():
        text = script if isinstance(script, str) else json.dumps(script, ensure_ascii=False)
        (data / f"Stage{n}.json").write_text(text, encoding="utf-8")
    (tools / "cast" / "main.json").write_text(json.dumps(content["cast"], ensure_ascii=False), encoding="utf-8")
    if content["prologue"] is not None:
        (data / "Prologue.txt").write_text(content["prologue"], encoding="utf-8")
    return data


def tool(data, stages="0-60", game=None):
    """The tool's exit status and output."""
    out = io.StringIO()
    args = ["--stages", stages, "--data", str(data), "--content", str(data.parent / "content")]
    with contextlib.redirect_stdout(out):
        code = check_content.main(args + ["--game", game or GAME])
    return code, out.getvalue()


def run(content, stages="0-60"):
    with tempfile.TemporaryDirectory() as tmp:
        return tool(write(content, pathlib.Path(tmp)), stages)


def set_answer(stage, answer):
    def change(c):
        for entries in (c["list"], c["parts"]):
            next(e for e in entries if e["id"] == stage)["answer"] = answer
    return change


def set_line(stage, index, **fields):
    def change(c):
        c["stages"][stage][index].update(fields)
    return change


def both(*changes):
    def change(c):
        for one in changes:
            one(c)
    return change


class CheckContentTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNotNone(GAME, "no talk_mystery to run: build it, or set TM_GAME (ctest does)")

    def test_the_sound_fixture_passes_both_checks(self):
        code, out = run(fixture())
        self.assertEqual(code, 0, out)
        self.assertRegex(out, r"content in .*: no problems\n", "the game's verdict")
        self.assertTrue(out.endswith("stages 0-60: no problems\n"), out)

    def test_the_game_rules_are_the_games_verdict(self):
        def tutorial_of(lines, answer):
            def change(c):
                del c["stages"][0][lines:]
                set_answer(0, answer)(c)
            return change

        def not_json(c):
            c["stages"][2] = '[{"id": 1,'

        cases = [
            ("14-line tutorial answered on line 14", tutorial_of(14, 14), "Stage0.json: element -: -: the tutorial has 14 lines"),
            ("tutorial answered on its last line", both(tutorial_of(15, 15), set_line(0, 14, chara_id=100, chara_name="翔太")),
             "StageList.json: element 0: answer: line 15 is the last"),
            ("broken JSON", not_json, "Stage2.json: element -: -: invalid JSON"),
            ("picture with a path", set_line(2, 3, image="image/illust/ill_001.png"), "Stage2.json: element 3: image:"),
        ]
        for name, change, problem in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                content = fixture()
                change(content)
                data = write(content, pathlib.Path(tmp))
                game = subprocess.run([GAME, "--check-content", str(data)], capture_output=True, text=True, timeout=120)
                self.assertEqual(game.returncode, 1, game.stdout + game.stderr)
                self.assertIn(problem, game.stdout)
                code, out = tool(data)
                self.assertEqual(code, 1, out)
                # Word for word what the game said, and the verdict says whose it is.
                self.assertIn(game.stdout, out)
                self.assertTrue(out.endswith("0 writers' problem(s) in stages 0-60; the game's check failed\n"), out)

    def test_without_the_game_nothing_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            base = pathlib.Path(tmp)
            data = write(fixture(), base)

            code, out = tool(data, game=str(base / "nowhere"))
            self.assertEqual(code, 2, out)
            self.assertIn("nowhere is not a program", out)
            args = ["--data", str(data), "--content", str(base / "content")]
            with mock.patch.dict(os.environ, {"TM_GAME": str(base / "nowhere")}), contextlib.redirect_stdout(io.StringIO()) as said:
                self.assertEqual(check_content.main(args), 2)
            self.assertIn("TM_GAME=", said.getvalue())
            with mock.patch.dict(os.environ, {"TM_GAME": ""}), mock.patch.object(check_content, "BUILD_DIRS", [base]), \
                    contextlib.redirect_stdout(io.StringIO()) as said:
                self.assertEqual(check_content.main(args), 2)
            self.assertIn(f"no talk_mystery in {base}", said.getvalue())

            # A game that refuses, or breaks down, fails the tool on content its own rules pass.
            for status, verdict in [(1, "the game's check failed"), (3, "ended with status 3")]:
                fake = base / f"game{status}"
                fake.write_text(f'#!/bin/sh\necho "called with $*"\nexit {status}\n', encoding="utf-8")
                fake.chmod(0o755)
                code, out = tool(data, game=str(fake))
                self.assertEqual(code, 1, out)
                self.assertIn(f"called with --check-content {data}\n", out)
                self.assertIn(verdict, out)

    def test_each_writers_fault_is_reported_where_it_lies(self):
        def drop_line(c):
            del c["stages"][1][-1]

        def long_title(c):
            c["list"][1]["title"] = "とても長いステージのタイトル"

        def stale_list(c):
            c["parts"][1]["hint"] = "書き直したヒント"

        def stale_names(c):
            c["names"] = ["桜井ユイ", "渡瀬ケイ", "美咲", None, None, None]

        def uncast(c):
            c["cast"] = [p for p in c["cast"] if p["id"] != 100]

        def undescribed(c):
            c["pictures"] = ["ill_001.png", "ill_002.png"]
            set_line(2, 3, image="ill_002.png")(c)

        cases = [
            ("answer on the bot", set_answer(1, 6), "StageList.json", "never highlighted"),
            ("answer on the heroine", set_line(1, 9, chara_id=0, chara_name="桜井ユイ"), "StageList.json",
             "never the one who lies"),
            ("a case too short", drop_line, "Stage1.json", "a case has 12 to 30"),
            ("title too long", long_title, "StageList.json", "at most 10"),
            ("list not rebuilt from the parts", stale_list, "StageList.json", "run tools/content/build.py"),
            ("names not rebuilt from the cast", stale_names, "CharacterNames.json", "run tools/content/build.py"),
            ("speaker without a cast entry", uncast, "Stage1.json", "no entry in tools/content/cast"),
            ("name other than the cast's", set_line(2, 1, chara_name="しょうた"), "Stage2.json",
             "the cast names 100 '翔太'"),
            ("picture with no description", undescribed, "Stage2.json",
             "no description tools/content/illust/ill_002.json"),
            ("empty text line", set_line(2, 2, talk=" "), "Stage2.json", "empty text"),
            ("emoji in a line", set_line(2, 2, talk="ありがと💕"), "Stage2.json", "emoji the chat font cannot draw"),
        ]
        for name, change, file, reason in cases:
            with self.subTest(name):
                content = fixture()
                change(content)
                code, out = run(content)
                self.assertEqual(code, 1, out)
                hits = [l for l in out.splitlines() if l.startswith(file + ":") and reason in l]
                self.assertTrue(hits, f"expected '{reason}' in {file}, got:\n{out}")
                self.assertIn("; the game's check passed", out)

    def test_each_editorial_fault_is_reported(self):
        def part(stage, **fields):
            def change(c):
                entry = next(e for e in c["parts"] if e["id"] == stage)
                entry.update(fields)
                for key in [k for k, v in fields.items() if v is None]:
                    del entry[key]
            return change

        def list_text(stage, key, text):
            def change(c):
                for entries in (c["list"], c["parts"]):
                    next(e for e in entries if e["id"] == stage)[key] = text
            return change

        def hint_quoting_the_answer(c):
            set_line(6, 9, talk="昨日は一人で家にいたよ")(c)
            list_text(6, "hint", "昨日は一人で家にいたのかな？")(c)

        faults = [
            ("a case line that points at the lie", set_line(3, 1, talk="その話、計算が合わないよね"),
             "Stage3.json: element 1: talk:", "points at the contradiction"),
            ("the answer on an innocent's line", set_line(4, 9, chara_id=2, chara_name="小野美咲"),
             "StageList.json: element 4: answer:", "not by the culprit 100"),
            ("a case with no culprit named", part(7, culprit=None), "stagelist/a.json:", "stage 7 names no culprit"),
            ("an arc name in a standalone case", set_line(5, 1, talk="先生の話、聞いた？"),
             "Stage5.json: element 1: talk:", "'先生' belongs to the story arc"),
            ("an arc name in a standalone hint", list_text(8, "hint", "ミナトの言葉を思い出そう"),
             "StageList.json: element 8: hint:", "'ミナト' belongs to the story arc"),
            ("a hint that quotes the answer", hint_quoting_the_answer,
             "StageList.json: element 6: hint:", "quotes the answer line ('日は一人で家に')"),
        ]
        for name, change, where, reason in faults:
            with self.subTest(name):
                content = fixture()
                change(content)
                code, out = run(content)
                self.assertEqual(code, 1, out)
                self.assertTrue([l for l in out.splitlines() if l.startswith(where) and reason in l],
                                f"expected '{reason}' at {where}, got:\n{out}")
                self.assertIn("1 writers' problem(s)", out)

        sound = [
            ("the tutorial may point: it teaches", set_line(0, 4, talk="ここ、計算が合わないよね")),
            ("an arc stage names the arc", both(part(9, arc=True), set_line(9, 1, talk="先生の弟子だ"))),
            ("a katakana name only as a whole word", set_line(9, 1, talk="ソウルで買ったソウルフード")),
            ("a hint that names a place the answer names", both(set_line(6, 9, talk="港スタジアムで見た"),
                                                             list_text(6, "hint", "港スタジアムで何があった？"))),
        ]
        for name, change in sound:
            with self.subTest(name):
                content = fixture()
                change(content)
                code, out = run(content)
                self.assertEqual(code, 0, out)

    def test_a_range_leaves_out_the_writers_rules_outside_it(self):
        content = fixture()
        content["list"][0]["title"] = "長いチュートリアルの題名"
        content["prologue"] = None
        code, out = run(content, "0-2")
        self.assertEqual(code, 1, out)
        code, out = run(content, "1-2")
        self.assertEqual(code, 0, out)

    def test_prologue_shape(self):
        paragraphs = PROLOGUE.split("\n\n\n")
        cases = [
            ("missing", None, "file is missing"),
            ("one empty line between two paragraphs", "\n\n".join(paragraphs[:2]) + "\n\n\n" + "\n\n\n".join(paragraphs[2:]),
             "paragraphs are parted by two"),
            ("a line wider than the screen", PROLOGUE.replace("え" * 18, "え" * 30, 1), "wider than the screen"),
            ("no heroine", PROLOGUE.replace("桜井ユイ", "わたしは"), "does not name the heroine"),
            ("a text line too few", PROLOGUE.rsplit("\n", 1)[0], "28 lines (16 text, 12 empty)"),
            ("a trailing newline", PROLOGUE + "\n", "ends with an empty line"),
        ]
        for name, text, reason in cases:
            with self.subTest(name):
                content = fixture()
                content["prologue"] = text
                code, out = run(content)
                self.assertEqual(code, 1, out)
                self.assertIn(reason, out)
                own = [l for l in out.splitlines() if not l.startswith("content in ")][:-1]
                self.assertTrue(all(l.startswith("Prologue.txt:") for l in own), out)


if __name__ == "__main__":
    unittest.main()
