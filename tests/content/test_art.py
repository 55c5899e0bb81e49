"""The art generator's rules that decide whether a picture can be trusted: calendars that show the
right weekdays, lines that keep Latin words whole and Japanese words, prices and names unbroken in
every picture, things the chat relies on drawn as the things, every text a picture's data gives
drawn on it and no label on a photo, clues large enough for the chat's half size, the ids and
pictures the content asks for, the asset check's size rules, byte-identical output and a generic
picture for data it cannot read.

Run: /usr/bin/python3 -m unittest -v tests/content/test_art.py
"""
import json
import os
import pathlib
import re
import sys
import tempfile
import unittest
from contextlib import contextmanager

ART = pathlib.Path(__file__).resolve().parents[2] / "tools" / "art"
sys.path.insert(0, str(ART))

from PIL import Image  # noqa: E402

import check_assets  # noqa: E402
from artlib import avatar, canvas, illust, linebreak  # noqa: E402
from artlib import required as R  # noqa: E402


@contextmanager
def drawn_texts():
    """Records (text, size) of every line written on any canvas while the block runs."""
    seen = []
    original = canvas.Canvas.text

    def record(self, xy, s, size, fill, **kw):
        seen.append((s, size))
        return original(self, xy, s, size, fill, **kw)
    canvas.Canvas.text = record
    try:
        yield seen
    finally:
        canvas.Canvas.text = original


class CalendarTest(unittest.TestCase):
    def test_first_weekday_and_length(self):
        # Sunday = 0; the clue of a calendar often is the weekday of a date
        cases = [
            ({"date": "2026年12月"}, (2, 31)),                       # 1 Dec 2026 is a Tuesday
            ({"year": 2027, "month": "2月"}, (1, 28)),                # 1 Feb 2027 is a Monday
            ({"title": "2024/2 のシフト"}, (4, 29)),                  # leap year, a Thursday
            ({"month": "11月", "start_weekday": 5, "days": 30}, (5, 30)),
            ({"date": "2026年12月", "start_weekday": 0}, (0, 31)),   # the writer's own start wins
            ({}, (0, 31)),
            ({"date": "2026年13月"}, (0, 31)),                       # no such month: no crash
        ]
        for data, want in cases:
            with self.subTest(data=data):
                self.assertEqual(illust.month_layout(data), want)


class WrapTest(unittest.TestCase):
    def test_lines_fit_and_keep_latin_words_whole(self):
        text = "STARLIGHT PARADE LIVE TOUR 2027"
        lines = canvas.wrap(text, 38, 300, "bold")
        self.assertGreater(len(lines), 1)
        self.assertEqual(" ".join(lines), text)
        for ln in lines:
            self.assertLessEqual(canvas.text_size(ln, 38, "bold")[0], 300)

    def test_closing_punctuation_stays_on_its_line(self):
        lines = canvas.wrap("あいうえおかきくけこ。", 20, 200, "regular")
        self.assertEqual(lines, ["あいうえおかきくけこ。"])

    def test_a_word_wider_than_the_line_is_cut(self):
        lines = canvas.wrap("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 30, 120, "bold")
        self.assertEqual("".join(lines), "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        for ln in lines:
            self.assertLessEqual(canvas.text_size(ln, 30, "bold")[0], 120)


class JapaneseWrapTest(unittest.TestCase):
    """Lines in pictures follow the game's breaking rules and end between phrases, not inside words."""

    def assertFits(self, lines, size, max_w, kind):
        for ln in lines:
            self.assertLessEqual(canvas.text_size(ln.rstrip("。、」）！？"), size, kind)[0], max_w, ln)

    def test_words_and_phrases_stay_whole(self):
        # (text, size, width, pieces that must stay on one line); the first three are the cast
        # cards that broke as 面倒見は / いい, 強 / い and 詐 / 欺
        cases = [
            ("29歳 / 渡瀬探偵事務所 所長 / 元刑事。口は悪いが面倒見はいい", 20, 520, ["面倒見はいい", "渡瀬探偵事務所"]),
            ("21歳 / 大学生・探偵事務所のバイト / スマホとネットに強い。ノリは軽いが仕事は早い", 20, 520,
             ["強い。", "スマホ"]),
            ("32歳 / フリージャーナリスト / 物腰の柔らかい情報通。詐欺事件を取材している", 20, 520,
             ["詐欺事件", "フリージャーナリスト"]),
            ("物腰の柔らかい情報通。詐欺事件を取材している", 20, 300, ["詐欺事件"]),
            ("スマホとネットに強い。ノリは軽いが仕事は早い", 20, 300, ["ノリは"]),
            ("キャッシュカードをなくした", 20, 190, ["キャッシュカード"]),
            ("なぜかダメ男ばかり好きになる", 20, 200, ["ダメ男ばかり", "好きになる"]),
            ("元カレはダメ男だった", 20, 130, ["ダメ男"]),
            ("スマホアプリで婚活パーティーに申し込んだ", 20, 280, ["婚活パーティー"]),
            ("昨日は家で一人キッチンに三時間こもった", 20, 280, ["キッチンに三時間こもった"]),
            ("指定日になるまで、お振込みは実行されません", 20, 300, ["実行されません"]),
            ("リストランテ 銀座ルーチェ", 28, 290, ["リストランテ", "銀座ルーチェ"]),
            ("到着：グランレジデンス東雲（建設予定地）", 20, 300, ["（建設予定地）"]),
        ]
        for text, size, max_w, whole in cases:
            with self.subTest(text=text):
                lines = canvas.wrap(text, size, max_w, "regular")
                self.assertGreater(len(lines), 1)
                self.assertFits(lines, size, max_w, "regular")
                self.assertEqual("".join(lines).replace(" ", "").replace("/", ""),
                                 text.replace(" ", "").replace("/", ""))
                for piece in whole:
                    self.assertTrue(any(piece in ln for ln in lines), f"{piece} split in {lines}")

    def test_no_line_starts_or_ends_where_the_rules_forbid(self):
        # every width from narrow to wide, so that each place gets its turn at a line's end
        texts = ["ちょっと待ってよ、チャットのメッセージ「既読」がついてるでしょ？",
                 "キャッシュカードを（たぶん）ショッピングモールでなくしちゃった。",
                 "ユーザーのフォロワーは「ゼロ」。ぜったいにウソっぽい…"]
        no_start = set("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮーヵヶ。、」）！？…")
        for text in texts:
            for max_w in range(60, 400, 13):
                with self.subTest(text=text, width=max_w):
                    lines = canvas.wrap(text, 20, max_w, "regular")
                    self.assertEqual("".join(lines), text)
                    for ln in lines[1:]:
                        self.assertNotIn(ln[0], no_start, lines)
                    for ln in lines[:-1]:
                        self.assertNotIn(ln[-1], "「（", lines)

    def test_the_lines_of_a_block_are_about_as_long(self):
        # filling the first line leaves 上記の金額を確かに借用しま / した。
        lines = canvas.wrap("上記の金額を確かに借用しました。", 20, 280, "regular")
        self.assertEqual(len(lines), 2)
        widths = [canvas.text_size(ln, 20, "regular")[0] for ln in lines]
        self.assertLess(max(widths) - min(widths), 280 * 0.3, lines)

    def test_a_separator_gives_way_to_the_break(self):
        lines = canvas.wrap("29歳 / 渡瀬探偵事務所 所長 / 元刑事。口は悪いが面倒見はいい", 20, 520, "regular")
        self.assertFalse(lines[0].endswith("/"), lines)
        self.assertEqual(lines[-1], "元刑事。口は悪いが面倒見はいい")


class PictureBreakTest(unittest.TestCase):
    """Every text written into a picture breaks by the same rules, whichever drawing path writes it."""

    NOT_STARTERS = linebreak.NOT_STARTERS | linebreak.HANGING | set("…")

    def test_names_and_prices_stay_whole_on_a_receipt(self):
        # the shop's name used to wrap as ドラッグス / トアサクラ, カフェレス / トランミモザ,
        # ショッピ / ングモール, ベーカ / リーカフェ, and a line of small print as お買い上げ2,000 / 円以上…
        cases = [
            ({"shop": "ドラッグストアサクラ", "size": [240, 400]}, "ドラッグストア"),      # two words: between them
            ({"shop": "カフェレストランミモザ", "size": [360, 400]}, "カフェレストランミモザ"),  # one: smaller
            ({"shop": "ショッピングモール", "size": [300, 400]}, "ショッピング"),
            ({"shop": "ベーカリーカフェ", "size": [220, 400]}, "ベーカリー"),
            ({"shop": "喫茶ミモザ", "lines": ["お買い上げ2,000円以上で2時間無料"], "size": [240, 400]}, "2,000円"),
        ]
        for data, whole in cases:
            with self.subTest(whole=whole), drawn_texts() as seen:
                illust.receipt(dict(data, kind="receipt"), {})
                lines = [t for t, _ in seen]
                self.assertTrue(any(whole in ln for ln in lines), f"{whole} split in {lines}")

    def test_every_line_of_every_illustration_keeps_the_rules(self):
        # the content as the writers left it: no line starts with a small kana, ー or a closing mark,
        # none ends on an opening bracket, and every text finds room on its picture
        stems = sorted(p.stem for p in (R.CONTENT / "illust").glob("*.json"))
        self.assertTrue(stems)
        cast = R.cast()
        for stem in stems:
            with self.subTest(stem), drawn_texts() as seen:
                del illust.CLIPPED[:]
                illust.draw_named(stem + ".png", cast, full=stem in illust.STORY_DEFAULTS)
                self.assertEqual(illust.CLIPPED, [])
                for text, _ in seen:
                    if len(text) > 1:
                        self.assertNotIn(text[0], self.NOT_STARTERS, text)
                        self.assertNotIn(text[-1], linebreak.OPENING, text)


class CastCardTest(unittest.TestCase):
    def test_a_long_profile_is_written_whole(self):
        # the list's card kept the first 26 characters, cutting フリージャーナリスト兼ドキュメンタリー… mid-word
        from artlib import screens
        person = {"name": "早瀬", "gender": "m", "profile": "32歳 / フリージャーナリスト兼ドキュメンタリー監督 / 情報通",
                  "words": ["取材のためなら、どこへでも行くよ。ドキュメンタリーのためなら、なおさらだ。次の現場は遠いけどね"]}
        with drawn_texts() as seen:
            screens.profile_button(1, person, {1: person})
        self.assertIn("32歳 / フリージャーナリスト兼ドキュメンタリー監督", [t for t, _ in seen])
        with drawn_texts() as seen:
            screens.detail_words(person)
        said = "".join(t for t, _ in seen if t.startswith("「") or t.endswith("」") or "ドキュメンタリーの" in t)
        self.assertEqual(said, "「" + person["words"][0] + "」")


class FitLinesTest(unittest.TestCase):
    def test_smaller_before_broken_inside_a_word(self):
        # (text, size, width, lines at most, what must stay on one line)
        cases = [
            ("カフェレストランミモザ", 28, 250, 2, "カフェレストランミモザ"),   # one word to MeCab
            ("ドラッグストアサクラ", 28, 230, 2, "ドラッグストア"),             # or broken between its words
            ("¥12,800（税込）", 40, 140, 2, "¥12,800"),                        # the number, then (税込)
            ("飲み放題コース\u00a0×6", 22, 210, 2, "コース\u00a0×6"),
            ("本日のおすすめ", 16, 62, 3, "おすすめ"),
        ]
        for text, size, width, most, whole in cases:
            with self.subTest(text=text):
                sz, lines = canvas.fit_lines(text, size, width, "bold", max_lines=most)
                self.assertEqual("".join(lines).replace(" ", ""), text.replace(" ", ""))
                self.assertLessEqual(len(lines), most)
                self.assertTrue(any(whole in ln for ln in lines), lines)
                for ln in lines:
                    # closing marks may hang past the edge
                    self.assertLessEqual(canvas.text_size(ln.rstrip("）」。"), sz, "bold")[0], width, ln)

    def test_nothing_is_left_out_for_want_of_lines(self):
        text = "東京都中央区銀座六丁目三番八号 リストランテ銀座ルーチェ本店"
        sz, lines = canvas.fit_lines(text, 24, 120, "bold", max_lines=2)
        self.assertLessEqual(len(lines), 2)
        self.assertEqual("".join(lines).replace(" ", ""), text.replace(" ", ""))
        self.assertLess(sz, 24 * 0.75)

    def test_where_numbers_and_names_break(self):
        # (text, a place inside a unit, dearer than a break between phrases; a better place, or None)
        cases = [
            ("お買い上げ2,000円以上で2時間無料", "2,000|円", "以上で|2時間"),
            ("1泊2食付 20,000円／室", "円|／", "付 |20,000"),
            ("グラス ×2", "×|2", "グラス |×"),
            ("MAISON ROSE 銀座店", "MAISON |ROSE", "ROSE |銀座店"),
            ("第61873号", "3|号", None),
            ("ドラッグストアサクラ", "ドラッグス|トア", "ドラッグストア|サクラ"),
        ]
        for text, inside, better in cases:
            with self.subTest(text=text):
                pen = linebreak.penalties(text)

                def at(mark):
                    return pen[text.index(mark.replace("|", "")) + mark.index("|")]
                self.assertGreater(at(inside), linebreak.PHRASE)
                if better:
                    self.assertLess(at(better), at(inside))

    def test_a_wide_space_parts_a_list(self):
        text = "早＝早番 9:00〜17:00　遅＝遅番 15:00〜23:00"
        pen = linebreak.penalties(text)
        self.assertLess(pen[text.index("遅＝")], pen[text.index("9:00")])


class PhotoThingsTest(unittest.TestCase):
    """Things the chat relies on are drawn as the things, their words on them, not as labels."""

    @contextmanager
    def labels(self):
        seen = []
        original = illust._objects

        def record(c, box, data):
            seen.extend(texts for texts in illust.texts(data.get("objects")))
            return original(c, box, data)
        illust._objects = record
        try:
            yield seen
        finally:
            illust._objects = original

    def test_things_carry_their_words(self):
        # (objects of a photo, words that must be written on the thing, at least this large)
        cases = [
            (["花柄のシルクスカーフ", "値札「¥12,800（税込）」", "値札「MAISON ROSE 銀座店」"], ["¥12,800", "銀座店"], 22),
            (["赤いポロシャツの制服", "胸の白い名札「田中」"], ["田中"], 24),
            (["白いスポーツカー", "ナンバー「品川 300 わ 12-34」"], ["わ", "12-34"], 24),
            (["ハイボールのグラス", "猫の形の手作りコースター", "カウンター"], [], 0),
            (["ワイングラス二つ", "片方のグラスのふちに赤い口紅のあと", "ソファの上のピンクのハンドバッグ"], [], 0),
            (["パスポート「SAKURAI YUI」"], ["SAKURAI YUI"], 20),
            (["ケーキの上のプレート「Happy Birthday」"], ["Happy"], 12),
            (["チケットの半券「12/24 港アリーナ」"], ["港アリーナ"], 18),
        ]
        for objs, words, least in cases:
            with self.subTest(objs=objs), self.labels() as labelled, drawn_texts() as seen:
                illust.photo({"kind": "photo", "objects": objs, "characters": [0]}, R.cast())
                self.assertEqual(labelled, [], "drawn as labels")
                for word in words:
                    sizes = [size for text, size in seen if word in text]
                    self.assertTrue(sizes, f"{word} is not on the picture")
                    self.assertGreaterEqual(max(sizes), least, word)

    @contextmanager
    def calls(self, *names):
        """Records (name, motif) of every call of these drawings of illust's while the block runs."""
        seen = []
        saved = {n: getattr(illust, n) for n in names}

        def spy(name):
            def call(*args, **kw):
                seen.append((name, kw.get("motif")))
                return saved[name](*args, **kw)
            return call
        for n in names:
            setattr(illust, n, spy(n))
        try:
            yield seen
        finally:
            for n, fn in saved.items():
                setattr(illust, n, fn)

    def test_a_print_named_after_a_flower_is_a_print(self):
        # 桜柄 is the look of the scarf: a cloth printed with blossoms, in its box or on its tag,
        # never the cherry trees of a place, and 桜色 is a colour; 満開の桜 is the trees
        # (objects, the picture they make, the cloths and trees drawn on it)
        cases = [
            (["ピンクの箱「MAISON ROSE」", "桜柄のシルクスカーフ", "ピンクのリボン"], "_gift_photo",
             [("folded_scarf", "sakura")]),
            (["桜柄のシルクスカーフ", "値札「¥12,800」"], "_tag_photo", [("scarf", "sakura")]),
            (["桜色のワンピース"], None, []),
            (["満開の桜", "ベンチ", "車いす"], "_courtyard_photo", [("cherry_tree", None), ("cherry_tree", None)]),
        ]
        for objs, picture, drawn in cases:
            with self.subTest(objs=objs), self.labels() as labelled, \
                    self.calls("cherry_tree", "scarf", "folded_scarf") as seen:
                self.assertEqual(getattr(illust.photo_things(objs), "__name__", None), picture)
                illust.photo({"kind": "photo", "objects": objs}, R.cast())
                self.assertEqual(seen, drawn)
                if drawn:
                    self.assertEqual(labelled, [], "drawn as labels")

    def test_a_parking_ticket_is_a_ticket_with_big_times(self):
        data = illust.load("ill_052")
        with drawn_texts() as seen:
            illust.receipt(data, {})
        # Whatever times the stage shows (the entry, and the exit when there is one) read large.
        times = [t for item in data["items"] for t in re.findall(r"\d{1,2}:\d{2}", item["name"])]
        self.assertTrue(times, "the ticket shows no time")
        for time in times:
            self.assertGreaterEqual(max(size for text, size in seen if time in text), 28, time)
        self.assertTrue(any(text == "P" for text, _ in seen), "no parking sign")


def flat(text):
    """A text without its spaces (a line break, a full-width space, a no-break space), to compare
    what the data writes with what the picture draws line by line."""
    return re.sub(r"\s", "", illust.s(text))


def quoted_words(text):
    return re.findall(r"「([^」]+)」", illust.s(text))


def described_words(description):
    """Words an English description says are written on the thing: "a banner reading 2011年卒業 3年B組
    同窓会", "the plate reads 品川 300 わ 12-34", "a box marked MAISON ROSE with a ribbon"."""
    out = []
    for m in re.finditer(r"\b(?:reads?|reading|marked)\s+([^,;]+)", illust.s(description)):
        words = []
        for token in m.group(1).split():
            if re.search(r"[a-z]", token):
                break
            words.append(token)
        if words:
            out.append(" ".join(words).rstrip("."))
    return out


def draw_stem(stem, cast):
    """Draws the picture of a data file as the generator does; returns the texts drawn on it."""
    with drawn_texts() as seen:
        illust.draw_named(stem + ".png", cast, full=stem in illust.STORY_DEFAULTS)
    return [t for t, _ in seen if t.strip()]


def stems():
    return sorted(p.stem for p in (R.CONTENT / "illust").glob("*.json"))


class ShownTextsTest(unittest.TestCase):
    """What a picture's data gives to be read is drawn on it, and a photo carries no words but those
    its things carry."""

    # fields whose every text is written on the thing
    FIELDS = ("title", "subtitle", "shop", "store", "app", "date", "time", "place", "from", "to", "seat",
              "price", "tax", "total", "sign", "text", "tap", "lines")
    # (stem, text) -> why the picture writes that text otherwise than the data does
    EXCEPTIONS = {}

    @classmethod
    def wanted(cls, data):
        out = []
        for key in cls.FIELDS:
            out += illust.texts(data.get(key))
        for key in ("items", "events"):
            for it in data.get(key) if isinstance(data.get(key), list) else []:
                if isinstance(it, dict):
                    out += [illust.s(it.get(k)) for k in ("name", "label", "item", "price", "value", "text")]
        for m in data.get("messages") if isinstance(data.get("messages"), list) else []:
            out += [illust.s(m.get("text")), illust.s(m.get("time"))]
        for o in illust.texts(data.get("objects")):
            out += quoted_words(o)
        out += quoted_words(data.get("caption"))
        out += re.findall(r"(?:^|[\s(])'([^']+)'", illust.s(data.get("clue")))
        out += described_words(data.get("description"))
        return [t for t in dict.fromkeys(out) if flat(t)]

    def test_every_text_the_data_gives_is_drawn(self):
        cast = R.cast()
        for stem in stems():
            data = illust.load(stem)
            drawn = "".join(flat(t) for t in draw_stem(stem, cast))
            for text in self.wanted(data):
                if (stem, text) in self.EXCEPTIONS:
                    continue
                with self.subTest(stem=stem, text=text):
                    self.assertIn(flat(text), drawn)

    # photos whose things are named on labels beside them by design
    LABELLED = {"ill_012": "the laid table: each thing's label sits beside it (TablePhotoTest)"}

    def test_a_photo_carries_only_its_things_words(self):
        # a photo shows what the camera saw: the words written on its things, its date stamp and the
        # caption under it, never a label naming a thing ("砂浜", "ナッツの小皿") nor a stray word
        cast = R.cast()
        for stem in stems():
            data = illust.load(stem)
            if illust.s(data.get("kind")) != "photo" or stem in self.LABELLED:
                continue
            own = [w for o in illust.texts(data.get("objects")) for w in quoted_words(o)]
            own += [illust.caption_text(data), illust.s(data.get("title")), illust.when_of(data),
                    illust.s(data.get("sign"))]
            own = [flat(w) for w in own if flat(w)]
            for text in draw_stem(stem, cast):
                with self.subTest(stem=stem, text=text):
                    self.assertTrue(any(flat(text) in w for w in own), "not a word on the photo's things")


class HalfSizeTest(unittest.TestCase):
    """The chat shows pictures at half size: what a clue asks to be readable is written at least 20
    units high (10 pixels in the chat)."""

    @staticmethod
    def parts(data, piece):
        """How the picture writes a piece the clue quotes: as a label and its value when the piece
        runs from one into the other ('車 6分' on a screen's row, '続柄 次男' on a form's line
        患者との続柄　次男), else whole; None when the clue names it in other words than the picture
        writes it."""
        items = data.get("items") if isinstance(data.get("items"), list) else []
        texts = [t for key, v in data.items() if key not in ("clue", "description") for t in illust.texts(v)]
        pairs = [illust._item_pair(it) for it in items] + [tuple(t.split("\u3000", 1)) for t in texts if "\u3000" in t]
        tokens = piece.split()
        for left, right in pairs:
            for i in range(1, len(tokens)):
                head, tail = flat("".join(tokens[:i])), flat("".join(tokens[i:]))
                if flat(left).endswith(head) and flat(right).startswith(tail):
                    return [head, tail]
        texts += [illust.s(x) for it in items if isinstance(it, dict) for x in it.values()]
        return [piece] if any(flat(piece) in flat(t) for t in texts) else None

    def test_clues_read_at_half_size(self):
        cast = R.cast()
        checked = 0
        for path in sorted((R.CONTENT / "illust").glob("ill_*.json")):
            data = json.loads(path.read_text(encoding="utf-8"))
            for piece in illust.clue_pieces(data):
                parts = self.parts(data, piece)
                if parts is None:
                    continue
                with self.subTest(stem=path.stem, piece=piece), drawn_texts() as seen:
                    illust.draw_named(path.stem + ".png", cast)
                    for part in parts:
                        sizes = [size for text, size in seen if flat(part) in flat(text)]
                        self.assertTrue(sizes, f"{part} not drawn")
                        self.assertGreaterEqual(max(sizes), 20, part)
                    checked += 1
        self.assertGreater(checked, 0)


class RequiredTest(unittest.TestCase):
    def test_icons_for_every_speaker_but_the_note(self):
        lines = [{"chara_id": 16}, {"chara_id": 123}, {"chara_id": 2.0}, {"chara_id": "x"}, {}]
        ids = R.icon_ids(lines=lines, cast_ids=[99, 28])
        self.assertEqual(ids, [0, 1, 2, 3, 4, 5, 6, 7, 28, 99, 123])

    def test_pictures_named_by_lines(self):
        lines = [{"image": "ill_001.png"}, {"image": "image/illust/ill_002.png"}, {"image": ""},
                 {"image": "../secret.png"}, {"image": "a/b.png"}, {"image": 5}]
        self.assertEqual(R.illust_names(lines=lines), ["ill_001.png", "ill_002.png", "ill_060.png"])


    def test_house_ad_pictures_are_ours_when_packaged(self):
        doc = ('{"ads": [{"image": "image/ad/a.png"}, {"image": "https://far.example/b.png"},'
               ' {"image": "image/../secret.png"}, {"image": 3}, {}, "x"]}')
        saved = R.DATA
        try:
            with tempfile.TemporaryDirectory() as tmp:
                R.DATA = pathlib.Path(tmp)
                (R.DATA / "house_ads.json").write_text(doc, encoding="utf-8")
                self.assertEqual(R.house_ad_images(), ["image/ad/a.png"])
                self.assertIn("image/ad/a.png", R.required_images())
                (R.DATA / "house_ads.json").write_text("not json", encoding="utf-8")
                self.assertEqual(R.house_ad_images(), [])
        finally:
            R.DATA = saved


class SizeRuleTest(unittest.TestCase):
    def size_problems(self, rel, size):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "x.png")
            Image.new("RGBA", size).save(path)
            return check_assets.size_problems(path, rel)

    def test_layout_sizes(self):
        cases = [
            ("image/header/header.png", (640, 100), False),
            ("image/header/header.png", (640, 96), True),
            ("image/stage/stage_bg2.png", (640, 81), True),
            ("image/play/footer/bg.png", (640, 500), False),   # only the width is fixed
            ("image/stage/file_3.png", (314, 252), False),
            ("image/stage/file_3.png", (320, 250), True),
            ("image/profile/profile_btn_7.png", (600, 101), True),
            ("image/icon/icon_140.png", (130, 130), False),
            ("image/icon/icon_140.png", (70, 70), True),        # would pull the tail off the bubble
            ("image/header/btn_skip.png", (64, 80), False),
            ("image/header/btn_skip.png", (72, 80), True),       # would push the title off its centre
            ("image/play/display_hukidashi.png", (440, 120), True),  # the waiting look moves the reserve
        ]
        for rel, size, bad in cases:
            with self.subTest(rel=rel, size=size):
                self.assertEqual(bool(self.size_problems(rel, size)), bad)


class WhiteTextRuleTest(unittest.TestCase):
    def contrast_problems(self, draw):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "x.png")
            img = Image.new("RGB", (200, 200), "#141b2e")
            draw(img)
            img.save(path)
            return check_assets.contrast_problems(path, "image/stage/prologue.png")

    def test_pale_patches_under_white_text(self):
        def dots(img):  # stars and lit windows, far smaller than a letter
            for x in range(10, 190, 20):
                img.paste((255, 255, 255), (x, 40, x + 2, 42))
                img.paste((255, 228, 154), (x, 120, x + 6, x % 3 + 129))
        cases = [
            ("night sky", lambda img: None, False),
            ("stars and windows", dots, False),
            ("a pale face", lambda img: img.paste((236, 214, 196), (60, 60, 140, 140)), True),
            ("a grey disc a letter wide", lambda img: img.paste((150, 150, 150), (90, 90, 114, 114)), True),
        ]
        for name, draw, bad in cases:
            with self.subTest(name):
                self.assertEqual(bool(self.contrast_problems(draw)), bad)

    def test_only_pictures_under_white_text_are_held_to_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "x.png")
            Image.new("RGB", (50, 50), "#ffffff").save(path)
            self.assertEqual(check_assets.contrast_problems(path, "image/illust/ill_060.png"), [])
            self.assertTrue(check_assets.contrast_problems(path, "image/stage/prologue.png"))


class TablePhotoTest(unittest.TestCase):
    """Stage 12's photo: the things on the table are drawn, and their labels sit beside them."""

    @staticmethod
    def overlap(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

    def test_labels_stay_off_the_things(self):
        data = illust.load("ill_012")
        self.assertIsNotNone(data)
        inner, _, things, chips = illust.table_layout(data, *illust.size_of(data, (480, 360)))
        self.assertEqual(set(things), {"plate", "number", "menu", "napkin", "glass", "table"})
        for kind, chip in chips.items():
            with self.subTest(label=kind):
                self.assertTrue(inner[0] <= chip[0] and chip[2] <= inner[2] and inner[1] <= chip[1]
                                and chip[3] <= inner[3], chip)
                for other, (box, _, _, _) in things.items():
                    # everything lies on the table, so only the table's own label must stay off it
                    if other != "table" or kind == "table":
                        self.assertFalse(self.overlap(chip, box), f"{kind}'s label covers the {other}")
                for other, box in chips.items():
                    if other != kind:
                        self.assertFalse(self.overlap(chip, box), f"{kind}'s label covers {other}'s")

    def test_the_words_are_written_on_the_things(self):
        _, _, things, _ = illust.table_layout(illust.load("ill_012"), 480, 360)
        written = {kind: word for kind, (_, _, _, word) in things.items()}
        names = {kind: name for kind, (_, _, name, _) in things.items()}
        self.assertEqual((written["number"], written["menu"], written["napkin"]),
                         ("12", "本日のおすすめ", "Trattoria Sole"))
        self.assertEqual((names["number"], names["plate"]), ("番号札", "白いお皿のカルボナーラ"))


class OutputTest(unittest.TestCase):
    def save_twice(self, draw):
        with tempfile.TemporaryDirectory() as tmp:
            out = []
            for k in range(2):
                path = os.path.join(tmp, f"{k}.png")
                canvas.save(draw(), path)
                out.append(pathlib.Path(path).read_bytes())
            return out

    def test_same_bytes_every_run(self):
        person = {"gender": "f", "look": {"hair": "bob", "hair_color": "#5a3a22", "accessory": "ribbon"}}
        data = {"kind": "receipt", "title": "喫茶ミモザ", "date": "2026/12/05 14:02",
                "items": [{"name": "ブレンド", "qty": 2, "price": 980}], "total": 980}
        for draw in (lambda: avatar.icon(person, 7), lambda: illust.receipt(data, {})):
            first, second = self.save_twice(draw)
            self.assertEqual(first, second)

    def test_look_alikes_still_differ(self):
        same = {"gender": "m", "look": {"hair": "short", "hair_color": "#222222", "skin": "#f0d0b0",
                                        "accessory": "none", "shirt": "#4f7fd1", "bg": "#dbe7fb"}}
        a = avatar.icon(same, 101).result().tobytes()
        b = avatar.icon(same, 102).result().tobytes()
        self.assertNotEqual(a, b)

    def test_unreadable_data_gives_the_generic_picture(self):
        def trips(data, cast):
            raise TypeError("a field of an unexpected type")
        saved_load, saved_kind = illust.load, illust.KINDS["calendar"]
        try:
            illust.load = lambda stem: {"kind": "calendar"}
            illust.KINDS["calendar"] = trips
            broken = illust.draw_named("ill_999.png", {}).result()
        finally:
            illust.load, illust.KINDS["calendar"] = saved_load, saved_kind
        self.assertEqual(broken.size, illust.fallback("ill_999").result().size)
        self.assertTrue(any("ill_999" in f for f in illust.FALLBACKS))


if __name__ == "__main__":
    unittest.main()
