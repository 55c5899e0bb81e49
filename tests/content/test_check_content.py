#!/usr/bin/env python3
"""The content checker on a small sound fixture, and on copies of it with one fault each.

Each fault must be reported with the file and the reason a writer needs to fix it; the sound
fixture must pass, so that a rule that fires on good content is caught as well.
"""
import contextlib
import copy
import importlib.util
import io
import json
import pathlib
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
LOADER = importlib.util.spec_from_file_location("check_content", ROOT / "tools" / "content" / "check_content.py")
check_content = importlib.util.module_from_spec(LOADER)
LOADER.loader.exec_module(check_content)

CAST = [{"id": 0, "name": "桜井ユイ"}, {"id": 1, "name": "渡瀬ケイ"}, {"id": 2, "name": "小野美咲"},
        {"id": 28, "name": "トークBot"}, {"id": 99, "name": "解説"}, {"id": 100, "name": "翔太"}]
# Seven paragraphs of 3, 2, 2, 2, 2, 2 and 3 lines, two empty lines between them: 28 lines, 315 characters.
PROLOGUE = "\n\n\n".join("\n".join(("桜井ユイ" if p == 0 and i == 0 else "") + "あいうえおかきくけこ"[p] * (18 - (4 if p == 0 and i == 0 else 0))
                                  for i in range(n)) for p, n in enumerate([3, 2, 2, 2, 2, 2, 3]))


def line(n, chara, talk, image=""):
    name = next(c["name"] for c in CAST if c["id"] == chara) if chara != 16 else ""
    return {"id": n, "chara_name": name, "chara_id": chara, "talk": talk, "image": image}


def fixture():
    """Stages 0-2: a tutorial whose answer is line 14, and two cases of twelve lines."""
    tutorial = [line(1, 16, "ようこそ")] + [line(n, 2 if n % 2 else 100, f"せりふ{n}") for n in range(2, 16)]
    case = [line(n, 2 if n % 2 else 100, f"せりふ{n}♪") for n in range(1, 13)]
    case[3] = line(4, 100, "写真", "ill_001.png")
    case[4] = line(5, 16, "―― 翌日 ――")
    case[5] = line(6, 28, "翔太さんが参加しました")
    stages = {0: tutorial, 1: case, 2: copy.deepcopy(case)}
    listing = [{"id": n, "title": f"事件{n}", "answer": 14 if n == 0 else 10, "question": "どれ？",
                "comment": "ここがおかしい", "hint": "よく読もう"} for n in stages]
    return {"list": listing, "stages": stages, "cast": CAST, "illust": ["ill_001"], "prologue": PROLOGUE}


def run(content, stages="0-2"):
    with tempfile.TemporaryDirectory() as tmp:
        base = pathlib.Path(tmp)
        data, tools = base / "data", base / "content"
        for folder in (data, tools / "cast", tools / "illust", tools / "stagelist"):
            folder.mkdir(parents=True)
        parts = content.get("parts", content["list"])
        (tools / "stagelist" / "a.json").write_text(json.dumps(parts, ensure_ascii=False), encoding="utf-8")
        if "names" in content:
            (data / "CharacterNames.json").write_text(json.dumps(content["names"], ensure_ascii=False), encoding="utf-8")
        (data / "StageList.json").write_text(json.dumps(content["list"], ensure_ascii=False), encoding="utf-8")
        for n, script in content["stages"].items():
            text = script if isinstance(script, str) else json.dumps(script, ensure_ascii=False)
            (data / f"Stage{n}.json").write_text(text, encoding="utf-8")
        (tools / "cast" / "main.json").write_text(json.dumps(content["cast"], ensure_ascii=False), encoding="utf-8")
        for stem in content["illust"]:
            (tools / "illust" / f"{stem}.json").write_text('{"kind": "photo"}', encoding="utf-8")
        if content["prologue"] is not None:
            (data / "Prologue.txt").write_text(content["prologue"], encoding="utf-8")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_content.main(["--stages", stages, "--no-art", "--data", str(data), "--content", str(tools)])
        return code, out.getvalue()


def set_answer(stage, answer):
    def change(c):
        next(e for e in c["list"] if e["id"] == stage)["answer"] = answer
    return change


def set_line(stage, index, **fields):
    def change(c):
        c["stages"][stage][index].update(fields)
    return change


class CheckContentTest(unittest.TestCase):
    def test_the_sound_fixture_passes(self):
        code, out = run(fixture())
        self.assertEqual(code, 0, out)
        self.assertIn("no problems", out)

    def test_each_fault_is_reported_where_it_lies(self):
        def drop_line(c):
            del c["stages"][1][-1]

        def renumber(c):
            c["stages"][2][6]["id"] = 9

        def shorten_tutorial(c):
            del c["stages"][0][14:]

        def drop_key(c):
            del c["stages"][2][0]["talk"]

        def long_title(c):
            c["list"][1]["title"] = "とても長いステージのタイトル"

        def not_json(c):
            c["stages"][2] = '[{"id": 1,'

        def drop_stage(c):
            c["list"].pop()

        def stale_list(c):
            c["parts"] = copy.deepcopy(c["list"])
            c["parts"][1]["hint"] = "書き直したヒント"

        def stale_names(c):
            c["names"] = ["桜井ユイ", "渡瀬ケイ", "美咲", None, None, None]

        def uncast(c):
            c["cast"] = [p for p in c["cast"] if p["id"] != 100]

        cases = [
            ("answer on a picture", set_answer(1, 4), "StageList.json", "is a note or a picture"),
            ("answer on a note", set_answer(1, 5), "StageList.json", "is a note or a picture"),
            ("answer on the bot", set_answer(1, 6), "StageList.json", "never highlighted"),
            ("answer on the heroine", set_line(1, 9, chara_id=0, chara_name="桜井ユイ"), "StageList.json",
             "never the one who lies"),
            ("answer past the end", set_answer(2, 13), "StageList.json", "is not a line id of Stage2.json"),
            ("tutorial answer off its row", set_answer(0, 13), "StageList.json", "must be line 14"),
            ("tutorial answer on its removed last line", shorten_tutorial, "Stage0.json", "at least 15"),
            ("ids out of order", renumber, "Stage2.json", "expected 7"),
            ("a case too short", drop_line, "Stage1.json", "a case has 12 to 30"),
            ("missing key", drop_key, "Stage2.json", "missing key"),
            ("wrong type", set_line(2, 0, chara_id="2"), "Stage2.json", "must be a number"),
            ("title too long", long_title, "StageList.json", "at most 10"),
            ("broken JSON", not_json, "Stage2.json", "invalid JSON"),
            ("stage not listed", drop_stage, "StageList.json", "stage 2 is missing"),
            ("list not rebuilt from the parts", stale_list, "StageList.json", "run tools/content/build.py"),
            ("names not rebuilt from the cast", stale_names, "CharacterNames.json", "run tools/content/build.py"),
            ("speaker without a cast entry", uncast, "Stage1.json", "no entry in tools/content/cast"),
            ("name other than the cast's", set_line(2, 1, chara_name="しょうた"), "Stage2.json",
             "the cast names 100 '翔太'"),
            ("picture with a path", set_line(2, 3, image="image/illust/ill_001.png"), "Stage2.json",
             "must be a plain file name"),
            ("picture with no description", set_line(2, 3, image="ill_002.png"), "Stage2.json",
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

    def test_a_range_leaves_out_the_stages_outside_it(self):
        content = fixture()
        set_answer(0, 3)(content)
        content["prologue"] = None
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
        code, out = run(fixture())
        self.assertEqual(code, 0, out)
        for name, text, reason in cases:
            with self.subTest(name):
                content = fixture()
                content["prologue"] = text
                code, out = run(content)
                self.assertEqual(code, 1, out)
                self.assertIn(reason, out)
                self.assertTrue(all(l.startswith("Prologue.txt:") for l in out.splitlines()[:-1]), out)


if __name__ == "__main__":
    unittest.main()
