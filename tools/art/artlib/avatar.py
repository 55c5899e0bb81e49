"""Chat avatars drawn from a character's look: backdrop, shoulders and shirt, face, hair, accessory."""
import zlib

from .canvas import Canvas, darken, lighten, mix, rgba, safe_color
from . import glyphs
from . import style as S

SIZE = 130


def _pick(seq, key, salt=""):
    """A stable choice from seq for key (crc32, so it does not change between runs)."""
    return seq[zlib.crc32(f"{salt}{key}".encode()) % len(seq)]


def look_of(person, cid):
    """The look of a cast entry with every field filled in; unknown values fall back to a stable pick."""
    person = person if isinstance(person, dict) else {}
    look = person.get("look")
    look = dict(look) if isinstance(look, dict) else {}
    if look.get("special") in ("bot", "commentator"):
        return look
    hair = look.get("hair")
    hair = hair if isinstance(hair, str) and hair in HAIR_STYLES else _pick(S.HAIRS, cid, "hair")
    acc = look.get("accessory")
    acc = acc if isinstance(acc, str) and acc in ACCESSORIES else "none"
    gender = person.get("gender", "m")
    age = str(person.get("age", "young"))
    return {
        "hair": hair,
        "hair_color": safe_color(look.get("hair_color"), _pick(S.HAIR_COLORS, cid, "hc")),
        "skin": safe_color(look.get("skin"), _pick(S.SKINS, cid, "skin")),
        "accessory": acc,
        "shirt": safe_color(look.get("shirt"), _pick(S.SHIRTS, cid, "shirt")),
        "bg": safe_color(look.get("bg"), _pick(S.DISC_COLORS, cid, "bg")),
        "gender": "f" if str(gender).lower().startswith("f") else "m",
        "age": age,
        "eyes": look.get("eyes") if str(look.get("eyes")) in ("round", "narrow", "soft")
        else _pick(["round", "narrow", "soft"], cid, "eyes"),
        "mouth": look.get("mouth") if str(look.get("mouth")) in ("smile", "open", "flat", "grin")
        else _pick(["smile", "open", "smile", "grin", "flat"], cid, "mouth"),
        # small differences so that two people with the same look data are still told apart
        "cut": _pick([0, 1, 2, 3], cid, "cut"),
        "face": _pick(["oval", "round", "long", "square"], cid, "face"),
        "brows": _pick([2.4, 3.0, 3.8], cid, "brows"),
    }


# --- drawing ---------------------------------------------------------------------------------

def _backdrop(c, bg):
    c.rrect((0, 0, SIZE, SIZE), 30, fill=bg)
    c.circle(SIZE * 0.82, SIZE * 0.2, 26, fill=lighten(bg, 0.35))
    c.circle(SIZE * 0.12, SIZE * 0.9, 20, fill=darken(bg, 0.05))


def _shoulders(c, look):
    shirt = look["shirt"]
    skin = look["skin"]
    cx = SIZE / 2
    c.ellipse((cx - 52, 100, cx + 52, 176), fill=shirt)
    c.rect((cx - 11, 84, cx + 11, 104), fill=darken(skin, 0.08))
    # collar
    if look["accessory"] == "tie":
        c.polygon([(cx - 16, 100), (cx, 110), (cx + 16, 100), (cx + 10, 98), (cx, 104), (cx - 10, 98)],
                  fill="#ffffff")
        c.polygon([(cx - 5, 106), (cx + 5, 106), (cx + 8, 130), (cx, 136), (cx - 8, 130)], fill="#c0392b")
    else:
        c.polygon([(cx - 15, 100), (cx, 114), (cx + 15, 100)], fill=darken(skin, 0.08))
        c.line([(cx - 17, 99), (cx, 115), (cx + 17, 99)], darken(shirt, 0.25), 3)


def _hair_back(c, look):
    hc, style = look["hair_color"], look["hair"]
    cx = SIZE / 2
    if style == "long":
        c.rrect((cx - 40, 30, cx + 40, 112), 30, fill=hc)
    elif style == "bob":
        c.rrect((cx - 41, 28, cx + 41, 92), 28, fill=hc)
    elif style == "ponytail":
        c.ellipse((cx + 22, 22, cx + 54, 84), fill=hc)
        c.circle(cx + 30, 34, 7, fill="#e85a8a")
    elif style == "curly":
        for x, y in ((-36, 52), (36, 52), (-38, 72), (38, 72), (-32, 88), (32, 88)):
            c.circle(cx + x, y, 12, fill=hc)


def _face(c, look, cid):
    skin = look["skin"]
    cx, cy = SIZE / 2, 62
    c.ellipse((cx - 38, cy - 23, cx - 26, cy + 3), fill=darken(skin, 0.06))   # ears
    c.ellipse((cx + 26, cy - 23, cx + 38, cy + 3), fill=darken(skin, 0.06))
    if look["accessory"] == "earring":
        c.circle(cx - 32, cy + 7, 4, fill=S.GOLD)
        c.circle(cx + 32, cy + 7, 4, fill=S.GOLD)
    face = look.get("face", "oval")
    if face == "round":
        c.ellipse((cx - 33, cy - 35, cx + 33, cy + 31), fill=skin)
    elif face == "long":
        c.ellipse((cx - 29, cy - 37, cx + 29, cy + 35), fill=skin)
    elif face == "square" and look["gender"] == "m":
        c.rrect((cx - 31, cy - 36, cx + 31, cy + 32), 22, fill=skin)
    else:
        c.ellipse((cx - 31, cy - 36, cx + 31, cy + 32), fill=skin)
    ink = "#2b2230"
    ey = cy - 3
    eyes = look["eyes"]
    if look["accessory"] != "sunglasses":
        for sx in (-13, 13):
            if eyes == "narrow":
                c.arc((cx + sx - 7, ey - 5, cx + sx + 7, ey + 5), 200, 340, ink, 3.2)
            else:
                r = 5.2 if eyes == "round" else 4.4
                c.ellipse((cx + sx - r, ey - r * 1.2, cx + sx + r, ey + r * 1.2), fill=ink)
                c.circle(cx + sx + 1.6, ey - 2.2, 1.7, fill="#ffffff")
            if look["gender"] == "f":
                c.line([(cx + sx + (6 if sx > 0 else -6), ey - 5), (cx + sx + (10 if sx > 0 else -10), ey - 8)],
                       ink, 2.2)
        # brows
        hc = darken(look["hair_color"], 0.1)
        tilt = 2 if look["gender"] == "m" else 0
        bw = look.get("brows", 3)
        c.line([(cx - 20, ey - 12 + tilt), (cx - 7, ey - 14)], hc, bw)
        c.line([(cx + 7, ey - 14), (cx + 20, ey - 12 + tilt)], hc, bw)
    # cheeks
    blush = mix(skin, "#ff7a8a", 0.35)
    c.ellipse((cx - 25, cy + 4, cx - 13, cy + 11), fill=rgba(blush, 150))
    c.ellipse((cx + 13, cy + 4, cx + 25, cy + 11), fill=rgba(blush, 150))
    # nose
    c.line([(cx, cy + 2), (cx - 1.5, cy + 7)], darken(skin, 0.2), 2)
    # mouth
    my = cy + 15
    mouth = look["mouth"]
    if look["accessory"] == "mask":
        c.rrect((cx - 24, cy + 2, cx + 24, cy + 28), 9, fill="#f4f6f8")
        c.line([(cx - 24, cy + 8), (cx - 34, cy - 2)], "#dfe3e8", 2)
        c.line([(cx + 24, cy + 8), (cx + 34, cy - 2)], "#dfe3e8", 2)
        c.line([(cx - 16, cy + 13), (cx + 16, cy + 13)], "#dfe3e8", 1.5)
    elif mouth == "open":
        c.pieslice((cx - 8, my - 6, cx + 8, my + 8), 0, 180, "#b33a4a")
    elif mouth == "flat":
        c.line([(cx - 7, my + 1), (cx + 7, my + 1)], "#8a3a40", 2.6)
    elif mouth == "grin":
        c.arc((cx - 11, my - 9, cx + 11, my + 5), 20, 160, "#8a3a40", 3)
    else:
        c.arc((cx - 8, my - 6, cx + 8, my + 4), 20, 160, "#8a3a40", 3)
    if look["accessory"] == "beard":
        bc = darken(look["hair_color"], 0.05)
        c.polygon([(cx - 27, cy + 6), (cx - 18, cy + 26), (cx, cy + 33), (cx + 18, cy + 26), (cx + 27, cy + 6),
                   (cx + 14, cy + 20), (cx - 14, cy + 20)], fill=bc)
        c.arc((cx - 10, my - 6, cx + 10, my + 4), 20, 160, "#f5e6e0", 2.5)
    if look["age"] in ("old", "senior", "elder"):
        c.line([(cx - 22, cy - 20), (cx - 10, cy - 21)], darken(skin, 0.18), 1.5)
        c.line([(cx + 10, cy - 21), (cx + 22, cy - 20)], darken(skin, 0.18), 1.5)


def _hair_front(c, look):
    hc, style = look["hair_color"], look["hair"]
    hl = lighten(hc, 0.25)
    cx = SIZE / 2
    if style == "bald":
        c.arc((cx - 24, 28, cx + 4, 50), 200, 260, lighten(look["skin"], 0.5), 3)
        c.ellipse((cx - 38, 46, cx - 28, 70), fill=hc)
        c.ellipse((cx + 28, 46, cx + 38, 70), fill=hc)
        return
    if style == "spiky":
        pts = [(cx - 34, 52)]
        for i in range(7):
            x = cx - 34 + i * 11.3
            pts += [(x + 3, 18 + (i % 2) * 6), (x + 11.3, 40)]
        pts += [(cx + 34, 52), (cx + 30, 34), (cx - 30, 34)]
        c.polygon(pts, fill=hc)
        c.rrect((cx - 33, 27, cx + 33, 46), 12, fill=hc)
        c.line([(cx - 20, 36), (cx - 6, 30)], hl, 2.5)
        return
    if style == "curly":
        for i in range(8):
            c.circle(cx - 30 + i * 8.6, 32 + (i % 2) * 4, 11, fill=hc)
        c.circle(cx - 32, 44, 10, fill=hc)
        c.circle(cx + 32, 44, 10, fill=hc)
        return
    if style == "slick":
        c.pieslice((cx - 34, 22, cx + 34, 80), 180, 360, hc)
        c.polygon([(cx - 34, 51), (cx - 30, 40), (cx - 10, 38), (cx - 30, 54)], fill=hc)
        for i in range(3):
            c.arc((cx - 26 + i * 8, 27, cx + 34, 70), 200, 270, hl, 1.8)
        return
    if style == "short":
        _short_hair(c, look, cx, hc, hl)
        return
    # long, bob, ponytail: a cap of hair with a fringe
    c.pieslice((cx - 35, 22, cx + 35, 86), 180, 360, hc)
    if False:
        pass
    else:
        # side-swept fringe
        c.polygon([(cx - 34, 62), (cx - 33, 40), (cx + 20, 34), (cx + 4, 48), (cx - 14, 50), (cx - 24, 56)],
                  fill=hc)
        c.polygon([(cx + 34, 62), (cx + 33, 42), (cx + 16, 36), (cx + 24, 50)], fill=hc)
        if style in ("long", "bob"):
            c.rect((cx - 38, 50, cx - 29, 92 if style == "long" else 80), fill=hc)
            c.rect((cx + 29, 50, cx + 38, 92 if style == "long" else 80), fill=hc)
    c.arc((cx - 22, 27, cx + 18, 60), 210, 280, hl, 2.5)


def _short_hair(c, look, cx, hc, hl):
    """Four short cuts: parted left, parted right, a crop, and curtains parted in the middle."""
    cut = look.get("cut", 0)
    if cut == 2:
        c.pieslice((cx - 34, 24, cx + 34, 76), 180, 360, hc)
        c.rrect((cx - 33, 36, cx + 33, 46), 5, fill=hc)
        for k in range(7):
            x = cx - 27 + k * 9
            c.line([(x, 30), (x + 3, 40)], hl, 1.6)
        c.rect((cx - 35, 44, cx - 29, 60), fill=hc)
        c.rect((cx + 29, 44, cx + 35, 60), fill=hc)
        return
    c.pieslice((cx - 35, 21, cx + 35, 82), 180, 360, hc)
    c.rect((cx - 35, 50, cx - 29, 62), fill=hc)
    c.rect((cx + 29, 50, cx + 35, 62), fill=hc)
    if cut == 3:
        c.polygon([(cx - 2, 30), (cx - 33, 44), (cx - 34, 56), (cx - 20, 44)], fill=hc)
        c.polygon([(cx + 2, 30), (cx + 33, 44), (cx + 34, 56), (cx + 20, 44)], fill=hc)
        c.line([(cx, 26), (cx, 36)], darken(hc, 0.3), 1.6)
        return
    sign = -1 if cut == 0 else 1
    # the parting sits above one eye; the fringe sweeps to the other side
    px = cx + sign * 14
    c.polygon([(px, 28), (cx - sign * 34, 40), (cx - sign * 34, 58), (cx - sign * 18, 46), (px - sign * 4, 42)],
              fill=hc)
    c.polygon([(px, 28), (cx + sign * 34, 44), (cx + sign * 34, 56)], fill=hc)
    c.line([(px, 26), (px - sign * 2, 36)], darken(hc, 0.3), 1.6)
    c.arc((cx - 24, 26, cx + 20, 56), 210, 270, hl, 2.2)


def _accessory(c, look):
    acc = look["accessory"]
    cx, ey = SIZE / 2, 59
    if acc == "glasses":
        for sx in (-13, 13):
            c.rrect((cx + sx - 10, ey - 8, cx + sx + 10, ey + 7), 5, outline="#2b2b33", width=2.6)
        c.line([(cx - 3, ey - 2), (cx + 3, ey - 2)], "#2b2b33", 2.4)
    elif acc == "sunglasses":
        for sx in (-13, 13):
            c.rrect((cx + sx - 11, ey - 8, cx + sx + 11, ey + 7), 6, fill="#1b1d26")
            c.line([(cx + sx - 6, ey - 4), (cx + sx - 1, ey - 6)], (255, 255, 255, 120), 2)
        c.line([(cx - 3, ey - 3), (cx + 3, ey - 3)], "#1b1d26", 3)
    elif acc == "cap":
        col = darken(look["shirt"], 0.1)
        c.pieslice((cx - 36, 16, cx + 36, 78), 180, 360, col)
        c.rrect((cx - 40, 42, cx + 10, 52), 5, fill=darken(col, 0.2))
        c.circle(cx, 17, 4, fill=lighten(col, 0.3))
    elif acc == "hat":
        col = "#3a3140"
        c.rrect((cx - 48, 38, cx + 48, 48), 5, fill=col)
        c.rrect((cx - 30, 10, cx + 30, 42), 10, fill=col)
        c.rect((cx - 30, 32, cx + 30, 38), fill="#c0392b")
    elif acc == "headphones":
        col = "#2d3e5c"
        c.arc((cx - 40, 18, cx + 40, 98), 190, 350, col, 7)
        c.rrect((cx - 44, 48, cx - 30, 76), 6, fill=col)
        c.rrect((cx + 30, 48, cx + 44, 76), 6, fill=col)
        c.rrect((cx - 42, 52, cx - 36, 72), 3, fill="#e85a5a")
        c.rrect((cx + 36, 52, cx + 42, 72), 3, fill="#e85a5a")
    elif acc == "ribbon":
        col = "#e85a8a"
        x, y = cx + 22, 28
        c.polygon([(x, y), (x - 16, y - 11), (x - 16, y + 11)], fill=col)
        c.polygon([(x, y), (x + 16, y - 11), (x + 16, y + 11)], fill=col)
        c.circle(x, y, 5, fill=darken(col, 0.2))


HAIR_STYLES = set(S.HAIRS)
ACCESSORIES = set(S.ACCESSORIES)


def _bot():
    c = Canvas(SIZE, SIZE, ss=4)
    c.rrect((0, 0, SIZE, SIZE), 30, fill="#3fb37a")
    c.circle(SIZE * 0.8, SIZE * 0.18, 24, fill=lighten("#3fb37a", 0.3))
    cx = SIZE / 2
    c.line([(cx, 22), (cx, 36)], "#ffffff", 4)
    c.circle(cx, 20, 6, fill="#ffe45c")
    c.rrect((cx - 40, 36, cx + 40, 96), 20, fill="#ffffff")
    c.rrect((cx - 30, 48, cx + 30, 80), 14, fill="#24304d")
    c.circle(cx - 13, 63, 6, fill="#6ff0b0")
    c.circle(cx + 13, 63, 6, fill="#6ff0b0")
    c.rrect((cx - 46, 56, cx - 40, 76), 3, fill="#ffffff")
    c.rrect((cx + 40, 56, cx + 46, 76), 3, fill="#ffffff")
    c.rrect((cx - 24, 100, cx + 24, 112), 6, fill=(255, 255, 255, 170))
    return c


def _commentator():
    c = Canvas(SIZE, SIZE, ss=4)
    c.rrect((0, 0, SIZE, SIZE), 30, fill=S.INK)
    c.circle(SIZE * 0.8, SIZE * 0.2, 24, fill=lighten(S.INK, 0.15))
    glyphs.magnifier(c, SIZE / 2 + 4, SIZE / 2 - 6, 40, S.GOLD)
    c.circle(SIZE / 2 - 2, SIZE / 2 - 12, 14, fill=(255, 255, 255, 60))
    c.rrect((22, 98, 108, 118), 10, fill=S.GOLD)
    c.text((SIZE / 2, 107.5), "解説", 14, S.INK)
    return c


def _unknown():
    """A silhouette for an id that has no look yet."""
    c = Canvas(SIZE, SIZE, ss=4)
    c.rrect((0, 0, SIZE, SIZE), 30, fill="#c9d1de")
    c.circle(SIZE / 2, 56, 28, fill="#8a94a6")
    c.ellipse((SIZE / 2 - 50, 96, SIZE / 2 + 50, 170), fill="#8a94a6")
    c.text((SIZE / 2, 58), "？", 34, "#ffffff")
    return c


def icon(person, cid):
    """The 130 x 130 chat icon of character cid (person is its cast entry or None)."""
    if person is None:
        return _unknown()
    look = look_of(person, cid)
    special = look.get("special")
    if special == "bot":
        return _bot()
    if special == "commentator":
        return _commentator()
    c = Canvas(SIZE, SIZE, ss=4)
    _backdrop(c, look["bg"])
    _hair_back(c, look)
    _shoulders(c, look)
    _face(c, look, cid)
    _hair_front(c, look)
    _accessory(c, look)
    # keep the figure inside the rounded tile
    c.clip_to(lambda d, cv: d.rounded_rectangle(cv.box((0, 0, SIZE, SIZE)), radius=cv.px(30), fill=255))
    return c


def figure(person, cid, shirt=None):
    """The person of an icon without its tile: head and shoulders on a clear 130 x 150 canvas, the
    shoulders running to the bottom edge (for photos); shirt overrides the cast's shirt colour."""
    look = look_of(person, cid) if person is not None else look_of({}, cid)
    if look.get("special"):
        return icon(person, cid)
    if shirt is not None:
        look = dict(look, shirt=rgba(shirt))
    c = Canvas(SIZE, SIZE + 20, ss=4)
    _hair_back(c, look)
    c.rect((SIZE / 2 - 52, 140, SIZE / 2 + 52, SIZE + 20), fill=look["shirt"])
    _shoulders(c, look)
    _face(c, look, cid)
    _hair_front(c, look)
    _accessory(c, look)
    return c


def ad_icon():
    c = Canvas(SIZE, SIZE, ss=4)
    c.rrect((0, 0, SIZE, SIZE), 30, fill="#f0a23a")
    c.circle(SIZE * 0.8, SIZE * 0.2, 24, fill=lighten("#f0a23a", 0.3))
    c.rrect((24, 34, 106, 96), 16, fill="#ffffff")
    c.polygon([(40, 94), (36, 112), (58, 95)], fill="#ffffff")
    c.text((SIZE / 2, 64), "PR", 34, "#f0a23a")
    return c
