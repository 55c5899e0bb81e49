#!/usr/bin/env python3
"""Draws every picture and synthesises every sound of the game into Resources/.

  /usr/bin/python3 tools/art/generate.py            everything
  /usr/bin/python3 tools/art/generate.py images     pictures only (also: sounds, sheet)

Pictures come from code and from the content data (tools/content/cast/*.json for the icons and
profile pieces, tools/content/illust/*.json for the illustrations, Resources/data/Stage*.json for
which of them the stages use). The output is the same, byte for byte, on every run.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from artlib import ads, avatar, canvas, illust, required, screens, ui  # noqa: E402
from artlib import style as S  # noqa: E402
from artlib import app_icon  # noqa: E402

RES = required.RESOURCES


def fixed_pictures(cast):
    """Path (relative to Resources/) -> a function that draws it."""
    b = ui.button
    p = {
        "splash.png": screens.splash,
        "image/top/title.png": lambda: screens.title(cast),
        "image/top/btn_start.png": screens.start_button,
        "image/top/btn_music_on.png": lambda: screens.music_button(True),
        "image/top/btn_music_off.png": lambda: screens.music_button(False),
        "image/top/btn_review.png": lambda: screens.tile_button(130, "star", "レビュー", "gold"),
        "image/top/btn_osusume.png": lambda: screens.tile_button(130, "gift", "おすすめ", "red"),

        "image/header/header.png": ui.header_bar,
        "image/header/btn_back.png": lambda: ui.header_button("back"),
        "image/header/btn_prof.png": lambda: ui.header_button("person"),
        "image/header/btn_hint.png": lambda: ui.header_button("bulb"),
        "image/header/btn_skip.png": lambda: ui.header_button("skip"),
        "image/header/btn_hatena.png": lambda: ui.header_button("question"),

        "image/play/bg_blue.png": lambda: screens.chat_bg(S.CHAT_BLUE, S.CHAT_BLUE_DOT),
        "image/play/bg_red.png": lambda: screens.chat_bg(S.CHAT_RED, S.CHAT_RED_DOT),
        "image/play/btn_suirikaishi.png": lambda: b(440, 96, "推理開始", "orange", icon="magnifier"),
        "image/play/btn_kaitou.png": lambda: b(440, 96, "回答する", "red", icon="check"),
        "image/play/display_hukidashi.png": lambda: ui.waiting_button(440, 96, "回答する", "アヤシイ発言をタップして選ぼう",
                                                              icon="check"),
        "image/play/btn_suiri.png": lambda: b(440, 96, "推理する", "orange", icon="magnifier"),
        "image/play/btn_ok.png": lambda: b(300, 90, "OK", "green"),
        "image/play/setsumei_flame.png": screens.setsumei_frame,
        "image/play/hukidashi_white01.png": lambda: ui.bubble(S.BUBBLE_WHITE),
        "image/play/hukidashi_white02.png": lambda: ui.tail(S.BUBBLE_WHITE, "left"),
        "image/play/hukidashi_green01.png": lambda: ui.bubble(S.BUBBLE_GREEN),
        "image/play/hukidashi_green02.png": lambda: ui.tail(S.BUBBLE_GREEN, "right"),
        "image/play/hukidashi_yellow01.png": lambda: ui.bubble(S.BUBBLE_YELLOW),
        "image/play/hukidashi_yellow02.png": lambda: ui.tail(S.BUBBLE_YELLOW, "left"),
        "image/play/stamp_yes.png": lambda: screens.stamp("yes"),
        "image/play/stamp_no.png": lambda: screens.stamp("no"),
        "image/play/stamp_no_rare.png": lambda: screens.stamp("rare"),
        "image/play/tutorial_finger.png": screens.finger,
        "image/play/tutorial_fukidashi.png": screens.tutorial_balloon,
        "image/play/popup/bg.png": screens.popup_bg,
        "image/play/popup/suiri.png": screens.popup_heading,
        "image/play/popup/btn_suiri.png": lambda: b(400, 90, "推理する", "orange", icon="magnifier"),
        "image/play/popup/hukidashi.png": lambda: ui.bubble(S.BUBBLE_GREEN),
        "image/play/popup/hukidashi_01.png": lambda: ui.tail(S.BUBBLE_GREEN, "right"),
        "image/play/footer/bg.png": screens.footer_bg,
        "image/play/footer/btn_stage.png": lambda: b(190, 90, "ステージ一覧", "grey", size=28),
        "image/play/footer/btn_tw.png": lambda: b(200, 90, "シェア", "share", icon="share"),
        "image/play/footer/btn_next.png": lambda: b(190, 90, "次へ", "orange", icon="arrow_right"),

        "image/cutin/base.png": lambda: screens.cutin_base(cast),
        "image/cutin/word.png": screens.cutin_word,

        "image/result/bg.png": screens.result_bg,
        "image/result/watase.png": lambda: screens.watase(cast),
        "image/result/btn_again.png": lambda: b(260, 90, "もう一度", "orange", icon="retry"),
        "image/result/btn_hint.png": lambda: b(260, 90, "ヒント", "gold", icon="bulb"),
        "image/result/btn_see.png": lambda: b(540, 90, "答えを見る", "blue", icon="magnifier"),
        "image/result/btn_list.png": lambda: b(540, 90, "一覧へ", "grey", icon="lst"),
        "image/result/btn_screen.png": screens.tap_screen,
        "image/result/seikai.png": lambda: screens.verdict(True),
        "image/result/huseikai.png": lambda: screens.verdict(False),
        "image/result/btn_close.png": lambda: b(300, 90, "閉じる", "light", icon="cross_disc"),

        "image/giveup/word.png": screens.giveup_word,
        "image/giveup/btn_tw.png": lambda: b(480, 90, "シェアして答えを見る", "share", icon="share"),
        "image/giveup/btn_close.png": lambda: b(300, 90, "閉じる", "navy", icon="cross"),

        "image/hint/word.png": lambda: screens.hint_word(False),
        "image/hint/word2.png": lambda: screens.hint_word(True),
        "image/hint/btn_hint.png": lambda: b(400, 90, "ヒントを見る", "gold", icon="bulb"),

        "image/help/btn_confirmation.png": lambda: screens.help_button(
            "問題を確認する", "いまのステージの問題をもう一度見る", "blue"),
        "image/help/btn_return.png": lambda: screens.help_button(
            "ステージ一覧へ", "このステージをやめて一覧に戻る", "grey"),

        "image/tutorial/base.png": screens.tutorial_base,
        "image/tutorial/check.png": screens.check_mark,
        "image/tutorial/btn_close.png": screens.close_round,

        "image/stage/stage_back.png": screens.stage_back,
        "image/stage/stage_bg1.png": lambda: screens.stage_row(1),
        "image/stage/stage_bg2.png": lambda: screens.stage_row(2),
        "image/stage/lock.png": screens.lock_mark,
        "image/stage/open.png": lambda: screens.state_badge("未解決", "#f0a23a", "question", filled=False),
        "image/stage/clear.png": lambda: screens.state_badge("解決！", "#2fae62", "check"),

        "image/icon/icon_ad.png": avatar.ad_icon,
        "image/profile/detail/base.png": screens.detail_base,
        "image/profile/detail/btn_close.png": lambda: b(200, 80, "閉じる", "navy"),
        "image/profile/detail/btn_tw.png": lambda: b(200, 80, "シェア", "share", icon="share"),
    }
    p.update(ads.pictures(cast))
    for n in range(1, 7):
        p[f"image/stage/file_{n}.png"] = (lambda n=n: screens.file_button(n))
    for i in range(8):
        p[f"image/profile/profile_btn_{i}.png"] = (lambda i=i: screens.profile_button(i, cast.get(i), cast))
    for i in range(6):
        if i in cast:
            p[f"image/profile/detail/word_{i}.png"] = (lambda i=i: screens.detail_words(cast[i]))
        else:
            p[f"image/profile/detail/word_{i}.png"] = (lambda: screens.detail_words({"name": "？？？"}))
    return p


def content_pictures(cast):
    p = {}
    for cid in required.icon_ids():
        p[f"image/icon/icon_{cid}.png"] = (lambda cid=cid: avatar.icon(cast.get(cid), cid))
        p[f"image/profile/detail/bg_{cid}.png"] = (lambda cid=cid: screens.detail_bg(cast.get(cid), cid))
    for name in required.illust_names():
        p[f"image/illust/{name}"] = (lambda name=name: illust.draw_named(name, cast))
    p["image/stage/prologue.png"] = lambda: illust.draw_named("prologue.png", cast, full=True)
    p["image/stage/shinjitsu.png"] = lambda: illust.draw_named("shinjitsu.png", cast, full=True)
    p["image/illust/ill_060.png"] = lambda: illust.draw_named("ill_060.png", cast, full=True)
    return p


def all_pictures():
    cast = required.cast()
    p = fixed_pictures(cast)
    p.update(content_pictures(cast))
    p.update(app_icon.pictures())
    return p


def make_images(only=None):
    pics = all_pictures()
    for rel in sorted(pics):
        if only and only not in rel:
            continue
        canvas.save(pics[rel](), str(RES / rel))
    if not only:
        # drop pictures that nothing names any more (an illustration a stage stopped using)
        keep = {str(RES / rel) for rel in pics}
        for path in sorted((RES / "image").rglob("*.png")):
            if str(path) not in keep:
                path.unlink()
                print(f"removed: {path.relative_to(RES)}")
    print(f"pictures: {len(pics)} written under Resources/")
    fallbacks = illust.FALLBACKS
    if fallbacks:
        print("illustrations drawn without data (generic fallback): " + ", ".join(sorted(set(fallbacks))))
    if illust.CLIPPED:
        print("texts that did not fit on their illustration: " + " / ".join(illust.CLIPPED))
    return sorted(pics)


def main(argv):
    what = argv[1] if len(argv) > 1 else "all"
    if what in ("all", "images"):
        make_images(argv[2] if len(argv) > 2 else None)
    if what in ("all", "sounds"):
        from artlib import audio
        audio.make_all(RES / "sound")
    if what in ("all", "sheet", "images"):
        from artlib import contact
        contact.make(RES, sorted(all_pictures()))


if __name__ == "__main__":
    main(sys.argv)
