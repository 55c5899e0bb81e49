"""Illustrations drawn from the small data files of tools/content/illust/<stem>.json.

A data file gives a kind (receipt, ticket, chat, note, photo, poster, calendar, screen, or scene for
the full-screen story pictures), a size, the texts that appear on the thing (title, subtitle, date,
time, lines, items, total, price ...), colours, a highlight, and a caption and a clue that tell the
artist what the picture shows and what must stay readable. Texts are drawn as written; the caption
is read for motifs (a tower, a cat bowl, stage lights ...) and for quoted words that appear on them.
"""
import calendar as cal
import json
import math
import re
import zlib

from PIL import Image

from .canvas import Canvas, darken, fit_size, lighten, mix, rgba, safe_color, text_size, wrap
from . import avatar, glyphs, ui
from . import required as R
from . import style as S

FALLBACKS = []

# People in a picture that white text scrolls over are mixed this much with the night's blue.
DIM_TINT = "#0b1024"
DIM_AMOUNT = 0.68

KNOWN = {"kind", "size", "title", "subtitle", "date", "time", "lines", "items", "total", "price", "tax",
         "caption", "clue", "colours", "colors", "highlight", "app", "messages", "events", "place", "shop",
         "store", "from", "to", "seat", "sign", "name", "note", "characters", "chara_ids", "mood", "stem",
         "objects", "weather", "year", "month", "start_weekday", "days", "text", "description", "tap",
         "layout"}


def load(stem):
    path = R.CONTENT / "illust" / f"{stem}.json"
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    return data if isinstance(data, dict) else None


def s(v):
    if v is None:
        return ""
    if isinstance(v, float) and v.is_integer():
        v = int(v)
    if isinstance(v, (list, tuple)):
        return " ".join(s(x) for x in v)
    if isinstance(v, dict):
        return " ".join(s(x) for x in v.values())
    return str(v)


def texts(v):
    if v is None:
        return []
    if isinstance(v, str):
        return [x for x in v.split("\n")]
    if isinstance(v, (list, tuple)):
        out = []
        for x in v:
            out += texts(x) if isinstance(x, str) else [s(x)]
        return out
    return [s(v)]


def japanese(text):
    """True for text meant to be read on the picture (it has kana or kanji), not a note in English."""
    return any("\u3040" <= ch <= "\u30ff" or "\u4e00" <= ch <= "\u9fff" or "\uff00" <= ch <= "\uffef"
               for ch in text or "")


def shown(text):
    """Texts that are drawn: Japanese, or short (a number, a name, a time), never an English description."""
    text = s(text)
    return bool(text) and (japanese(text) or len(text) <= 24 or " " not in text.strip())


def extras(data):
    """Texts of fields that no kind reads, so that nothing the writer put on the picture is lost."""
    out = []
    for k, v in data.items():
        if k in KNOWN or k.startswith("_"):
            continue
        if isinstance(v, (str, int, float)) and shown(v):
            out.append(s(v))
        elif isinstance(v, list) and all(isinstance(x, (str, int, float)) for x in v):
            out += [s(x) for x in v if shown(x)]
    return out


def caption_text(data):
    cap = s(data.get("caption"))
    return cap if japanese(cap) and len(cap) <= 40 else ""


def colours(data):
    c = data.get("colours") if isinstance(data.get("colours"), dict) else {}
    c2 = data.get("colors") if isinstance(data.get("colors"), dict) else {}
    out = dict(c2)
    out.update(c)
    return {k: v for k, v in out.items() if isinstance(v, str)}


def col(data, keys, default):
    cs = colours(data)
    for k in keys:
        if k in cs:
            return safe_color(cs[k], default)
    return rgba(default)


def highlights(data):
    return {x for x in texts(data.get("highlight")) if x}


def is_hl(text, hl):
    return bool(text) and any(h and (h in text or text in h) for h in hl)


def size_of(data, default, lo=(240, 200), hi=(600, 1000)):
    sz = data.get("size")
    if isinstance(sz, (list, tuple)) and len(sz) == 2 and all(isinstance(v, (int, float)) for v in sz):
        w, h = int(sz[0]), int(sz[1])
    else:
        w, h = default
    return max(lo[0], min(hi[0], w)), max(lo[1], min(hi[1], h))


def quoted(caption):
    """Words given in quotes in a caption: they are written on the thing the picture shows."""
    return [m for m in re.findall(r"[「『'\"“]([^」』'\"”]{1,24})[」』'\"”]", caption or "") if m.strip()]


def when_of(data):
    return " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)


def line_block(c, lines, x, y, size, color, max_w, kind="regular", gap=1.4, center=False, limit=None, hl=()):
    for raw in lines:
        for ln in wrap(raw, size, max_w, kind):
            if limit is not None and y > limit:
                return y
            if is_hl(raw, hl):
                tw = min(max_w, text_size(ln, size, kind)[0])
                x0 = x + (max_w - tw) / 2 if center else x
                c.rrect((x0 - 6, y - size * 0.72, x0 + tw + 6, y + size * 0.72), 6, fill=rgba("#ffe45c", 210))
            if center:
                c.text((x + max_w / 2, y), ln, size, color, kind=kind)
            else:
                c.text((x, y), ln, size, color, kind=kind, anchor="lm")
            y += size * gap
    return y


# --- motifs: small drawings picked from the caption -------------------------------------------

def _m_star(c, cx, cy, r, a):
    glyphs.star(c, cx, cy, r, a)


def _m_necklace(c, cx, cy, r, a):
    c.arc((cx - r * 1.2, cy - r * 1.9, cx + r * 1.2, cy + r * 0.1), 20, 160, "#8a94a6", max(2, r * 0.07))
    glyphs.star(c, cx, cy + r * 0.35, r * 0.62, "#6b7383")
    glyphs.star(c, cx, cy + r * 0.35, r * 0.5, "#c9ccd4")
    glyphs.star(c, cx - r * 0.08, cy + r * 0.28, r * 0.22, "#ffffff")


def _m_stage(c, cx, cy, r, a):
    for k in (-1, 0, 1):
        c.polygon([(cx + k * r * 1.1, cy - r * 1.4), (cx + k * r * 1.1 - r * 0.6, cy + r),
                   (cx + k * r * 1.1 + r * 0.6, cy + r)], fill=rgba(lighten(a, 0.4), 90))
    for k in range(4):
        x = cx - r * 1.2 + k * r * 0.8
        c.circle(x, cy + r * 0.35, r * 0.2, fill="#111111")
        c.rrect((x - r * 0.22, cy + r * 0.52, x + r * 0.22, cy + r * 1.2), r * 0.1, fill="#111111")


def _m_cake(c, cx, cy, r, a):
    c.rrect((cx - r, cy - r * 0.2, cx + r, cy + r * 0.8), r * 0.15, fill="#fff3e6")
    c.rect((cx - r, cy + r * 0.2, cx + r, cy + r * 0.35), fill="#f28ca8")
    for k in (-0.5, 0, 0.5):
        c.rect((cx + k * r - r * 0.05, cy - r * 0.6, cx + k * r + r * 0.05, cy - r * 0.2), fill="#f2c14e")
        c.circle(cx + k * r, cy - r * 0.68, r * 0.08, fill="#ff8a3c")
    c.circle(cx, cy - r * 0.05, r * 0.14, fill="#e0524f")


def _m_glass(c, cx, cy, r, a):
    c.polygon([(cx - r * 0.7, cy - r * 0.8), (cx + r * 0.7, cy - r * 0.8), (cx, cy + r * 0.1)], fill=lighten(a, 0.3))
    c.line([(cx, cy + r * 0.1), (cx, cy + r * 0.9)], S.INK, max(2, r * 0.08))
    c.line([(cx - r * 0.4, cy + r * 0.9), (cx + r * 0.4, cy + r * 0.9)], S.INK, max(2, r * 0.08))
    c.circle(cx + r * 0.45, cy - r * 0.85, r * 0.16, fill="#e0524f")


def _m_cross(c, cx, cy, r, a):
    c.rect((cx - r * 0.25, cy - r * 0.8, cx + r * 0.25, cy + r * 0.8), fill=a)
    c.rect((cx - r * 0.8, cy - r * 0.25, cx + r * 0.8, cy + r * 0.25), fill=a)


def _m_train(c, cx, cy, r, a):
    c.rrect((cx - r, cy - r * 0.8, cx + r, cy + r * 0.6), r * 0.3, fill=a)
    c.rect((cx - r * 0.75, cy - r * 0.55, cx + r * 0.75, cy - r * 0.05), fill="#ffffff")
    c.circle(cx - r * 0.55, cy + r * 0.3, r * 0.12, fill="#ffe45c")
    c.circle(cx + r * 0.55, cy + r * 0.3, r * 0.12, fill="#ffe45c")
    c.line([(cx - r * 0.5, cy + r * 0.65), (cx - r * 0.8, cy + r)], S.INK, max(2, r * 0.08))
    c.line([(cx + r * 0.5, cy + r * 0.65), (cx + r * 0.8, cy + r)], S.INK, max(2, r * 0.08))


def _m_qr(c, cx, cy, r, a):
    c.rect((cx - r, cy - r, cx + r, cy + r), fill="#ffffff")
    n = 9
    step = 2 * r / n
    for i in range(n):
        for j in range(n):
            corner = (i < 3 and j < 3) or (i > 5 and j < 3) or (i < 3 and j > 5)
            if corner or zlib.crc32(f"{i},{j}".encode()) % 2:
                c.rect((cx - r + i * step, cy - r + j * step, cx - r + (i + 1) * step, cy - r + (j + 1) * step),
                       fill="#111111")


def _m_pin(c, cx, cy, r, a):
    c.circle(cx, cy - r * 0.3, r * 0.6, fill="#e0524f")
    c.polygon([(cx - r * 0.5, cy), (cx + r * 0.5, cy), (cx, cy + r)], fill="#e0524f")
    c.circle(cx, cy - r * 0.3, r * 0.25, fill="#ffffff")


def _m_cat(c, cx, cy, r, a):
    c.ellipse((cx - r * 0.8, cy - r * 0.1, cx + r * 0.8, cy + r * 0.9), fill="#f2f2f2")
    c.circle(cx, cy - r * 0.35, r * 0.5, fill="#f2f2f2")
    c.polygon([(cx - r * 0.45, cy - r * 0.6), (cx - r * 0.35, cy - r), (cx - r * 0.1, cy - r * 0.75)], fill="#f2f2f2")
    c.polygon([(cx + r * 0.45, cy - r * 0.6), (cx + r * 0.35, cy - r), (cx + r * 0.1, cy - r * 0.75)], fill="#f2f2f2")
    c.circle(cx - r * 0.18, cy - r * 0.38, r * 0.06, fill=S.INK)
    c.circle(cx + r * 0.18, cy - r * 0.38, r * 0.06, fill=S.INK)


def _m_weather(c, cx, cy, r, a, kind="sun"):
    if kind == "rain":
        c.ellipse((cx - r, cy - r * 0.6, cx + r, cy + r * 0.3), fill="#9aa7b8")
        for k in range(4):
            x = cx - r * 0.6 + k * r * 0.4
            c.line([(x, cy + r * 0.45), (x - r * 0.12, cy + r * 0.9)], "#4f86d9", max(2, r * 0.1))
    elif kind == "cloud":
        c.ellipse((cx - r, cy - r * 0.5, cx + r, cy + r * 0.5), fill="#b8c2cf")
    else:
        ui.burst(c, cx, cy, r * 0.7, r, 12, "#f2c14e")
        c.circle(cx, cy, r * 0.65, fill="#f7b733")


def _m_city(c, cx, cy, r, a):
    for k in range(5):
        h = r * (0.8 + (k * 37 % 5) * 0.25)
        x = cx - r * 1.5 + k * r * 0.62
        c.rect((x, cy + r - h, x + r * 0.55, cy + r), fill=darken(a, 0.2))
        for wy in range(int(cy + r - h + 6), int(cy + r - 6), 12):
            c.rect((x + 6, wy, x + 12, wy + 6), fill="#ffe49a")


def _m_heart(c, cx, cy, r, a):
    c.circle(cx - r * 0.35, cy - r * 0.2, r * 0.45, fill="#e85a8a")
    c.circle(cx + r * 0.35, cy - r * 0.2, r * 0.45, fill="#e85a8a")
    c.polygon([(cx - r * 0.78, cy), (cx + r * 0.78, cy), (cx, cy + r * 0.85)], fill="#e85a8a")


def _m_gift(c, cx, cy, r, a):
    glyphs.gift(c, cx, cy, r, a)


def _m_clock(c, cx, cy, r, a):
    c.circle(cx, cy, r, fill="#ffffff", outline=S.INK, width=max(2, r * 0.1))
    c.line([(cx, cy), (cx, cy - r * 0.6)], S.INK, max(2, r * 0.1))
    c.line([(cx, cy), (cx + r * 0.45, cy + r * 0.2)], S.INK, max(2, r * 0.1))


def _m_game(c, cx, cy, r, a):
    c.text((cx, cy), "VICTORY!", r * 0.7, "#ffd166", stroke=3, stroke_fill="#7a4a00")


MOTIFS = [
    (("ネックレス", "ペンダント", "necklace", "pendant"), _m_necklace),
    (("ライト", "ステージ", "バンド", "stage", "band", "concert", "ライブ"), _m_stage),
    (("ケーキ", "cake"), _m_cake),
    (("カクテル", "グラス", "cocktail", "wine", "ワイン", "bar"), _m_glass),
    (("病院", "hospital", "cross"), _m_cross),
    (("地図", "map", "マップ", "location", "位置"), _m_pin),
    (("電車", "駅", "train", "route", "乗換"), _m_train),
    (("QR",), _m_qr),
    (("猫", "ねこ", "cat"), _m_cat),
    (("時計", "clock"), _m_clock),
    (("game", "ゲーム", "victory"), _m_game),
    (("ハート", "heart", "恋"), _m_heart),
    (("プレゼント", "gift", "ギフト"), _m_gift),
    (("city", "街", "夜景", "building", "ビル"), _m_city),
    (("星", "star"), _m_star),
]


def motifs_for(text):
    t = (text or "").lower()
    return [fn for keys, fn in MOTIFS if any(k.lower() in t for k in keys)]


def draw_motif(c, box, data, accent, limit=2):
    x0, y0, x1, y1 = box
    text = " ".join([s(data.get("caption")), s(data.get("title")), s(data.get("app"))])
    fns = motifs_for(text)[:limit] or [_m_star]
    r = min(x1 - x0, y1 - y0) * 0.32 / max(1, len(fns) * 0.8)
    for k, fn in enumerate(fns):
        cx = x0 + (x1 - x0) * (k + 1) / (len(fns) + 1)
        fn(c, cx, (y0 + y1) / 2, r, accent)


# --- kinds -----------------------------------------------------------------------------------

def receipt(data, cast):
    items = data.get("items") if isinstance(data.get("items"), list) else []
    lines = texts(data.get("lines")) + extras(data)
    w, h = size_of(data, (400, 640))
    need = 250 + 44 * len(items) + 30 * len(lines)
    h = max(h, min(1000, need))
    c = Canvas(w, h)
    table = col(data, ("table",), "#00000000") if "table" in colours(data) else None
    paper = col(data, ("paper", "bg", "background"), "#fffdf7")
    ink = col(data, ("ink", "text"), "#2a2a2a")
    if table:
        c.rect((0, 0, w, h), fill=table)
    m = 16
    pts = [(m, 8), (w - m, 8), (w - m, h - 18)]
    x, k = w - m, 0
    while x > m:
        x2 = max(m, x - 14)
        pts += [((x + x2) / 2, h - (6 if k % 2 == 0 else 18)), (x2, h - 18)]
        x, k = x2, k + 1
    c.polygon([(p[0] + 4, p[1] + 4) for p in pts], fill=(0, 0, 0, 60))
    c.polygon(pts, fill=paper)
    hl = highlights(data)
    shop = s(data.get("shop") or data.get("store") or data.get("title") or "領収書")
    y = 54
    for ln in wrap(shop, 28, w - 70, "bold")[:2]:
        c.text((w / 2, y), ln, 28, ink)
        y += 36
    y = line_block(c, texts(data.get("subtitle")), 40, y + 4, 18, ink, w - 80, center=True, hl=hl)
    when = when_of(data)
    if when:
        c.text((w / 2, y + 8), when, 20, ink, kind="mono")
        y += 36
    y = line_block(c, lines, 40, y + 8, 18, ink, w - 80, center=True, hl=hl)
    c.line([(36, y), (w - 36, y)], ink, 2)
    y += 28
    for it in items:
        if isinstance(it, dict):
            name = s(it.get("name") or it.get("item") or it.get("label"))
            price = s(it.get("price") if it.get("price") is not None else it.get("value"))
            qty = s(it.get("qty") or it.get("count"))
        elif isinstance(it, (list, tuple)):
            name, price, qty = s(it[0]), s(it[1]) if len(it) > 1 else "", ""
        else:
            name, price, qty = s(it), "", ""
        if price and price[0].isdigit():
            price = "¥{:,}".format(int(price)) if price.isdigit() else "¥" + price
        if qty and qty != "1":
            name = f"{name} ×{qty}"
        if is_hl(name, hl) or is_hl(price, hl):
            c.rect((30, y - 18, w - 30, y + 18), fill=rgba("#ffe45c", 190))
        nsz = fit_size(name, 20, w * 0.62, "regular", 12)
        c.text((40, y), name, nsz, ink, kind="regular", anchor="lm")
        if price:
            c.text((w - 40, y), price, 20, ink, kind="mono", anchor="rm")
        y += 42
    c.line([(36, y - 8), (w - 36, y - 8)], ink, 1)
    for key in ("tax", "total"):
        v = s(data.get(key))
        if not v:
            continue
        if v[0].isdigit():
            v = ("合計 ¥" if key == "total" else "内税 ¥") + v
        size = fit_size(v, 28 if key == "total" else 20, w - 80)
        if is_hl(v, hl):
            c.rect((30, y - 4, w - 30, y + size + 16), fill=rgba("#ffe45c", 190))
        c.text((w - 40, y + size / 2 + 6), v, size, ink, anchor="rm")
        y += size + 22
    for i in range(28):
        bw = 2 + zlib.crc32(f"{shop}{i}".encode()) % 3
        x = w / 2 - 140 + i * 10
        if x + bw < w - 30 and h - 66 > y:
            c.rect((x, h - 66, x + bw, h - 36), fill=ink)
    return c


def ticket(data, cast):
    w, h = size_of(data, (560, 300), lo=(360, 200))
    c = Canvas(w, h)
    bg = col(data, ("bg", "paper", "background"), "#fff5e1")
    acc = col(data, ("accent", "band", "main"), "#e0524f")
    ink = col(data, ("text", "ink"), "#ffffff" if sum(bg[:3]) < 300 else S.INK)
    hl = highlights(data)
    c.rrect((6, 8, w - 2, h - 2), 20, fill=(0, 0, 0, 60))
    c.rrect((2, 4, w - 6, h - 6), 20, fill=bg)
    c.gradient((2, 4, w - 6, 40), acc, darken(acc, 0.3), r=0, horizontal=True)
    c.rrect((2, 4, w - 6, 44), 20, fill=None)
    c.text((20, 24), "TICKET", 18, "#ffffff", anchor="lm")
    qr = min(110, h - 110)
    if "QR" in s(data.get("caption")) or True:
        _m_qr(c, w - 30 - qr / 2, h / 2 + 18, qr / 2, acc)
    tx, tw = 24, w - qr - 80
    title = s(data.get("title") or data.get("name") or "")
    y = 72
    for ln in wrap(title, 24, tw, "bold")[:2]:
        c.text((tx, y), ln, 24, ink, anchor="lm")
        y += 30
    date = s(data.get("date"))
    if date:
        sz = fit_size(date, 32, tw)
        c.text((tx, y + 14), date, sz, lighten(acc, 0.2) if sum(bg[:3]) < 300 else acc, anchor="lm")
        y += sz + 18
    route = " → ".join(x for x in (s(data.get("from")), s(data.get("to"))) if x)
    rest = ([route] if route else []) + texts(data.get("time")) + texts(data.get("place")) \
        + ([f"座席 {s(data.get('seat'))}"] if data.get("seat") else []) + texts(data.get("lines")) \
        + texts(data.get("price")) + extras(data)
    line_block(c, rest, tx, y + 6, 17, ink, tw, limit=h - 20, hl=hl, gap=1.35)
    for yy in range(54, h - 14, 14):
        c.circle(w - qr - 50, yy, 2.5, fill=rgba(ink, 120))
    return c


def _chat_rows(data):
    rows = []
    src = data.get("messages") if isinstance(data.get("messages"), list) else texts(data.get("lines"))
    for m in src:
        if isinstance(m, dict):
            who = s(m.get("name") or m.get("from") or m.get("chara_name"))
            text = s(m.get("text") or m.get("talk") or m.get("message"))
            right = bool(m.get("me") or m.get("self")) or s(m.get("side")) == "right"
            rows.append((who, text, s(m.get("time")), right, m.get("chara_id")))
            continue
        who, text = "", s(m)
        mm = re.match(r"^([^：:]{1,12})[：:]\s*(.+)$", text)
        if mm:
            who, text = mm.group(1), mm.group(2)
        right = who in ("me", "自分", "私", "わたし")
        rows.append(("" if right else who, text, "", right, None))
    return rows


def chat(data, cast):
    w, h = size_of(data, (440, 720))
    rows = _chat_rows(data)
    c = Canvas(w, h)
    bg = col(data, ("bg", "background"), "#8cb3d9")
    acc = col(data, ("accent", "header", "bar"), S.HEADER_BOTTOM)
    hl = highlights(data)
    c.rrect((0, 0, w, h), 30, fill="#111520")
    c.rrect((10, 10, w - 10, h - 10), 22, fill=bg)
    c.rrect((10, 10, w - 10, 100), 22, fill=acc)
    c.rect((10, 60, w - 10, 100), fill=acc)
    c.text((34, 30), s(data.get("time")) or "", 16, "#ffffff", anchor="lm")
    title = s(data.get("title") or data.get("app") or "トーク")
    c.text((w / 2, 78), title, fit_size(title, 22, w - 90), "#ffffff")
    glyphs.back(c, 34, 78, 10, "#ffffff")
    y = 120
    if data.get("date"):
        d = s(data.get("date"))
        tw = text_size(d, 15)[0] + 24
        c.rrect((w / 2 - tw / 2, y, w / 2 + tw / 2, y + 24), 12, fill=(0, 0, 0, 60))
        c.text((w / 2, y + 12), d, 15, "#ffffff")
        y += 40
    for who, text, t, right, cid in rows:
        lines = wrap(text, 19, w * 0.58, "regular") or [""]
        bw = max(text_size(ln, 19, "regular")[0] for ln in lines) + 26
        bh = 16 + 25 * len(lines)
        if y + bh > h - 24:
            break
        fill = S.BUBBLE_YELLOW if is_hl(text, hl) else (S.BUBBLE_GREEN if right else "#ffffff")
        if right:
            x1 = w - 26
            c.rrect((x1 - bw, y, x1, y + bh), 14, fill=fill)
            for j, ln in enumerate(lines):
                c.text((x1 - bw + 13, y + 20 + 25 * j), ln, 19, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((x1 - bw - 6, y + bh - 8), t, 12, "#ffffff", kind="regular", anchor="rm")
        else:
            person = cast.get(cid) if isinstance(cid, int) else None
            if person is not None:
                c.paste(avatar.icon(person, cid).result().resize((40, 40), Image.LANCZOS), (22, y))
            else:
                c.circle(42, y + 20, 20, fill=avatar._pick(S.DISC_COLORS, who, "chat"))
                c.text((42, y + 20), (who or "?")[:1], 18, S.INK)
            if who:
                c.text((72, y + 7), who, 13, "#ffffff", kind="regular", anchor="lm")
                y += 18
            c.rrect((72, y, 72 + bw, y + bh), 14, fill=fill)
            for j, ln in enumerate(lines):
                c.text((85, y + 20 + 25 * j), ln, 19, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((78 + bw, y + bh - 8), t, 12, "#ffffff", kind="regular", anchor="lm")
        y += bh + 16
    return c


def note(data, cast):
    lines = texts(data.get("lines") or data.get("text")) + extras(data)
    w, h = size_of(data, (440, 480))
    c = Canvas(w, h)
    paper = col(data, ("paper", "bg", "background"), "#fffbe6")
    ink = col(data, ("ink", "text", "accent"), "#2b3a67")
    hl = highlights(data)
    c.rect((14, 14, w - 4, h - 4), fill=(0, 0, 0, 50))
    c.rect((8, 8, w - 10, h - 10), fill=paper)
    for y in range(108, h - 20, 40):
        c.line([(24, y + 16), (w - 28, y + 16)], rgba("#9fc3e8", 170), 2)
    c.line([(60, 8), (60, h - 10)], rgba("#e88b8b", 170), 2)
    c.rect((w / 2 - 60, 0, w / 2 + 60, 26), fill=rgba("#f2e3a0", 210))
    title = s(data.get("title"))
    if title:
        c.text((w / 2, 62), title, fit_size(title, 28, w - 90), ink)
    when = when_of(data)
    if when:
        c.text((w - 34, 94), when, 17, ink, kind="regular", anchor="rm")
    line_block(c, texts(data.get("subtitle")) + lines, 74, 122, 23, ink, w - 104, gap=40 / 23, limit=h - 30,
               hl=hl)
    return c


def _scene(c, box, data, cast, seed, full=False):
    """A painted place for photos and story pictures: indoors or out, by day or night, with motifs."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cap = " ".join([s(data.get("caption")), s(data.get("mood")), s(data.get("title")),
                    s(data.get("description"))]).lower()
    cs = colours(data)
    night = any(k in cap for k in ("night", "夜", "dark", "深夜", "真実", "truth")) or \
        (("sky" in cs) and sum(safe_color(cs["sky"], "#000000")[:3]) < 200)
    dusk = any(k in cap for k in ("dusk", "sunset", "夕", "evening"))
    bar = any(k in cap for k in ("counter", "カウンター", " bar ", "bar まりこ", "café", "cafe", "カフェ"))
    window_view = any(k in cap for k in ("window", "窓から", "夜景", " view"))
    indoor = not window_view and (bar or any(k in cs for k in ("wall", "floor", "sofa")) or any(
        k in cap for k in ("room", "flat", "部屋", "indoor", "店内", "office")))
    if indoor:
        wall = col(data, ("wall", "sky"), "#f4efe6" if not bar else "#f2b880")
        floor = col(data, ("floor", "ground"), "#c9a27a" if not bar else "#6b3f2a")
        if night and not bar:
            wall, floor = darken(wall, 0.45), darken(floor, 0.45)
        c.rect(box, fill=wall)
        fy = y0 + h * 0.68
        if bar:
            # a shelf of bottles, warm lamps and a long counter
            for k in range(7):
                lx = x0 + w * (k + 0.5) / 7
                c.line([(lx, y0), (lx, y0 + h * 0.08)], (60, 40, 30, 200), 2)
                c.circle(lx, y0 + h * 0.09, min(w, h) * 0.022, fill="#ffe49a")
            sy = y0 + h * 0.3
            c.rect((x0, sy, x1, sy + 10), fill=darken(floor, 0.2))
            for k in range(12):
                bx = x0 + 20 + k * (w - 40) / 12
                hue = ["#3fb37a", "#c0392b", "#f2c14e", "#8a63c9", "#4f86d9"][k % 5]
                c.rrect((bx, sy - 60, bx + 22, sy), 6, fill=rgba(hue, 220))
                c.rect((bx + 7, sy - 80, bx + 15, sy - 58), fill=rgba(hue, 220))
            c.rect((x0, y0 + h * 0.62, x1, y0 + h * 0.7), fill=darken(floor, 0.1))
            c.rect((x0, y0 + h * 0.7, x1, y1), fill=floor)
            fy = y1 + 1
        if not bar:
            c.rect((x0, fy, x1, y1), fill=floor)
            c.rect((x0, fy - 6, x1, fy), fill=darken(wall, 0.12))
            # a window on the wall
            c.rrect((x0 + w * 0.08, y0 + h * 0.1, x0 + w * 0.34, y0 + h * 0.42), 6,
                    fill="#1b2340" if night else "#cfe6f7", outline="#d9dde6" if night else "#ffffff", width=6)
            if night:
                c.circle(x0 + w * 0.27, y0 + h * 0.18, min(w, h) * 0.035, fill="#fff4c2")
            _room_objects(c, box, fy, data, cs, cap)
    else:
        if night:
            top, bottom = col(data, ("sky",), "#14213d"), "#2c3e6b"
        elif dusk:
            top, bottom = "#f29e6b", "#7a5aa6"
        else:
            top, bottom = col(data, ("sky",), "#9cc8f2"), "#e6f2fc"
        c.gradient(box, top, bottom)
        if night:
            for i in range(40):
                r = zlib.crc32(f"{seed}star{i}".encode())
                c.circle(x0 + r % max(1, int(w)), y0 + (r >> 8) % max(1, int(h * 0.4)), 1.3 + (r >> 16) % 2,
                         fill=(255, 255, 255, 190))
        else:
            c.circle(x1 - w * 0.18, y0 + h * 0.16, min(w, h) * 0.07, fill=(255, 248, 220, 240))
        if "rain" in cap or "雨" in cap:
            for i in range(70):
                r = zlib.crc32(f"{seed}rain{i}".encode())
                rx, ry = x0 + r % max(1, int(w)), y0 + (r >> 8) % max(1, int(h))
                c.line([(rx, ry), (rx - 5, ry + 20)], (255, 255, 255, 130), 2)
        lights = col(data, ("lights", "light"), "#ffe49a")
        if any(k in cap for k in ("tower", "タワー")):
            tx = x0 + w * 0.82
            c.polygon([(tx, y0 + h * 0.18), (tx - w * 0.035, y1 - h * 0.3), (tx + w * 0.035, y1 - h * 0.3)],
                      fill=mix(top, "#8a94a6", 0.5))
            for k in range(6):
                c.circle(tx, y0 + h * (0.24 + k * 0.07), 2.5, fill=lights)
        x, i = x0, 0
        base = y1 - h * 0.2
        seaside = any(k in cap for k in ("sea", "海", "beach", "砂浜", "水平線", "ocean"))
        if seaside:
            # the sea to the horizon, a beach in front, light on the water
            horizon = y0 + h * 0.5
            water = mix(top, "#1f5f8b", 0.6)
            c.rect((x0, horizon, x1, y1), fill=water)
            for k in range(10):
                yy = horizon + 8 + k * (h * 0.3) / 10
                half = w * (0.05 + k * 0.02)
                c.line([((x0 + x1) / 2 - half, yy), ((x0 + x1) / 2 + half, yy)], (255, 236, 190, 120), 3)
            c.polygon([(x0, y1 - h * 0.12), (x1, y1 - h * 0.2), (x1, y1), (x0, y1)], fill="#e8d3a8")
            x = x1 + 1
        while x < x1:
            r = zlib.crc32(f"{seed}b{i}".encode())
            bw = w * (0.09 + (r % 60) / 600)
            bh = h * (0.16 + ((r >> 8) % 22) / 100)
            bc = mix(bottom, "#1f2a44", 0.6)
            right = min(x + bw - 3, x1)
            c.rect((x, base - bh, right, base), fill=bc)
            wy = base - bh + 10
            while wy < base - 10:
                wx = x + 7
                while wx < right - 12:
                    if (int(wx) * 7 + int(wy) * 3 + r) % 5 < 2:
                        c.rect((wx, wy, wx + 6, wy + 9), fill=rgba(lights, 200 if night else 90))
                    wx += 14
                wy += 20
            x += bw
            i += 1
        if not seaside:
            c.rect((x0, base, x1, y1), fill=mix(bottom, "#1f2a44", 0.35))
    if not indoor and any(k in cap for k in ("neon", "ネオン", "繁華街", "歌舞伎町")):
        neon = ["#ff5fa2", "#5fe3ff", "#ffe45c", "#9b6bff", "#ff8a3c"]
        for k in range(7):
            r = zlib.crc32(f"{seed}neon{k}".encode())
            nx = x0 + (r % 1000) / 1000 * (w - 90)
            ny = y0 + h * (0.45 + ((r >> 10) % 25) / 100)
            colr = neon[k % len(neon)]
            c.rrect((nx - 6, ny - 6, nx + 76, ny + 34), 10, fill=rgba(colr, 60))
            c.rrect((nx, ny, nx + 70, ny + 28), 8, outline=colr, width=3)
    if any(k in cap for k in ("hidden-camera", "hidden camera", "隠し撮り", "surveillance")):
        # a camera's viewfinder: corner marks, a red REC light and a time stamp
        m, L = 28, 60
        for (cx_, cy_, dx, dy) in ((x0 + m, y0 + m, 1, 1), (x1 - m, y0 + m, -1, 1), (x0 + m, y1 - m, 1, -1),
                                   (x1 - m, y1 - m, -1, -1)):
            c.line([(cx_, cy_ + dy * L), (cx_, cy_), (cx_ + dx * L, cy_)], (255, 255, 255, 200), 4, joint=None)
        c.circle(x0 + m + 26, y0 + m + 38, 9, fill="#ff3b3b")
        c.text((x0 + m + 44, y0 + m + 38), "REC", 22, "#ffffff", anchor="lm")
    if window_view:
        # seen through a window: a frame with a cross bar, a faint reflection of a lamp
        c.rect((x0, y0, x1, y1), outline="#3a3140", width=10)
        c.line([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], "#3a3140", 8)
        c.circle(x0 + w * 0.2, y0 + h * 0.25, min(w, h) * 0.06, fill=(255, 240, 200, 50))
    # words written on what the picture shows: the data's lines and the caption's quoted words
    signs = [t for t in texts(data.get("lines")) + quoted(s(data.get("caption"))) if t]
    seen = []
    for t in signs:
        if t not in seen and not any(t in o for o in seen):
            seen.append(t)
    ids = data.get("characters") or data.get("chara_ids") or []
    ids = [i for i in ids if isinstance(i, int)] if isinstance(ids, list) else []
    # the game scrolls white text over the whole picture: people are drawn in the dark of the room
    dim = full and f"image/stage/{seed}.png" in R.UNDER_WHITE_TEXT
    if ids:
        n = len(ids)
        size = min(w * 0.7 / n + 30, h * 0.4, 320) if not full else min(w * 0.84 / n, 300)
        for k, cid in enumerate(ids):
            cx = x0 + w * (k + 1) / (n + 1) if not full else x0 + w * (k + 0.5) / n
            cy = (y1 - h * 0.16 - size / 2) if not full else y0 + h * 0.5 - (size * 0.35 if k % 2 else 0)
            img = avatar.icon(cast.get(cid), cid).result().resize((int(size), int(size)), Image.LANCZOS)
            if dim:
                night_tint = Image.new("RGBA", img.size, rgba(DIM_TINT, 255))
                img = Image.composite(Image.blend(img, night_tint, DIM_AMOUNT), img, img.getchannel("A"))
            ring = Canvas(int(size), int(size), ss=1)
            ring.paste(img, (0, 0))
            ring.clip_to(lambda d, cv: d.ellipse(cv.box((0, 0, cv.w, cv.h)), fill=255))
            c.circle(cx, cy, size / 2 + 6, fill=(58, 72, 110, 200) if dim else (255, 255, 255, 220))
            c.paste(ring.result(), (cx - size / 2, cy - size / 2))
    people = data.get("characters") or data.get("chara_ids") or []
    if any(k in cap for k in ("phone", "スマホ", "携帯")) and full and isinstance(people, list) and people:
        # the glow of a phone held low in front of the portrait
        px, py = x0 + w * 0.66, y0 + h * 0.6
        screen_fill, bubbles = ("#bfe0ff", ("#ffffff", S.BUBBLE_GREEN)) if not dim else \
            ("#3d5378", ("#6d7f9e", "#4f7a44"))
        c.circle(px, py, 70, fill=(180, 220, 255, 18 if dim else 45))
        c.rrect((px - 26, py - 46, px + 26, py + 46), 10, fill="#1f2a44")
        c.rrect((px - 21, py - 38, px + 21, py + 36), 6, fill=screen_fill)
        for k in range(3):
            c.rrect((px - 16 + (k % 2) * 10, py - 30 + k * 20, px + 2 + (k % 2) * 14, py - 18 + k * 20), 4,
                    fill=bubbles[k % 2])
    mood_title = " ".join([s(data.get("mood")), s(data.get("title"))]).lower()
    if any(k in mood_title for k in ("truth", "真実")):
        c.gradient(box, (120, 10, 30, 60), (20, 0, 10, 170))
    return seen


def _room_objects(c, box, fy, data, cs, cap):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    slots = []
    if "sofa" in cs or "sofa" in cap or "ソファ" in cap:
        slots.append("sofa")
    if "tv" in cap or "テレビ" in cap or "tv" in cs:
        slots.append("tv")
    if "table" in cap or "テーブル" in cap:
        slots.append("table")
    if "cat_tower" in cs or "cat tower" in cap or "キャットタワー" in cap:
        slots.append("cat_tower")
    if "bowl" in cs or "bowl" in cap or "お皿" in cap or "皿" in cap:
        slots.append("bowl")
    for k in cs:
        if k not in ("wall", "floor", "sofa", "cat_tower", "bowl", "tv", "table") and k not in slots:
            slots.append(k)
    for i, name in enumerate(slots[:6]):
        cx = x0 + w * (i + 1) / (len(slots[:6]) + 1)
        colr = col(data, (name,), "#9aa7b8")
        if name == "sofa":
            c.rrect((cx - w * 0.16, fy - h * 0.2, cx + w * 0.16, fy + h * 0.06), 14, fill=colr)
            c.rrect((cx - w * 0.13, fy - h * 0.1, cx + w * 0.13, fy + h * 0.02), 10, fill=lighten(colr, 0.15))
        elif name == "tv":
            c.rect((cx - w * 0.1, fy - h * 0.28, cx + w * 0.1, fy - h * 0.1), fill="#222831")
            c.rect((cx - w * 0.08, fy - h * 0.1, cx + w * 0.08, fy), fill="#6b4a2f")
        elif name == "table":
            c.rect((cx - w * 0.1, fy + h * 0.04, cx + w * 0.1, fy + h * 0.08), fill="#8a5a3a")
            c.rect((cx - w * 0.08, fy + h * 0.08, cx - w * 0.07, fy + h * 0.16), fill="#8a5a3a")
            c.rect((cx + w * 0.07, fy + h * 0.08, cx + w * 0.08, fy + h * 0.16), fill="#8a5a3a")
        elif name == "cat_tower":
            c.rect((cx - w * 0.015, fy - h * 0.5, cx + w * 0.015, fy), fill=darken(colr, 0.15))
            for k, yy in enumerate((0.5, 0.32, 0.14)):
                c.rrect((cx - w * 0.08, fy - h * yy - 10, cx + w * 0.08, fy - h * yy + 4), 6, fill=colr)
            c.line([(cx + w * 0.06, fy - h * 0.32), (cx + w * 0.06, fy - h * 0.24)], S.INK, 2)
            c.circle(cx + w * 0.06, fy - h * 0.23, 6, fill="#e85a5a")
            c.rrect((cx - w * 0.1, fy - 8, cx + w * 0.1, fy + 6), 6, fill=colr)
        elif name == "bowl":
            by = fy + h * 0.14
            c.ellipse((cx - w * 0.09, by - h * 0.05, cx + w * 0.09, by + h * 0.05), fill=colr)
            c.ellipse((cx - w * 0.07, by - h * 0.055, cx + w * 0.07, by - h * 0.015), fill=darken(colr, 0.2))
            words = quoted(s(data.get("caption")))
            near = [q for q in words if q and re.search(r"bowl[^.;]*" + re.escape(q), s(data.get("caption")))]
            if near:
                c.text((cx, by + h * 0.01), near[0], max(12, int(h * 0.04)), "#ffffff")
        else:
            c.rrect((cx - w * 0.06, fy - h * 0.12, cx + w * 0.06, fy), 8, fill=colr)


def _objects(c, box, data):
    """The things a photo shows, one chip each; words in 「」 are written large on a plate."""
    x0, y0, x1, y1 = box
    objs = [o for o in texts(data.get("objects")) if o]
    if not objs:
        return
    w, h = x1 - x0, y1 - y0
    n = len(objs)
    gap = 8
    card_h = max(24, min(60, (h - gap * (n + 1)) / max(1, n)))
    y = y0 + max(gap, (h - n * card_h - (n - 1) * gap) / 2)
    hl = highlights(data)
    cx = (x0 + x1) / 2
    for o in objs:
        q = re.search(r"「([^」]+)」", o)
        fill = rgba("#ffe45c", 240) if is_hl(o, hl) else (255, 255, 255, 230)
        if q:
            label = (o[:q.start()] + o[q.end():]).strip()
            word = q.group(1)
            wsz = fit_size(word, int(card_h * 0.6), w * 0.6)
            lsz = max(11, int(card_h * 0.34))
            while True:
                ww = text_size(word, wsz)[0] + 24
                lw = text_size(label, lsz, "regular")[0] + (14 if label else 0)
                total = lw + ww + 16
                if total <= w or (wsz <= 12 and lsz <= 10):
                    break
                wsz, lsz = max(12, wsz - 1), max(10, lsz - 1)
            left = cx - total / 2
            c.rrect((left, y, left + total, y + card_h), card_h / 2, fill=fill)
            if label:
                c.text((left + 10 + lw / 2 - 4, y + card_h / 2), label, lsz, S.INK_SOFT, kind="regular")
            px = left + lw + 6
            c.rrect((px, y + 3, px + ww, y + card_h - 3), 6, fill="#ffffff", outline=S.INK, width=2.5)
            c.text((px + ww / 2, y + card_h / 2), word, wsz, S.INK)
        else:
            sz = fit_size(o, int(min(24, card_h * 0.5)), w - 60)
            tw = text_size(o, sz)[0]
            c.rrect((cx - tw / 2 - 16, y, cx + tw / 2 + 16, y + card_h), card_h / 2, fill=fill)
            c.text((cx, y + card_h / 2), o, sz, S.INK)
        y += card_h + gap


# --- a photo of a laid table, its things named on labels beside them ------------------------------

def _wood(c, box, colr):
    x0, y0, x1, y1 = box
    c.rect(box, fill=colr)
    for k in range(1, 5):
        yy = y0 + (y1 - y0) * k / 5
        c.line([(x0, yy), (x1, yy)], darken(colr, 0.12), 2)
    for k in range(6):
        r = zlib.crc32(f"grain{k}".encode())
        gx, gy = x0 + r % max(1, int(x1 - x0 - 60)), y0 + 8 + (r >> 8) % max(1, int(y1 - y0 - 16))
        c.arc((gx, gy - 4, gx + 60, gy + 4), 200, 340, darken(colr, 0.08), 1.5)
    c.rect((x0, y0, x1, y0 + 5), fill=lighten(colr, 0.25))


def _glass(c, box):
    x0, y0, x1, y1 = box
    c.rrect(box, 6, fill=(235, 246, 255, 150), outline=(150, 180, 205, 255), width=2)
    c.rrect((x0 + 3, y1 - (y1 - y0) * 0.62, x1 - 3, y1 - 3), 4, fill=(120, 185, 235, 150))
    c.line([(x0 + 7, y0 + 8), (x0 + 7, y1 - 10)], (255, 255, 255, 200), 3)
    c.ellipse((x0 - 4, y1 - 4, x1 + 4, y1 + 4), fill=(0, 0, 0, 40))


def _number_stand(c, box, word, sz):
    """A table number on a little stand."""
    x0, y0, x1, y1 = box
    x = (x0 + x1) / 2
    c.ellipse((x - 16, y1 - 5, x + 16, y1 + 5), fill="#6b6f78")
    c.rect((x - 2, y0 + 40, x + 2, y1), fill="#8a8f99")
    c.rrect((x0, y0, x1, y0 + 42), 6, fill="#ffffff", outline=S.INK, width=2.5)
    c.text((x, y0 + 21), word, sz, S.INK)


def _menu_tent(c, box, word):
    """A folded menu card standing on the table, a word written on it."""
    x0, y0, x1, y1 = box
    x = (x0 + x1) / 2
    c.polygon([(x0, y1), (x0 + 10, y0), (x1 - 10, y0), (x1, y1)], fill="#fff4dc", outline="#b98b4e", width=2)
    c.line([(x0 + 10, y0), (x1 - 10, y0)], "#b98b4e", 3)
    lines = wrap(word, 14, x1 - x0 - 18, "bold")[:3]
    for k, ln in enumerate(lines):
        c.text((x, (y0 + y1) / 2 + (k - (len(lines) - 1) / 2) * 19), ln, 14, "#7a3b1e")


def _carbonara(c, box):
    """A white plate, and carbonara on it: a nest of pale pasta, bacon, pepper and a yolk."""
    x0, y0, x1, y1 = box
    cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1 - 6) / 2, (x1 - x0) / 2, (y1 - 6 - y0) / 2
    c.ellipse((cx - rx, cy - ry + 6, cx + rx, cy + ry + 6), fill=(0, 0, 0, 40))
    c.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill="#ffffff", outline="#cfd5de", width=2)
    c.ellipse((cx - rx * 0.72, cy - ry * 0.72, cx + rx * 0.72, cy + ry * 0.72), outline="#e3e7ee", width=2)
    px, py = rx * 0.58, ry * 0.56
    c.ellipse((cx - px, cy - py, cx + px, cy + py), fill="#f1d9a0")
    for k in range(9):
        r = zlib.crc32(f"pasta{k}".encode())
        ox, oy = (r % 60 - 30) / 30 * px * 0.6, ((r >> 8) % 40 - 20) / 20 * py * 0.5
        c.arc((cx + ox - px * 0.45, cy + oy - py * 0.35, cx + ox + px * 0.45, cy + oy + py * 0.35),
              (r >> 16) % 180, (r >> 16) % 180 + 200, "#d9b567", 2.5)
    for k in range(6):
        r = zlib.crc32(f"bacon{k}".encode())
        bx, by = cx + (r % 100 - 50) / 50 * px * 0.7, cy + ((r >> 8) % 60 - 30) / 30 * py * 0.6
        c.rrect((bx - 7, by - 4, bx + 7, by + 4), 2, fill="#c46a4f")
    for k in range(14):
        r = zlib.crc32(f"pepper{k}".encode())
        c.circle(cx + (r % 100 - 50) / 50 * px * 0.8, cy + ((r >> 8) % 60 - 30) / 30 * py * 0.7, 1.6,
                 fill="#3a3a3a")
    c.circle(cx + 4, cy - 2, 12, fill="#f6b21c")
    c.circle(cx, cy - 6, 4, fill=(255, 255, 255, 160))


def _napkin(c, box, word):
    """A folded paper napkin with a name printed on it."""
    x0, y0, x1, y1 = box
    c.polygon([(x0 + 8, y0), (x1, y0 + 6), (x1 - 8, y1), (x0, y1 - 6)], fill="#fbfbfb",
              outline="#d6dbe3", width=2)
    c.line([(x0 + 4, (y0 + y1) / 2 + 6), (x1 - 4, (y0 + y1) / 2 + 10)], "#e3e7ee", 2)
    glyphs.star(c, x0 + 22, y0 + 22, 9, "#e8a33d")
    c.circle(x0 + 22, y0 + 22, 5, fill="#f6c95c")
    parts = word.split(" ", 1) if text_size(word, 17, "serif")[0] > x1 - x0 - 44 else [word]
    for k, part in enumerate(parts):
        c.text((x0 + 40, y0 + 22 + k * 22), part, fit_size(part, 17, x1 - x0 - 48, "serif"), "#8a3b2a",
               kind="serif", anchor="lm")


CHIP_SIZE = 15


def _chip(c, box, text, to):
    """A label beside a thing, joined to the point `to` on it by a thin line."""
    ax = min(max(to[0], box[0] + 12), box[2] - 12)
    ay = box[3] if to[1] > box[3] else box[1]
    c.line([(ax, ay), to], (31, 42, 68, 200), 2)
    c.circle(to[0], to[1], 3.5, fill=S.INK)
    c.rrect(box, 13, fill=(255, 255, 255, 240), outline=(31, 42, 68, 90), width=1.5)
    c.text(((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), text, CHIP_SIZE, S.INK)


TABLE_THINGS = [("plate", ("お皿", "皿", "パスタ", "カルボナーラ")), ("number", ("番号札",)),
                ("menu", ("メニュー立て",)), ("napkin", ("ナプキン",)), ("glass", ("グラス",)),
                ("table", ("テーブル",))]


def table_layout(data, w, h):
    """Where a laid table's things and their labels go (boxes in design units).

    Returns the photo's inner box, the wall's height, things {kind: (box, point a label's line
    ends at, its label, the word written on it)} and the labels {kind: box}; objects of no known
    kind are labels of their own at the bottom left, under the kinds "extra0", "extra1".
    """
    x0, y0, x1, y1 = 18, 18, w - 22, h - 70
    top = y0 + (y1 - y0) * 0.45
    ground = top + 36  # where things at the back stand
    found, rest = {}, []
    for o in texts(data.get("objects")):
        if not o:
            continue
        q = re.search(r"「([^」]+)」", o)
        name, word = ((o[:q.start()] + o[q.end():]).strip(), q.group(1)) if q else (o, "")
        kind = next((k for k, keys in TABLE_THINGS if any(key in o for key in keys)), None)
        if kind and kind not in found:
            found[kind] = (name or o, word)
        else:
            rest.append(o)
    things = {}
    for kind, (name, word) in found.items():
        if kind == "glass":
            box = (x0 + 44, ground - 80, x0 + 84, ground)
            point = ((box[0] + box[2]) / 2, box[1])
        elif kind == "number":
            word = word or "12"
            tw = max(44, text_size(word, fit_size(word, 26, 50))[0] + 18)
            box = (x0 + 282 - tw / 2, ground - 80, x0 + 282 + tw / 2, ground + 5)
            point = ((box[0] + box[2]) / 2, box[1])
        elif kind == "menu":
            word = word or "MENU"
            box = (x1 - 96, ground - 76, x1 - 16, ground)
            point = ((box[0] + box[2]) / 2, box[1])
        elif kind == "napkin":
            box = (x1 - 130, ground + 16, x1 - 12, ground + 80)
            point = (box[2] - 24, box[3] - 3)
        elif kind == "plate":
            box = (x0 + 92, y1 - 106, x0 + 288, y1 - 12)
            point = ((box[0] + box[2]) / 2, box[1])
        else:
            box = (x0, top, x1, y1)
            point = (x0 + 16, y1 - 40)
        things[kind] = (box, point, name, word)

    # labels in two rows on the wall, the napkin's beside it on the table; lines run down to things
    # (x of its left edge, or of its right edge when negative, y of its top)
    spots = {"table": (x0 + 4, y0 + 8), "plate": (x0 + 128, y0 + 8), "menu": (-(x1 - 6), y0 + 8),
             "glass": (x0 + 34, y0 + 42), "number": (x0 + 244, y0 + 42), "napkin": (-(x1 - 36), y1 - 30)}
    chips = {}
    for kind, (_, _, name, _) in things.items():
        x, y = spots[kind]
        cw = text_size(name, CHIP_SIZE)[0] + 22
        x = x if x >= 0 else -x - cw
        chips[kind] = (x, y, x + cw, y + 26)
    for k, o in enumerate(rest[:2]):
        x, y = x0 + 6, y1 - 30 - k * 30
        chips[f"extra{k}"] = (x, y, x + text_size(o, CHIP_SIZE)[0] + 22, y + 26)
        things[f"extra{k}"] = (None, (x + 6, y - 6), o, "")
    return (x0, y0, x1, y1), top, things, chips


def table_photo(data, cast):
    """A photo of a laid table: the things the data lists are drawn as things, and each is named on
    a label in the space beside it, so no label covers what it names or what the picture shows."""
    w, h = size_of(data, (480, 360))
    c = Canvas(w, h)
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 60))
    c.rect((4, 4, w - 8, h - 8), fill="#ffffff")
    (x0, y0, x1, y1), top, things, chips = table_layout(data, w, h)
    evening = "evening" in s(data.get("mood")).lower() or "夜" in s(data.get("caption"))
    c.gradient((x0, y0, x1, top), "#e7d3b8" if evening else "#f4efe6", "#d9c2a3" if evening else "#ebe3d6")
    c.rect((x0, top - 8, x1, top), fill="#b98b4e")
    _wood(c, (x0, top, x1, y1), col(data, ("table", "floor"), "#c8955f"))
    draw = {"glass": lambda box, word: _glass(c, box),
            "number": lambda box, word: _number_stand(c, box, word, fit_size(word, 26, 50)),
            "menu": lambda box, word: _menu_tent(c, box, word),
            "napkin": lambda box, word: _napkin(c, box, word),
            "plate": lambda box, word: _carbonara(c, box)}
    for kind in ("glass", "number", "menu", "napkin", "plate"):
        if kind in things:
            box, _, _, word = things[kind]
            draw[kind](box, word)
    for kind, box in chips.items():
        _, point, name, _ = things[kind]
        _chip(c, box, name, point)
    cap = s(data.get("title")) or caption_text(data)
    if cap:
        c.text((w / 2, h - 40), cap, fit_size(cap, 22, w - 40), S.INK)
    return c


def photo(data, cast):
    if s(data.get("layout")).lower() == "table":
        return table_photo(data, cast)
    w, h = size_of(data, (480, 420))
    c = Canvas(w, h)
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 60))
    c.rect((4, 4, w - 8, h - 8), fill="#ffffff")
    inner = (18, 18, w - 22, h - 70)
    seen = _scene(c, inner, data, cast, s(data.get("stem")))
    motifs = motifs_for(" ".join([s(data.get("description")), s(data.get("caption"))] + texts(data.get("objects"))))
    if motifs and not data.get("objects"):
        draw_motif(c, (inner[0], inner[1] + 20, inner[2], inner[1] + (inner[3] - inner[1]) * 0.6), data,
                   col(data, ("accent",), "#e0524f"))
    if seen and not data.get("objects"):
        # the words the picture shows, on a lit sign in the middle
        big = seen[0]
        sz = fit_size(big, 34, (w - 80))
        tw = text_size(big, sz)[0]
        y = inner[1] + (inner[3] - inner[1]) * 0.42
        c.rrect((w / 2 - tw / 2 - 16, y - sz * 0.8, w / 2 + tw / 2 + 16, y + sz * 0.8), 8,
                fill=col(data, ("sign_bg",), "#1f2a44"))
        c.text((w / 2, y), big, sz, col(data, ("sign",), "#ffffff"))
        for k, t in enumerate(seen[1:3]):
            c.text((w / 2, y + sz * 1.6 + k * 30), t, 20, "#ffffff", stroke=2, stroke_fill=(0, 0, 0, 160))
    ids = data.get("characters") or data.get("chara_ids") or []
    ids = [i for i in ids if isinstance(i, int)] if isinstance(ids, list) else []
    if ids:
        # the people stand at the bottom of the picture; their things are named above them
        _objects(c, (inner[0] + 10, inner[1] + 6, inner[2] - 10, inner[1] + (inner[3] - inner[1]) * 0.5), data)
    else:
        _objects(c, (inner[0] + 10, inner[1] + 10, inner[2] - 10, inner[3] - 10), data)
    when = when_of(data)
    if when:
        c.text((inner[2] - 12, inner[3] - 20), when, 20, "#ff9a3c", kind="mono", anchor="rm", stroke=2,
               stroke_fill="#3a2a1a")
    cap = caption_text(data) or s(data.get("title"))
    if cap:
        c.text((w / 2, h - 40), cap, fit_size(cap, 22, w - 40), S.INK)
    return c


def poster(data, cast):
    w, h = size_of(data, (420, 600))
    c = Canvas(w, h)
    bg = col(data, ("bg", "board", "background"), "#1f2a44")
    acc = col(data, ("accent", "header", "main"), "#f2c14e")
    dark = sum(bg[:3]) < 300
    ink = col(data, ("text", "ink"), "#ffffff" if dark else "#222222")
    hl = highlights(data)
    c.rect((8, 10, w - 2, h - 2), fill=(0, 0, 0, 60))
    c.rect((2, 2, w - 8, h - 8), fill=bg)
    title = s(data.get("title") or "お知らせ")
    if dark:
        draw_motif(c, (2, 150, w - 8, 330), data, acc)
        y = 60
        for ln in wrap(title, 38, w - 50, "bold")[:3]:
            c.text((w / 2, y), ln, 38, acc, stroke=3, stroke_fill=darken(bg, 0.5))
            y += 48
        y = max(y, 340)
    else:
        c.rect((2, 2, w - 8, 110), fill=acc)
        if "病院" in title or "hospital" in s(data.get("caption")).lower() or "cross" in s(data.get("caption")):
            _m_cross(c, 44, 56, 22, "#ffffff")
        y = 40
        tl = wrap(title, 28, w - 110, "bold")[:2]
        for ln in tl:
            c.text((w / 2 + 20, y + (14 if len(tl) == 1 else 0)), ln, 28, "#ffffff")
            y += 36
        y = 140
    y = line_block(c, texts(data.get("subtitle")), 30, y, 20, ink, w - 60, kind="bold", center=True, hl=hl)
    when = [t for t in texts(data.get("date")) + texts(data.get("time")) if t]
    if when:
        y = line_block(c, when, 30, y + 6, 24, acc if dark else ink, w - 60, kind="bold", center=True, hl=hl)
    body = texts(data.get("lines")) + texts(data.get("place")) + texts(data.get("price")) + extras(data)
    line_block(c, body, 30, y + 14, 22, ink, w - 60, kind="bold", center=True, limit=h - 30, hl=hl, gap=1.55)
    return c


def _month_of(data):
    """(year, month) from the data's year and month, or from a date such as 2026年12月 or 2026/12."""
    text = " ".join([s(data.get("date")), s(data.get("month")), s(data.get("title"))])
    m = re.search(r"(\d{4})\s*[年/.-]\s*(\d{1,2})", text)
    if m:
        return int(m.group(1)), int(m.group(2))
    y = re.search(r"\d{4}", s(data.get("year")))
    year = int(y.group(0)) if y else None
    mo = re.search(r"\d{1,2}", s(data.get("month"))) or re.search(r"(\d{1,2})\s*月", text)
    month = int(mo.group(1) if mo.re.groups else mo.group(0)) if mo else None
    return year, month


def month_layout(data):
    """(weekday of the 1st with Sunday = 0, number of days) for a calendar's data.

    The data's own start_weekday and days win; otherwise a year and month give the real calendar;
    without a year the month starts on a Sunday and has 31 days.
    """
    year, month = _month_of(data)
    start = data.get("start_weekday") if isinstance(data.get("start_weekday"), int) else None
    ndays = data.get("days") if isinstance(data.get("days"), int) else None
    if year and month and 1 <= month <= 12:
        first, n = cal.monthrange(year, month)   # Monday = 0
        start = (first + 1) % 7 if start is None else start
        ndays = n if ndays is None else ndays
    start = 0 if start is None else start % 7
    ndays = 31 if ndays is None else max(1, min(31, ndays))
    return start, ndays


def calendar(data, cast):
    w, h = size_of(data, (480, 560))
    c = Canvas(w, h)
    bg = col(data, ("bg", "paper"), "#ffffff")
    acc = col(data, ("accent", "header"), "#e0524f")
    closed = col(data, ("closed", "mark", "holiday"), "#d64545")
    c.rrect((8, 10, w - 2, h - 2), 20, fill=(0, 0, 0, 50))
    c.rrect((2, 4, w - 8, h - 8), 20, fill=bg)
    c.rrect((2, 4, w - 8, 96), 20, fill=acc)
    c.rect((2, 60, w - 8, 96), fill=acc)
    title = s(data.get("title") or "")
    year, month = _month_of(data)
    head = s(data.get("date")) or (f"{month}月" if month else "")
    c.text((w / 2, 36), head, 28, "#ffffff")
    if title:
        c.text((w / 2, 74), title, fit_size(title, 18, w - 40), "#ffffff")
    start, ndays = month_layout(data)
    days = ["日", "月", "火", "水", "木", "金", "土"]
    cw = (w - 30) / 7
    top = 116
    for i, d in enumerate(days):
        colr = "#e0524f" if i == 0 else ("#4f86d9" if i == 6 else S.INK_SOFT)
        c.text((15 + cw * (i + 0.5), top), d, 17, colr)
    marks = {}
    entries = [x for key in ("items", "events") if isinstance(data.get(key), list) for x in data[key]]
    for e in entries:
        if isinstance(e, dict):
            try:
                day = int(re.findall(r"\d+", s(e.get("day") or e.get("date")))[-1])
            except (IndexError, ValueError):
                continue
            marks[day] = s(e.get("label") or e.get("text") or e.get("title"))
    foot = texts(data.get("lines")) + extras(data)
    rows = math.ceil((start + ndays) / 7)
    rh = (h - top - 30 - 28 * len(foot)) / rows
    for d in range(1, ndays + 1):
        k = start + d - 1
        cx = 15 + cw * (k % 7)
        cy = top + 18 + rh * (k // 7)
        label = marks.get(d, "")
        red = bool(label) and any(x in label for x in ("休", "closed", "定休"))
        if label:
            c.rrect((cx + 2, cy + 2, cx + cw - 2, cy + rh - 2), 8,
                    fill=rgba(closed, 60) if red else rgba("#ffe45c", 200))
        dc = "#e0524f" if k % 7 == 0 else ("#4f86d9" if k % 7 == 6 else S.INK)
        c.text((cx + 8, cy + 14), str(d), 17, closed if red else dc, anchor="lm")
        if label:
            ls = wrap(label, 11, cw - 6, "bold")[:3]
            for j, ln in enumerate(ls):
                c.text((cx + cw / 2, cy + 32 + 13 * j), ln, 11, closed if red else S.INK)
    line_block(c, foot, 20, h - 20 - 28 * len(foot) + 14, 17, S.INK_SOFT, w - 40, center=True)
    return c


def screen(data, cast):
    w, h = size_of(data, (400, 720))
    c = Canvas(w, h)
    bg = col(data, ("bg", "background"), "#f5f7fb")
    acc = col(data, ("accent", "header", "main", "gold"), "#4f86d9")
    status = col(data, ("status_bar",), "#000000")
    badge = col(data, ("badge",), "#e53935")
    dark = sum(bg[:3]) < 300
    ink = col(data, ("text", "ink"), "#ffffff" if dark else S.INK)
    hl = highlights(data)
    c.rrect((0, 0, w, h), 34, fill="#111520")
    c.rrect((10, 10, w - 10, h - 10), 26, fill=bg)
    # the status bar: the clock is often the clue, so it is large and plain
    c.rrect((10, 10, w - 10, 58), 26, fill=status)
    c.rect((10, 34, w - 10, 58), fill=status)
    clock = s(data.get("time"))
    if clock:
        c.text((34, 35), clock, 22, "#ffffff", anchor="lm")
    for k in range(4):
        c.rect((w - 96 + k * 7, 42 - k * 4, w - 91 + k * 7, 44), fill="#ffffff")
    c.rrect((w - 58, 28, w - 26, 42), 3, outline="#ffffff", width=2)
    c.rect((w - 55, 31, w - 29, 39), fill="#ffffff")
    app = s(data.get("app"))
    title = s(data.get("title"))
    y = 58
    c.rect((10, y, w - 10, y + 56), fill=acc)
    head = app or title
    c.text((w / 2, y + 28), head, fit_size(head, 22, w - 50), "#ffffff" if sum(acc[:3]) < 600 else S.INK)
    y += 76
    banner = bool(title) and title.isascii() and len(title) <= 14
    if app and title:
        if banner:
            # a game's result or a big word on the screen: large, in gold
            c.text((w / 2, y + 34), title, fit_size(title, 60, w - 50), "#ffd166", stroke=4, stroke_fill="#7a4a00")
            y += 90
        else:
            for ln in wrap(title, 22, w - 60, "bold")[:2]:
                c.text((w / 2, y), ln, 22, ink)
                y += 30
            y += 4
    date = s(data.get("date"))
    if date:
        c.text((w / 2, y), date, 18, ink if not dark else lighten(acc, 0.3))
        y += 32
    lines = texts(data.get("lines"))
    caption = s(data.get("caption"))
    motif = motifs_for(caption + " " + title + " " + app)
    if motif and not banner and not ("VICTORY" in " ".join(lines)):
        c.rrect((30, y, w - 30, y + 150), 16, fill="#ffffff" if not dark else lighten(bg, 0.1))
        draw_motif(c, (30, y, w - 30, y + 150), data, acc)
        y += 166
    items = data.get("items") if isinstance(data.get("items"), list) else []
    for it in items:
        if isinstance(it, dict):
            left = s(it.get("name") or it.get("label") or it.get("item"))
            right = s(it.get("value") if it.get("value") is not None else (it.get("price") or it.get("text")))
        elif isinstance(it, (list, tuple)):
            left, right = s(it[0]), s(it[1]) if len(it) > 1 else ""
        else:
            left, right = s(it), ""
        if y > h - 70:
            break
        fill = rgba("#ffe45c", 210) if (is_hl(left, hl) or is_hl(right, hl)) else \
            ("#ffffff" if not dark else rgba(lighten(bg, 0.12)))
        c.rrect((30, y, w - 30, y + 58), 12, fill=fill)
        marked = is_hl(left, hl) or is_hl(right, hl)
        tc = ink if dark and not marked else S.INK
        soft = lighten(bg, 0.55) if dark and not marked else S.INK_SOFT
        inner_w = w - 92
        rsz = fit_size(right, 21, inner_w * 0.62) if right else 21
        rw = text_size(right, rsz)[0] if right else 0
        lsz = fit_size(left, 17, max(40, inner_w - rw - 14), "regular")
        c.text((46, y + 29), left, lsz, soft, kind="regular", anchor="lm")
        if right:
            c.text((w - 46, y + 29), right, rsz, tc, anchor="rm")
        y += 66
    if items:
        y += 8
    price = s(data.get("price"))
    if price:
        if is_hl(price, hl):
            c.rrect((40, y - 4, w - 40, y + 44), 10, fill=rgba("#ffe45c", 210))
        c.text((w / 2, y + 20), price, fit_size(price, 34, w - 90), "#e0524f")
        y += 58
    for i, ln in enumerate(lines + extras(data)):
        if y > h - 40:
            break
        if "VICTORY" in ln:
            c.text((w / 2, y + 40), ln, fit_size(ln, 60, w - 50), "#ffd166", stroke=4, stroke_fill="#7a4a00")
            y += 100
            continue
        is_badge = ln.strip() in ("終電", "最終", "NEW", "SALE", "完売", "売り切れ")
        if is_badge:
            tw = text_size(ln, 20)[0] + 30
            c.rrect((w / 2 - tw / 2, y, w / 2 + tw / 2, y + 36), 18, fill=badge)
            c.text((w / 2, y + 18), ln, 20, "#ffffff")
            y += 48
            continue
        ls = wrap(ln, 20, w - 90, "bold")
        bh = 20 + 28 * len(ls)
        fill = rgba("#ffe45c", 210) if is_hl(ln, hl) else ("#ffffff" if not dark else rgba(lighten(bg, 0.12)))
        c.rrect((30, y, w - 30, y + bh), 12, fill=fill)
        for j, l2 in enumerate(ls):
            c.text((w / 2, y + 24 + 28 * j), l2, 20, S.INK if not dark or is_hl(ln, hl) else ink)
        y += bh + 10
    # greyed notes of the caption written in quotes (for example a "no more trains" line)
    for q in quoted(caption):
        if y > h - 40 or q in " ".join(lines):
            continue
        c.text((w / 2, y + 16), q, fit_size(q, 18, w - 60, "regular"), "#9aa0a8", kind="regular")
        y += 34
    return c


def scene(data, cast, full=False):
    w, h = (640, 1136) if full else size_of(data, (560, 420))
    c = Canvas(w, h, ss=2 if full else 3)
    stem = s(data.get("stem"))
    seen = _scene(c, (0, 0, w, h), data, cast, stem, full)
    if full:
        c.gradient((0, h * 0.45, w, h), (0, 0, 0, 0), (0, 0, 0, 160))
    title = s(data.get("title"))
    lines = texts(data.get("text")) + texts(data.get("subtitle")) + [t for t in seen if t not in texts(data.get("text"))]
    if full:
        if title:
            c.text((w / 2, 170), title, fit_size(title, 60, w - 60), "#ffffff", stroke=4, stroke_fill=(0, 0, 0, 150))
        objs = [o for o in texts(data.get("objects")) if o]
        if objs:
            _objects(c, (60, h * 0.08 + (90 if title else 0), w - 60, h * 0.08 + (90 if title else 0)
                         + 74 * len(objs)), data)
        cap = caption_text(data)
        y = h * 0.74
        for ln in lines[:4]:
            c.text((w / 2, y), ln, fit_size(ln, 30, w - 60), "#ffffff", stroke=3, stroke_fill=(0, 0, 0, 140))
            y += 44
        if cap:
            c.text((w / 2, y + 24), cap, fit_size(cap, 26, w - 60, "regular"), (255, 255, 255, 220),
                   kind="regular")
        tap = s(data.get("tap"))
        if tap:
            _tap_hint(c, w / 2, h - 118, tap)
    elif title:
        c.rect((0, h - 56, w, h), fill=(0, 0, 0, 120))
        c.text((w / 2, h - 28), title, fit_size(title, 24, w - 30), "#ffffff")
    return c


def _tap_hint(c, cx, cy, text):
    """A small key low on a story picture that the player closes with a tap: a tap mark and the words."""
    sz = fit_size(text, 21, 420)
    tw = text_size(text, sz)[0]
    half = (tw + 52) / 2
    c.rrect((cx - half - 16, cy - 23, cx + half + 16, cy + 23), 23, fill=(20, 12, 8, 150),
            outline=(255, 255, 255, 150), width=2)
    mx = cx - half + 11
    c.circle(mx, cy, 12, outline=(255, 255, 255, 200), width=2.5)
    c.circle(mx, cy, 5.5, fill="#ffffff")
    c.text((mx + 26 + tw / 2, cy), text, sz, "#ffffff")


KINDS = {"receipt": receipt, "ticket": ticket, "chat": chat, "note": note, "photo": photo, "poster": poster,
         "calendar": calendar, "screen": screen}


def fallback(stem, full=False):
    """A clear, generic picture for an illustration whose data has not been written."""
    w, h = (640, 1136) if full else (480, 360)
    c = Canvas(w, h, ss=2)
    c.rrect((0, 0, w, h), 0 if full else 24, fill="#e6ebf3")
    c.rrect((16, 16, w - 16, h - 16), 18, outline="#b3bccb", width=4)
    glyphs.magnifier(c, w / 2, h / 2 - 30, min(w, h) * 0.16, "#8a94a6")
    c.text((w / 2, h / 2 + min(w, h) * 0.22), "画像", 28, "#636c7d")
    return c


# Story pictures drawn from these when their data file has not been written.
STORY_DEFAULTS = {
    "prologue": {"kind": "scene", "mood": "night city", "characters": [0], "colours": {"sky": "#141b2e"}},
    "shinjitsu": {"kind": "scene", "mood": "dark truth", "title": "真実", "characters": [5],
                  "colours": {"sky": "#2a0f1a"}},
    "ill_060": {"kind": "scene", "mood": "morning", "title": "", "characters": [0, 1, 2, 3, 4]},
}


def draw_named(name, cast, full=False):
    """Draws image/illust/<name> (or a story picture) from tools/content/illust/<stem>.json."""
    stem = name[:-4] if name.endswith(".png") else name
    data = load(stem)
    if data is None and full and stem in STORY_DEFAULTS:
        FALLBACKS.append(stem + " (built-in scene)")
        data = dict(STORY_DEFAULTS[stem])
    if data is None:
        FALLBACKS.append(stem)
        return fallback(stem, full)
    data.setdefault("stem", stem)
    kind = s(data.get("kind")).lower()
    try:
        if full or kind == "scene":
            return scene(data, cast, full=full)
        fn = KINDS.get(kind, note if data.get("lines") else photo)
        return fn(data, cast)
    except (TypeError, ValueError, KeyError, AttributeError, IndexError, ZeroDivisionError) as e:
        # one malformed data file must not stop the run: draw the generic picture and say so
        FALLBACKS.append(f"{stem} (data not understood: {type(e).__name__}: {e})")
        return fallback(stem, full)
