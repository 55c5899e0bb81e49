"""Which pictures and sounds the game loads, and which of them the content asks for.

Plain Python (no PIL), so the asset check can use it as well as the generator.
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[3]
RESOURCES = ROOT / "Resources"
DATA = RESOURCES / "data"
CONTENT = ROOT / "tools" / "content"

# Character ids that never get an icon of their own: 16 turns a line into a narration note.
NOTE_ID = 16

# Pictures the screens load by a fixed name, relative to Resources/.
FIXED_IMAGES = [
    "splash.png",
    "image/top/title.png", "image/top/btn_start.png", "image/top/btn_music_on.png",
    "image/top/btn_music_off.png", "image/top/btn_review.png", "image/top/btn_osusume.png",
    "image/header/header.png", "image/header/btn_back.png", "image/header/btn_prof.png",
    "image/header/btn_hint.png", "image/header/btn_skip.png", "image/header/btn_hatena.png",
    "image/play/bg_blue.png", "image/play/bg_red.png",
    "image/play/btn_suirikaishi.png", "image/play/btn_kaitou.png", "image/play/display_hukidashi.png",
    "image/play/btn_suiri.png", "image/play/btn_ok.png", "image/play/setsumei_flame.png",
    "image/play/hukidashi_white01.png", "image/play/hukidashi_white02.png",
    "image/play/hukidashi_green01.png", "image/play/hukidashi_green02.png",
    "image/play/hukidashi_yellow01.png", "image/play/hukidashi_yellow02.png",
    "image/play/stamp_yes.png", "image/play/stamp_no.png", "image/play/stamp_no_rare.png",
    "image/play/tutorial_finger.png", "image/play/tutorial_fukidashi.png",
    "image/play/popup/bg.png", "image/play/popup/suiri.png", "image/play/popup/btn_suiri.png",
    "image/play/popup/hukidashi.png", "image/play/popup/hukidashi_01.png",
    "image/play/footer/bg.png", "image/play/footer/btn_stage.png", "image/play/footer/btn_tw.png",
    "image/play/footer/btn_next.png",
    "image/cutin/base.png", "image/cutin/word.png",
    "image/result/bg.png", "image/result/watase.png", "image/result/btn_again.png",
    "image/result/btn_hint.png", "image/result/btn_see.png", "image/result/btn_list.png",
    "image/result/btn_screen.png", "image/result/seikai.png", "image/result/huseikai.png",
    "image/result/btn_close.png",
    "image/giveup/word.png", "image/giveup/btn_tw.png", "image/giveup/btn_close.png",
    "image/hint/word.png", "image/hint/word2.png", "image/hint/btn_hint.png",
    "image/help/btn_confirmation.png", "image/help/btn_return.png",
    "image/tutorial/base.png", "image/tutorial/check.png", "image/tutorial/btn_close.png",
    "image/stage/stage_back.png", "image/stage/stage_bg1.png", "image/stage/stage_bg2.png",
    "image/stage/lock.png", "image/stage/open.png", "image/stage/clear.png",
    "image/stage/prologue.png", "image/stage/shinjitsu.png",
    "image/illust/ill_060.png",
    "image/icon/icon_ad.png",
    "image/profile/detail/base.png", "image/profile/detail/btn_close.png",
    "image/profile/detail/btn_tw.png",
]
FIXED_IMAGES += [f"image/stage/file_{n}.png" for n in range(1, 7)]
FIXED_IMAGES += [f"image/profile/profile_btn_{i}.png" for i in range(8)]
FIXED_IMAGES += [f"image/profile/detail/bg_{i}.png" for i in range(8)]
FIXED_IMAGES += [f"image/profile/detail/word_{i}.png" for i in range(6)]
# The player's icon is loaded by the stamp rows; 0-7 open profile cards from the cast list.
FIXED_IMAGES += [f"image/icon/icon_{i}.png" for i in range(8)]

SOUNDS = ["sound/bgm_main.mp3", "sound/bgm_last.mp3", "sound/se_correct.mp3", "sound/se_incorrect.mp3",
          "sound/se_cutin1.mp3", "sound/se_cutin2.mp3", "sound/se_select_talk.mp3", "sound/se_select.mp3"]

# Design sizes the layouts depend on: (width, height); None leaves that side free.
# Maxima are written as ("<=", w, h).
EXACT_SIZES = {
    "splash.png": (640, 1136),
    "image/play/bg_blue.png": (640, 1136),
    "image/play/bg_red.png": (640, 1136),
    "image/stage/stage_back.png": (640, 1136),
    "image/stage/prologue.png": (640, 1136),
    "image/stage/shinjitsu.png": (640, 1136),
    "image/illust/ill_060.png": (640, 1136),
    "image/result/bg.png": (640, 1136),
    "image/header/header.png": (640, 100),
    "image/stage/stage_bg1.png": (640, 80),
    "image/stage/stage_bg2.png": (640, 80),
    "image/play/footer/bg.png": (640, None),
    "image/play/popup/bg.png": (640, None),
}
# The header's tiles and the bottom button with its waiting look are laid out by their sizes.
EXACT_SIZES.update({f"image/header/btn_{n}.png": (64, 80) for n in ("back", "prof", "hint", "skip", "hatena")})
EXACT_SIZES.update({f"image/play/{n}.png": (440, 96) for n in ("btn_kaitou", "display_hukidashi")})
MAX_SIZES = {f"image/stage/file_{n}.png": (314, 252) for n in range(1, 7)}
MAX_SIZES.update({f"image/profile/profile_btn_{i}.png": (640, 100) for i in range(8)})

# Bands along a picture's sides that must stay fully transparent: (side, depth in design units).
# A depth of 1 only asks that nothing touches that edge, which would mean a drawing was cut off.
CLEAR_BANDS = {
    # the hint and try-again row lies over the card's last 40; the card ends above it
    "image/result/watase.png": [("bottom", 40)],
    # the word grows from its centre as it bounces in: at 1.3 times (0.1 s in) its first 38
    # columns lie left of the screen, so its letters start further in
    "image/cutin/word.png": [("left", 38), ("top", 1), ("right", 1), ("bottom", 1)],
    "image/result/seikai.png": [("left", 1), ("top", 1), ("right", 1), ("bottom", 1)],
    "image/result/huseikai.png": [("left", 1), ("top", 1), ("right", 1), ("bottom", 1)],
}

# Pictures the game scrolls white text over, anywhere on them (the prologue's monologue): under any
# piece of text as large as a letter, white must stand out at least this much (WCAG's contrast ratio).
UNDER_WHITE_TEXT = {"image/stage/prologue.png": 4.5}


def _load(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None


def _stage_files():
    def number(p):
        m = re.fullmatch(r"Stage(\d+)\.json", p.name)
        return int(m.group(1)) if m else -1
    return sorted((p for p in DATA.glob("Stage*.json") if number(p) >= 0), key=number)


def illust_name(image):
    """The file name under image/illust/ of a line's "image" (a plain name, or given with its folder)."""
    image = (image or "").strip()
    prefix = "image/illust/"
    return image[len(prefix):] if image.startswith(prefix) else image


def script_lines():
    """(file name, line) for every line of every packaged stage script."""
    out = []
    for path in _stage_files():
        doc = _load(path)
        if isinstance(doc, list):
            out += [(path.name, line) for line in doc if isinstance(line, dict)]
    return out


def cast():
    """Every cast entry of tools/content/cast/*.json, by id (later files do not replace earlier ids)."""
    people = {}
    for path in sorted((CONTENT / "cast").glob("*.json")):
        doc = _load(path)
        if not isinstance(doc, list):
            continue
        for entry in doc:
            if isinstance(entry, dict) and isinstance(entry.get("id"), int):
                people.setdefault(entry["id"], entry)
    return people


def icon_ids(lines=None, cast_ids=None):
    """Ids that need an icon: the cast files, 0-7 and every speaker of the packaged scripts."""
    lines = [line for _, line in script_lines()] if lines is None else lines
    ids = set(range(8)) | set(cast() if cast_ids is None else cast_ids)
    for line in lines:
        chara = line.get("chara_id")
        if isinstance(chara, (int, float)):
            ids.add(int(chara))
    ids.discard(NOTE_ID)
    return sorted(i for i in ids if i >= 0)


def illust_names(lines=None):
    """File names under image/illust/ that a script line shows, plus the ending."""
    lines = [line for _, line in script_lines()] if lines is None else lines
    names = {"ill_060.png"}
    for line in lines:
        name = illust_name(line.get("image") if isinstance(line.get("image"), str) else "")
        if name and "/" not in name and "\\" not in name and not name.startswith("."):
            names.add(name)
    return sorted(names)


def house_ad_images():
    """The packaged house ads' pictures (a link to a picture elsewhere is not ours to draw)."""
    doc = _load(DATA / "house_ads.json")
    ads = doc.get("ads") if isinstance(doc, dict) else None
    images = [ad.get("image") for ad in ads if isinstance(ad, dict)] if isinstance(ads, list) else []
    return [i for i in images if isinstance(i, str) and i.startswith("image/") and ".." not in i]


def required_images():
    paths = list(FIXED_IMAGES)
    paths += house_ad_images()
    paths += [f"image/icon/icon_{i}.png" for i in icon_ids()]
    # A profile card opens for any speaker whose icon is tapped, and shows his backdrop.
    paths += [f"image/profile/detail/bg_{i}.png" for i in icon_ids()]
    paths += [f"image/illust/{n}" for n in illust_names()]
    seen, out = set(), []
    for p in paths:
        if p not in seen:
            seen.add(p)
            out.append(p)
    return out
