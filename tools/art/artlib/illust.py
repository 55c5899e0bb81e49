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

from .canvas import Canvas, darken, fit_lines, lighten, mix, rgba, safe_color, text_size, wrap
from . import avatar, glyphs, ui
from .things import (banner, beer_mug, bench, bento, cake_plate, car_rear, cat_coaster, cat_face, cherry_tree,
                     chopsticks, ferris_wheel, folded_scarf, gift_box, handbag, hanging_sign, highball, lit_sign,
                     low_table, name_badge, nut_dish, omurice, open_gift_box, paper_lantern, parking_ticket, passport,
                     pop_card, price_card, price_tag, reflection, ribbon, route_map, scarf, sofa, station_sign,
                     sunset_sea, television, ticket_stub, tower, tv_shelf, wheelchair, wine_bottle, wine_glass)
from . import required as R
from . import style as S

FALLBACKS = []
# Texts that did not fit on their picture (drawn up to where the room ran out).
CLIPPED = []

# People in a picture that white text scrolls over are mixed this much with the night's blue.
DIM_TINT = "#0b1024"
DIM_AMOUNT = 0.68

KNOWN = {"kind", "size", "title", "subtitle", "date", "time", "lines", "items", "total", "price", "tax",
         "caption", "clue", "colours", "colors", "highlight", "app", "messages", "events", "place", "shop",
         "store", "from", "to", "seat", "sign", "name", "note", "characters", "chara_ids", "mood", "stem",
         "objects", "weather", "year", "month", "start_weekday", "days", "text", "description", "tap",
         "layout", "look"}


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


def block_height(lines, size, max_w, kind="regular", gap=1.4):
    """How far line_block moves down for these lines."""
    return sum(len(fit_lines(raw, size, max_w, kind, min_size=size * 0.85)[1]) for raw in lines) * size * gap


def line_block(c, lines, x, y, size, color, max_w, kind="regular", gap=1.4, center=False, limit=None, hl=()):
    """Writes lines from y down (each wrapped by the game's rules, a little smaller rather than broken
    inside a word); returns the y below them. Lines past `limit` are left out and reported."""
    for raw in lines:
        sz, wrapped = fit_lines(raw, size, max_w, kind, min_size=size * 0.85)
        for ln in wrapped:
            if limit is not None and y > limit:
                CLIPPED.append(raw)
                return y
            if is_hl(raw, hl):
                tw = min(max_w, text_size(ln, sz, kind)[0])
                x0 = x + (max_w - tw) / 2 if center else x
                c.rrect((x0 - 6, y - size * 0.72, x0 + tw + 6, y + size * 0.72), 6, fill=rgba("#ffe45c", 210))
            if center:
                c.text((x + max_w / 2, y), ln, sz, color, kind=kind)
            else:
                c.text((x, y), ln, sz, color, kind=kind, anchor="lm")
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
    fns = [fn for keys, fn in MOTIFS if any(k.lower() in t for k in keys)]
    if _m_necklace in fns and _m_star in fns:
        # a star necklace is one thing: its pendant is the star, not a second picture beside it
        fns.remove(_m_star)
    return fns


def draw_motif(c, box, data, accent, limit=2):
    x0, y0, x1, y1 = box
    text = " ".join([s(data.get("caption")), s(data.get("title")), s(data.get("app"))])
    fns = motifs_for(text)[:limit] or [_m_star]
    r = min(x1 - x0, y1 - y0) * 0.32 / max(1, len(fns) * 0.8)
    for k, fn in enumerate(fns):
        cx = x0 + (x1 - x0) * (k + 1) / (len(fns) + 1)
        fn(c, cx, (y0 + y1) / 2, r, accent)


# --- kinds -----------------------------------------------------------------------------------

def _receipt_items(data):
    """(name, price, highlighted text) of each item of a receipt, prices written with a yen sign."""
    out = []
    items = data.get("items") if isinstance(data.get("items"), list) else []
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
            name = f"{name}\u00a0×{qty}"  # a no-break space: the count stays with its item
        out.append((name, price))
    return out


def _total_text(key, v):
    """A receipt's total or tax as printed: a bare amount gets its word and its yen sign."""
    return ("合計 ¥" if key == "total" else "内税 ¥") + v if v and v[0].isdigit() else v


def parking(data, cast):
    """A car park's ticket: the park's name on its band, entry (and exit) in big figures, every line
    of the rate, and the fee paid."""
    w, h = size_of(data, (400, 520))
    c = Canvas(w, h)
    rows, rates = [], []
    for name, price in _receipt_items(data):
        if price:
            rates.append((name, price))
        else:
            label, _, value = name.replace("　", " ").partition(" ")
            rows.append((label, value.strip()))
    shop = s(data.get("shop") or data.get("store") or data.get("title") or "駐車券")
    notes = texts(data.get("lines")) + extras(data)
    parking_ticket(c, (14, 10, w - 18, h - 14), shop, rows, rates, _total_text("total", s(data.get("total"))),
                   when_of(data), notes)
    return c


def receipt(data, cast):
    if "駐車" in s(data.get("shop") or data.get("title")) or "parking" in s(data.get("description")).lower():
        return parking(data, cast)
    items = _receipt_items(data)
    lines = texts(data.get("place")) + texts(data.get("lines")) + extras(data)
    w, h = size_of(data, (400, 640))
    need = 300 + 50 * len(items) + 34 * len(lines)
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
    # the shop's name is what a receipt is known by at a glance: large, two lines at most
    _, _, sh = c.text_block((w / 2, 34), shop, 32, w - 64, ink, max_lines=2, min_size=22, anchor="mt", leading=1.2)
    y = line_block(c, texts(data.get("subtitle")), 34, 34 + sh + 24, 20, ink, w - 68, center=True, hl=hl)
    when = when_of(data)
    if when:
        sz, _, wh = c.text_block((w / 2, y), when, 22, w - 68, ink, kind="mono", max_lines=2, anchor="mt")
        y += wh + 16
    y = line_block(c, lines, 34, y + 6, 20, ink, w - 68, center=True, hl=hl, gap=1.45)
    c.line([(30, y - 4), (w - 30, y - 4)], ink, 2)
    y += 28
    # one size for every item, as a till prints them: the largest at which each fits on its line
    room = w - 80 - max([text_size(p, 22, "mono")[0] for _, p in items if p] or [0]) - 16
    isz = min([fit_lines(name, 22, room, "regular", max_lines=1, min_size=17)[0] for name, _ in items] or [22])
    for name, price in items:
        nsz, nl = fit_lines(name, isz, room, "regular", max_lines=2, min_size=isz)
        row = max(1, len(nl)) * nsz * 1.25
        if is_hl(name, hl) or is_hl(price, hl):
            c.rect((26, y - 20, w - 26, y + row - nsz * 1.25 + 20), fill=rgba("#ffe45c", 190))
        for j, ln in enumerate(nl):
            c.text((36, y + j * nsz * 1.25), ln, nsz, ink, kind="regular", anchor="lm")
        if price:
            c.text((w - 36, y), price, 22, ink, kind="mono", anchor="rm")
        y += row + 22
    c.line([(30, y - 12), (w - 30, y - 12)], ink, 1)
    for key in ("tax", "total"):
        v = s(data.get(key))
        if not v:
            continue
        v = _total_text(key, v)
        size, _ = fit_lines(v, 34 if key == "total" else 22, w - 68, "bold", max_lines=1)
        if is_hl(v, hl):
            c.rect((26, y - 4, w - 26, y + size + 16), fill=rgba("#ffe45c", 190))
        c.text((w - 36, y + size / 2 + 6), v, size, ink, anchor="rm")
        y += size + 22
    for i in range(28):
        bw = 2 + zlib.crc32(f"{shop}{i}".encode()) % 3
        x = w / 2 - 140 + i * 10
        if x + bw < w - 30 and h - 66 > y:
            c.rect((x, h - 66, x + bw, h - 36), fill=ink)
    return c


RAIL_WORDS = ("乗車券", "特急券", "新幹線", "指定席", "切符")


def rail_ticket(data, cast):
    """A railway ticket: patterned card, the route in big type, date and train, seat, fare."""
    w, h = size_of(data, (520, 300), lo=(360, 200))
    c = Canvas(w, h)
    paper = col(data, ("bg", "paper", "background"), "#d9f0e3")
    acc = col(data, ("accent", "band", "main"), "#2e7d4f")
    ink = col(data, ("text", "ink"), S.INK)
    c.rrect((6, 8, w - 2, h - 2), 14, fill=(0, 0, 0, 60))
    c.rrect((2, 4, w - 6, h - 6), 14, fill=paper)
    # the fine security pattern of a printed ticket
    for yy in range(14, h - 12, 9):
        c.line([(12, yy), (w - 16, yy - 6)], rgba(darken(paper, 0.08)), 1.2)
    c.rrect((2, 4, w - 6, 46), 14, fill=acc)
    c.rect((2, 30, w - 6, 46), fill=acc)
    title = s(data.get("title") or data.get("name") or "乗車券")
    c.text_block((22, 25), title, 24, w - 60, "#ffffff", max_lines=1, anchor="lm")
    route = " → ".join(x for x in (s(data.get("from")), s(data.get("to"))) if x)
    y = 62
    if route:
        _, _, rh = c.text_block((w / 2, y), route, 48, w - 50, ink, max_lines=1, anchor="mt")
        y += rh + 14
    when = "  ".join(t for t in texts(data.get("date")) + texts(data.get("time")) if t)
    if when:
        _, _, wh = c.text_block((w / 2, y), when, 30, w - 50, acc, max_lines=2, anchor="mt")
        y += wh + 12
    seat = s(data.get("seat"))
    if seat:
        _, _, sh = c.text_block((w / 2, y), seat, 26, w - 50, ink, max_lines=2, anchor="mt")
        y += sh + 12
    rest = texts(data.get("place")) + texts(data.get("lines")) + extras(data)
    price = s(data.get("price"))
    foot = "　".join(t for t in rest if t)
    if foot or price:
        fy = max(y + 14, h - 40)
        c.line([(20, fy - 24), (w - 24, fy - 24)], rgba(acc, 160), 2)
        if foot:
            c.text_block((24, fy), foot, 28, w * 0.58, ink, max_lines=1, anchor="lm")
        if price:
            c.text_block((w - 28, fy), price, 30, w * 0.36, ink, max_lines=1, anchor="rm")
    return c


def ticket(data, cast):
    if any(k in s(data.get("title")) for k in RAIL_WORDS) or s(data.get("look")) == "rail":
        return rail_ticket(data, cast)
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
    _m_qr(c, w - 30 - qr / 2, h / 2 + 18, qr / 2, acc)
    tx, tw = 24, w - qr - 80
    title = s(data.get("title") or data.get("name") or "")
    y = 56
    if title:
        _, _, th = c.text_block((tx, y), title, 28, tw, ink, max_lines=2, min_size=20, anchor="lt", leading=1.2)
        y += th + 10
    date = s(data.get("date"))
    if date:
        sz, _, dh = c.text_block((tx, y), date, 34, tw, lighten(acc, 0.2) if sum(bg[:3]) < 300 else acc,
                                 max_lines=1, anchor="lt")
        y += dh + 10
    route = " → ".join(x for x in (s(data.get("from")), s(data.get("to"))) if x)
    rest = ([route] if route else []) + texts(data.get("time")) + texts(data.get("place")) \
        + ([f"座席 {s(data.get('seat'))}"] if data.get("seat") else []) + texts(data.get("lines")) \
        + texts(data.get("price")) + extras(data)
    line_block(c, rest, tx, y + 12, 21, ink, tw, limit=h - 20, hl=hl, gap=1.3)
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
            right = m.get("right") is True or bool(m.get("me") or m.get("self")) or s(m.get("side")) == "right"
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
    c.text((34, 32), s(data.get("time")) or "", 18, "#ffffff", anchor="lm")
    title = s(data.get("title") or data.get("app") or "トーク")
    c.text_block((w / 2, 76), title, 26, w - 100, "#ffffff", max_lines=1)
    glyphs.back(c, 34, 76, 11, "#ffffff")
    y = 116
    if data.get("date"):
        d = s(data.get("date"))
        tw = text_size(d, 18)[0] + 28
        c.rrect((w / 2 - tw / 2, y, w / 2 + tw / 2, y + 30), 15, fill=(0, 0, 0, 60))
        c.text((w / 2, y + 15), d, 18, "#ffffff")
        y += 46
    size, lead = 23, 30
    for who, text, t, right, cid in rows:
        tsz = 16
        tw = text_size(t, tsz, "regular")[0] + 8 if t else 0
        room = w - 72 - 26 - tw - 16 if not right else w - 26 - 30 - tw - 16
        lines = wrap(text, size, min(room, w * 0.64), "regular") or [""]
        bw = max(text_size(ln, size, "regular")[0] for ln in lines) + 28
        bh = 18 + lead * len(lines)
        if y + bh + (22 if who and not right else 0) > h - 24:
            CLIPPED.append(text)
            break
        fill = S.BUBBLE_YELLOW if is_hl(text, hl) else (S.BUBBLE_GREEN if right else "#ffffff")
        if right:
            x1 = w - 26
            c.rrect((x1 - bw, y, x1, y + bh), 16, fill=fill)
            for j, ln in enumerate(lines):
                c.text((x1 - bw + 14, y + 9 + lead / 2 + lead * j), ln, size, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((x1 - bw - 6, y + bh - 10), t, tsz, "#ffffff", kind="regular", anchor="rm")
        else:
            person = cast.get(cid) if isinstance(cid, int) else None
            if person is not None:
                c.paste(avatar.icon(person, cid).result().resize((44, 44), Image.LANCZOS), (20, y))
            else:
                c.circle(42, y + 22, 22, fill=avatar._pick(S.DISC_COLORS, who, "chat"))
                c.text((42, y + 22), (who or "?")[:1], 20, S.INK)
            if who:
                c.text((74, y + 8), who, 16, "#ffffff", kind="regular", anchor="lm")
                y += 22
            c.rrect((72, y, 72 + bw, y + bh), 16, fill=fill)
            for j, ln in enumerate(lines):
                c.text((86, y + 9 + lead / 2 + lead * j), ln, size, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((78 + bw, y + bh - 10), t, tsz, "#ffffff", kind="regular", anchor="lm")
        y += bh + 16
    return c


CERTIFICATE_WORDS = ("証明書", "登録証", "免許証", "証書", "賞状")


def _sunflower_badge(c, cx, cy, r):
    """A lawyer's badge: a small gold sunflower with a scale at its heart."""
    c.circle(cx + 2, cy + 3, r, fill=(0, 0, 0, 50))
    for k in range(16):
        a = math.pi * 2 * k / 16
        c.circle(cx + math.cos(a) * r * 0.72, cy + math.sin(a) * r * 0.72, r * 0.3, fill="#e3b341")
    c.circle(cx, cy, r * 0.62, fill="#c9962a")
    c.circle(cx, cy, r * 0.5, fill="#b07d1f")
    c.line([(cx - r * 0.3, cy - r * 0.12), (cx + r * 0.3, cy - r * 0.12)], "#f6dd8c", max(1.5, r * 0.08))
    c.line([(cx, cy - r * 0.3), (cx, cy + r * 0.3)], "#f6dd8c", max(1.5, r * 0.08))
    c.arc((cx - r * 0.42, cy - r * 0.12, cx - r * 0.18, cy + r * 0.14), 0, 180, "#f6dd8c", max(1.5, r * 0.07))
    c.arc((cx + r * 0.18, cy - r * 0.12, cx + r * 0.42, cy + r * 0.14), 0, 180, "#f6dd8c", max(1.5, r * 0.07))


def certificate(data, cast):
    """A certificate: a framed sheet, its title large, each entry a label and its value, the issuer
    with a red seal at the foot."""
    lines = texts(data.get("lines") or data.get("text")) + extras(data)
    w, h = size_of(data, (440, 480))
    c = Canvas(w, h)
    paper = col(data, ("paper", "bg", "background"), "#fbf6e8")
    ink = col(data, ("ink", "text", "accent"), "#3b2f1e")
    hl = highlights(data)
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 55))
    c.rect((4, 4, w - 8, h - 8), fill=paper)
    c.rect((16, 16, w - 20, h - 20), outline=rgba("#b08d57"), width=4)
    c.rect((24, 24, w - 28, h - 28), outline=rgba("#b08d57", 150), width=1.5)
    title = s(data.get("title"))
    y = 44
    if title:
        _, _, th = c.text_block((w / 2, y), title, 32, w - 80, ink, kind="serif", max_lines=2, anchor="mt")
        y += th + 22
    rows = [ln for ln in lines if "　" in ln.strip()]
    prose = [ln for ln in lines if "　" not in ln.strip()]
    label_w = max([text_size(ln.split("　", 1)[0], 19, "regular")[0] for ln in rows] or [0])
    for ln in rows:
        label, value = [p.strip("　 ") for p in ln.split("　", 1)]
        if is_hl(ln, hl):
            c.rect((34, y - 4, w - 38, y + 34), fill=rgba("#ffe45c", 200))
        c.text((44, y + 15), label, 19, mix(ink, paper, 0.3), kind="regular", anchor="lm")
        c.text_block((44 + label_w + 18, y + 15), value, 23, w - 88 - label_w - 18, ink, max_lines=1, anchor="lm")
        c.line([(40, y + 34), (w - 44, y + 34)], rgba("#b08d57", 110), 1.2)
        y += 44
    y = line_block(c, prose, 44, y + 22, 20, ink, w - 88, kind="regular", center=True, gap=1.5, limit=h - 40,
                   hl=hl)
    sign = s(data.get("sign"))
    if sign:
        sy = min(h - 62, y + 20)
        sz, _, _ = c.text_block((w - 104, sy), sign, 22, w - 200, ink, kind="serif", max_lines=1, anchor="rm")
        # the issuer's square red seal beside its name
        c.rrect((w - 92, sy - 26, w - 42, sy + 24), 4, outline=rgba("#c0392b", 220), width=3)
        c.text_block((w - 67, sy), "印", 26, 40, rgba("#c0392b", 220), kind="serif", max_lines=1)
    if "sunflower" in s(data.get("description")).lower() or "ひまわり" in s(data.get("description")):
        _sunflower_badge(c, 62, h - 62, 20)
    return c


FORM_WORDS = ("同意書", "申込書", "申請書", "届出書", "契約書")
INSTITUTIONS = ("病院", "医院", "クリニック", "役所", "役場", "銀行", "会社")
PEN = "#1f3a93"


def form(data, cast):
    """A printed form filled in by hand: the institution printed at the top, the title, and a table
    of printed labels with the answers written in pen beside them; a line with no label is written
    across the table's width."""
    lines = [ln for ln in texts(data.get("lines") or data.get("text")) + extras(data) if ln.strip()]
    w, h = size_of(data, (440, 480))
    c = Canvas(w, h)
    paper = col(data, ("paper", "bg", "background"), "#fbfbf7")
    ink = col(data, ("ink", "text", "accent"), "#2b3a67")
    hl = highlights(data)
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 50))
    c.rect((4, 4, w - 8, h - 8), fill=paper)
    y = 26
    if lines and any(k in lines[0].split("　")[0] for k in INSTITUTIONS):
        c.text_block((28, y + 12), lines[0].replace("　", " "), 20, w - 60, ink, kind="regular", max_lines=1,
                     anchor="lm")
        lines = lines[1:]
        y += 34
    title = s(data.get("title"))
    if title:
        sz, _, th = c.text_block((w / 2, y + 4), title, 30, w - 60, ink, max_lines=1, anchor="mt")
        tw = min(w - 60, text_size(title, sz)[0])
        c.line([(w / 2 - tw / 2 - 10, y + th + 12), (w / 2 + tw / 2 + 10, y + th + 12)], ink, 2)
        y += th + 30
    rows = [[p.strip("　 ") for p in ln.split("　", 1)] if "　" in ln.strip() else [ln] for ln in lines]
    label_w = max([text_size(r[0], 20, "regular")[0] for r in rows if len(r) == 2] or [0]) + 24
    x0, x1 = 24, w - 28
    rh = 50
    for r in rows:
        if y + rh > h - 20:
            CLIPPED.append(" ".join(r))
            break
        if is_hl(" ".join(r), hl):
            c.rect((x0, y, x1, y + rh), fill=rgba("#ffe45c", 200))
        if len(r) == 2:
            c.rect((x0, y, x0 + label_w, y + rh), fill=rgba(mix(ink, paper, 0.92)))
            c.text((x0 + 12, y + rh / 2), r[0], 20, ink, kind="regular", anchor="lm")
            c.text_block((x0 + label_w + 14, y + rh / 2), r[1], 24, x1 - x0 - label_w - 24, PEN, kind="regular",
                         max_lines=1, anchor="lm")
        else:
            c.text_block((x0 + 12, y + rh / 2), r[0], 22, x1 - x0 - 24, PEN, kind="regular", max_lines=1,
                         anchor="lm")
        c.rect((x0, y, x1, y + rh), outline=rgba(ink, 170), width=1.5)
        if len(r) == 2:
            c.line([(x0 + label_w, y), (x0 + label_w, y + rh)], rgba(ink, 170), 1.5)
        y += rh
    return c


def note(data, cast):
    if any(k in s(data.get("title")) for k in CERTIFICATE_WORDS) or s(data.get("look")) == "certificate":
        return certificate(data, cast)
    if any(k in s(data.get("title")) for k in FORM_WORDS) or s(data.get("look")) == "form":
        return form(data, cast)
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
        c.text_block((w / 2, 62), title, 30, w - 90, ink, max_lines=1)
    when = when_of(data)
    if when:
        c.text_block((w - 34, 94), when, 18, w - 120, ink, kind="regular", max_lines=1, anchor="rm")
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
        if bar and any(k in cap for k in ("omurice", "オムライス")):
            # a plate in front of each of them on the counter
            for k in range(n):
                px = x0 + w * (k + 1) / (n + 1) if not full else x0 + w * (k + 0.5) / n
                omurice(c, px, y0 + h * 0.655, min(w / n * 0.42, 70), seed=f"omu{k}")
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
    """The things a photo shows that are not drawn, one card each; words in 「」 are written large on a
    plate."""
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
        name, word = _word(o)
        fill = rgba("#ffe45c", 240) if is_hl(o, hl) else (255, 255, 255, 230)
        if word:
            lsz, _ = fit_lines(name, max(12, card_h * 0.36), w * 0.35, "regular", max_lines=1) if name else (0, [])
            lw = text_size(name, lsz, "regular")[0] + 14 if name else 0
            wsz, _ = fit_lines(word, card_h * 0.6, w - lw - 40, "bold", max_lines=1)
            ww = text_size(word, wsz)[0] + 24
            total = lw + ww + 16
            left = cx - total / 2
            c.rrect((left, y, left + total, y + card_h), card_h / 2, fill=fill)
            if name:
                c.text((left + 10 + lw / 2 - 4, y + card_h / 2), name, lsz, S.INK_SOFT, kind="regular")
            px = left + lw + 6
            c.rrect((px, y + 3, px + ww, y + card_h - 3), 6, fill="#ffffff", outline=S.INK, width=2.5)
            c.text((px + ww / 2, y + card_h / 2), word, wsz, S.INK)
        else:
            sz, lines = fit_lines(o, min(24, card_h * 0.5), w - 60, "bold", max_lines=2)
            tw = max(text_size(ln, sz)[0] for ln in lines)
            c.rrect((cx - tw / 2 - 16, y, cx + tw / 2 + 16, y + card_h), card_h / 2, fill=fill)
            c.text_block((cx, y + card_h / 2), o, sz, w - 60, S.INK, max_lines=2, min_size=sz, leading=1.1)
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
    c.text_block((x, (y0 + y1) / 2), word, 16, x1 - x0 - 18, "#7a3b1e", max_lines=3, min_size=10, leading=1.2)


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
    c.text_block((x0 + 38, (y0 + y1) / 2), word, 22, x1 - x0 - 42, "#8a3b2a", kind="serif", max_lines=2,
                 anchor="lm", leading=1.15)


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
            tw = max(44, text_size(word, fit_lines(word, 26, 50, "bold", max_lines=1)[0])[0] + 18)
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
            "number": lambda box, word: _number_stand(c, box, word, fit_lines(word, 26, 50, "bold", max_lines=1)[0]),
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
        c.text_block((w / 2, h - 40), cap, 24, w - 40, S.INK, max_lines=1)
    return c


# --- photos of things: what the chat talks about, drawn as itself ---------------------------------

def _word(o):
    """(what the thing is, the words written on it) of an object such as 値札「¥12,800（税込）」."""
    q = re.search(r"「([^」]+)」", o)
    return ((o[:q.start()] + o[q.end():]).strip(), q.group(1)) if q else (o, "")


def _room(c, box, wall, floor, horizon=0.55):
    x0, y0, x1, y1 = box
    fy = y0 + (y1 - y0) * horizon
    c.rect((x0, y0, x1, fy), fill=wall)
    c.rect((x0, fy, x1, y1), fill=floor)
    c.rect((x0, fy - 5, x1, fy), fill=darken(wall, 0.12))
    return fy


def _window_frame(c, box):
    x0, y0, x1, y1 = box
    c.rect((x0, y0, x1, y1), outline="#3a3140", width=10)
    c.line([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], "#3a3140", 8)


# "桜柄", "花模様", "バラのプリント", "桜色": a cloth's print or a colour, never the flower or the tree itself
PATTERN = re.compile(r"(桜|花|バラ|薔薇|ばら)の?(柄|模様|プリント|色)")
COLOUR_WORDS = [("ピンク", "#f4a7bf"), ("白", "#f7f5f2"), ("赤", "#d64545"), ("青", "#4f86d9"), ("黒", "#2b2b2b"),
                ("紺", "#2c3e63")]


def print_motif(text):
    """The print a cloth is described with: "sakura" for small cherry blossoms, else "rose"."""
    m = PATTERN.search(text or "")
    return "sakura" if m and m.group(1) == "桜" and m.group(2) != "色" else "rose"


def colour_word(text, default):
    return next((hexa for word, hexa in COLOUR_WORDS if word in (text or "")), default)


def _tag_photo(c, box, data, objs, cast):
    """A present with its shop's price tag still on: the folded scarf on its box, the tag hanging
    from the scarf's corner on its string, the shop and the price printed on it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    _room(c, box, col(data, ("sky", "wall"), "#f6efe6"), col(data, ("ground", "floor", "table"), "#d8c3a5"), 0.42)
    words = [wd for name, wd in map(_word, objs) if "値札" in name and wd]
    price = next((wd for wd in words if any(ch.isdigit() for ch in wd)), "")
    shop = " ".join(wd for wd in words if wd != price)
    gift_box(c, (x0 + 14, y0 + h * 0.5, x0 + w * 0.5, y1 - 14))
    cloth = " ".join(o for o in objs if "スカーフ" in o)
    corner = scarf(c, (x0 + 6, y0 + h * 0.24, x0 + w * 0.54, y0 + h * 0.8), motif=print_motif(cloth))
    tag = (x0 + w * 0.55, y0 + h * 0.06, x1 - 8, y1 - 8)
    price_tag(c, tag, price, shop, hole_to=corner)
    return {o for o in objs if "値札" in o or "スカーフ" in o}


def _gift_photo(c, box, data, objs, cast):
    """A present opened on a table indoors: the box's lid stood up behind it with the brand across
    it, the folded scarf lying in the box printed as described, the ribbon loose beside it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    _room(c, box, col(data, ("wall", "sky"), "#f6efe6"), col(data, ("table", "ground", "floor"), "#d8c3a5"), 0.34)
    box_obj = next((o for o in objs if "箱" in o or "ボックス" in o), "")
    brand = _word(box_obj)[1] if box_obj else ""
    inner = open_gift_box(c, (x0 + w * 0.06, y0 + h * 0.4, x0 + w * 0.66, y0 + h * 0.94),
                          (x0 + w * 0.5, y0 + h * 0.05, x0 + w * 0.94, y0 + h * 0.58), brand,
                          colour=colour_word(box_obj, "#2c3e63"))
    used = {box_obj} if box_obj else set()
    cloth = next((o for o in objs if "スカーフ" in o), "")
    if cloth:
        ix0, iy0, ix1, iy1 = inner
        folded_scarf(c, (ix0 + 10, iy0 + 6, ix1 - 10, iy1 - 4), colour="#fbf3f5" if "シルク" in cloth else "#f4efe6",
                     pattern="#ee7fa8", motif=print_motif(cloth))
        used.add(cloth)
    tie = next((o for o in objs if "リボン" in o), "")
    if tie:
        ribbon(c, x0 + w * 0.64, y0 + h * 0.97, x0 + w * 0.84, y0 + h * 0.8, colour=colour_word(tie, "#c9a15a")
               if "ピンク" not in tie else "#e86a9a")
        used.add(tie)
    return used


def _badge_photo(c, box, data, objs, cast):
    """A selfie at work: the shop behind (the floor's hanging sign, its televisions, a price card and
    a POP), the person in the uniform in front, the name badge clipped on the chest with the name
    large."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rect(box, fill="#eef1f5")
    c.rect((x0, y0, x1, y0 + 10), fill="#d5dae2")
    for k in range(4):
        c.rect((x0 + 20 + k * w / 4, y0 + 10, x0 + 60 + k * w / 4, y0 + 16), fill="#ffffff")
    used = set()

    def worded(*keys):
        return next(((o, wd) for o in objs for name, wd in [_word(o)] if wd and any(k in name for k in keys)), None)
    sign = worded("案内", "看板")
    top = y0 + 18
    if sign:
        hanging_sign(c, (x0 + w * 0.12, top + 8, x1 - w * 0.12, top + 50), sign[1])
        used.add(sign[0])
        top += 62
    tag, pop = worded("値札", "プライス"), worded("ポップ", "POP")
    if any("テレビ" in o for o in objs):
        tv_shelf(c, (x0 + 4, top, x1 - 4, top + h * 0.2), n=3)
        # the screens themselves; a sign or a price card that names them is drawn as itself below
        used |= {o for o in objs if "テレビ" in o and not _word(o)[1]}
    # the price card and the POP stand on the shelf under the screens, either side of the head
    band = (top + h * 0.21, top + h * 0.21 + h * 0.15)
    if tag:
        price_card(c, (x0 + 6, band[0], x0 + w * 0.42, band[1]), tag[1])
        used.add(tag[0])
    if pop:
        pop_card(c, (x0 + w * 0.58, band[0] - 6, x1 - 4, band[1] + 6), pop[1])
        used.add(pop[0])
    ids = data.get("characters") or data.get("chara_ids") or []
    cid = next((i for i in ids if isinstance(i, int)), None) if isinstance(ids, list) else None
    # the uniform's colour may be told by the objects or by the caption
    wear = [t for t in objs + [s(data.get("caption"))] if "シャツ" in t or "制服" in t]
    shirt = "#d32f2f" if any("赤" in t for t in wear) else None
    fig = avatar.figure(cast.get(cid) if cid is not None else None, cid or 0, shirt=shirt).result()
    fw = w * (0.64 if tag or pop else 0.74)
    fh = fw * fig.height / fig.width
    fx, fy = x0 + (w - fw) / 2, y1 - fh
    c.paste(fig.resize((int(fw), int(fh)), Image.LANCZOS), (fx, fy))
    k = fw / avatar.SIZE
    if shirt:
        # a polo's collar and placket over the round neck
        cx = fx + fw / 2
        colr = darken(shirt, 0.18)
        c.polygon([(cx - 26 * k, fy + 99 * k), (cx - 3 * k, fy + 118 * k), (cx - 22 * k, fy + 122 * k)], fill=colr)
        c.polygon([(cx + 26 * k, fy + 99 * k), (cx + 3 * k, fy + 118 * k), (cx + 22 * k, fy + 122 * k)], fill=colr)
        c.rect((cx - 3 * k, fy + 116 * k, cx + 3 * k, fy + 140 * k), fill=colr)
        used |= {o for o in objs if "シャツ" in o or "制服" in o}
    badge = worded("名札")
    if badge:
        bw, bh = w * 0.36, w * 0.2
        bx, by = min(fx + fw * 0.56, x1 - 8 - bw), fy + 112 * k
        name_badge(c, (bx, by, bx + bw, by + bh), badge[1])
        used.add(badge[0])
    return used


def _plate_photo(c, box, data, objs, cast):
    """A car seen from behind by the sea, its licence plate large enough to read every character."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    horizon = y0 + h * 0.4
    c.gradient((x0, y0, x1, horizon), col(data, ("sky",), "#8fc3ee"), "#d6ebfa")
    c.circle(x1 - w * 0.16, y0 + h * 0.13, h * 0.06, fill=(255, 248, 220, 240))
    c.rect((x0, horizon, x1, y0 + h * 0.62), fill="#3f7fb8")
    for k in range(6):
        c.line([(x0 + 20 + k * 70, horizon + 12 + k % 3 * 14), (x0 + 60 + k * 70, horizon + 12 + k % 3 * 14)],
               (255, 255, 255, 110), 2)
    c.rect((x0, y0 + h * 0.62, x1, y1), fill="#8e939c")
    c.rect((x0, y0 + h * 0.62, x1, y0 + h * 0.65), fill="#dfe3e8")
    plate = next((wd for name, wd in map(_word, objs) if wd and "ナンバー" in name), "")
    white = any("白" in o for o in objs)
    car_rear(c, (x0 + w * 0.08, y0 + h * 0.2, x1 - w * 0.08, y1 - 10), body="#f7f8fa" if white else "#c0392b",
             plate_text=plate)
    return {o for o in objs if any(k in o for k in ("ナンバー", "車", "カー"))}


def _coaster_photo(c, box, data, objs, cast):
    """A glass at a bar, standing on a cat-shaped felt coaster whose ears and face show round it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    wall = col(data, ("sky", "wall"), "#2b1d2f")
    c.rect((x0, y0, x1, y0 + h * 0.4), fill=wall)
    for k in range(10):
        bx = x0 + 16 + k * (w - 30) / 10
        hue = ["#3fb37a", "#c0392b", "#f2c14e", "#8a63c9", "#4f86d9"][k % 5]
        c.rrect((bx, y0 + h * 0.12, bx + 20, y0 + h * 0.32), 5, fill=rgba(hue, 200))
        c.rect((bx + 7, y0 + h * 0.05, bx + 13, y0 + h * 0.13), fill=rgba(hue, 200))
    c.rect((x0, y0 + h * 0.32, x1, y0 + h * 0.35), fill="#5a3b2e")
    counter = col(data, ("ground", "counter"), "#5a3b2e")
    c.gradient((x0, y0 + h * 0.4, x1, y1), lighten(counter, 0.1), darken(counter, 0.2))
    for k in range(4):
        c.line([(x0, y0 + h * (0.5 + k * 0.13)), (x1, y0 + h * (0.48 + k * 0.13))], darken(counter, 0.25), 2)
    cx, cy, r = x0 + w * 0.46, y0 + h * 0.74, min(w * 0.26, h * 0.3)
    cat_coaster(c, cx, cy, r)
    glass_w = r * 0.82
    highball(c, (cx - glass_w / 2, y0 + h * 0.08, cx + glass_w / 2, cy - r * 0.1))
    cat_face(c, cx, cy + r * 0.34, r * 0.62)
    used = {o for o in objs if any(k in o for k in ("コースター", "グラス", "カウンター"))}
    dish = [o for o in objs if "ナッツ" in o]
    if dish:
        nut_dish(c, x0 + w * 0.84, y0 + h * 0.78, min(w * 0.12, h * 0.16))
        used |= set(dish)
    return used


def _room_photo(c, box, data, objs, cast):
    """A living room at night: the big television with a film on, a low table with the wine and two
    glasses (one with lipstick on its rim when the data says so), the sofa with the handbag."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    night = "night" in s(data.get("mood")).lower() or "夜" in s(data.get("title"))
    wall, floor = ("#4a4458", "#6b5040") if night else ("#f4efe6", "#c9a27a")
    fy = _room(c, box, wall, floor, 0.6)
    if night:
        c.circle(x1 - 30, y0 + 30, 40, fill=(255, 220, 160, 50))
    used = set()
    if any("テレビ" in o for o in objs):
        television(c, (x0 + 14, y0 + h * 0.08, x0 + w * 0.5, fy + 6))
        used |= {o for o in objs if "テレビ" in o}
    if any("ソファ" in o for o in objs):
        sofa(c, (x0 + w * 0.56, y0 + h * 0.3, x1 - 8, fy + h * 0.1))
        if any("バッグ" in o for o in objs):
            pink = any("ピンク" in o for o in objs)
            handbag(c, (x0 + w * 0.66, y0 + h * 0.3, x0 + w * 0.86, y0 + h * 0.52), "#f28cb8" if pink else "#8d6e63")
        used |= {o for o in objs if "ソファ" in o or "バッグ" in o}
    ty = fy + h * 0.14
    low_table(c, (x0 + w * 0.14, ty, x0 + w * 0.86, y1 - 4))
    used |= {o for o in objs if "テーブル" in o}
    if any("ボトル" in o for o in objs):
        wine_bottle(c, x0 + w * 0.3, ty + 6, h * 0.42)
        used |= {o for o in objs if "ボトル" in o}
    glasses = [o for o in objs if "グラス" in o and "ふち" not in o]
    if glasses:
        two = any(k in " ".join(glasses) for k in ("二つ", "2つ", "ふたつ", "二脚"))
        lipstick = any("口紅" in o for o in objs)
        for k in range(2 if two else 1):
            wine_glass(c, x0 + w * (0.5 + k * 0.17), ty + 6, h * 0.4, lipstick=lipstick and k == 1)
        used |= set(glasses) | {o for o in objs if "口紅" in o}
    return used


def _bento_photo(c, box, data, objs, cast):
    """A bento seen from above on a table, the chopsticks beside it."""
    x0, y0, x1, y1 = box
    h = y1 - y0
    c.rect(box, fill="#c8955f")
    for k in range(1, 6):
        c.line([(x0, y0 + h * k / 6), (x1, y0 + h * k / 6)], darken("#c8955f", 0.1), 2)
    blue = any("青" in o for o in objs)
    bento(c, (x0 + 20, y0 + 16, x1 - 84, y1 - 16), colour="#3f7fd1" if blue else "#c0392b")
    if any("はし" in o or "箸" in o for o in objs):
        yellow = any("黄" in o for o in objs)
        chopsticks(c, x1 - 62, y0 + 20, x1 - 40, y1 - 20, "#f2c232" if yellow else "#8d5a3a")
    return set(objs)


def _river_photo(c, box, data, objs, cast):
    """A city's river at night seen from a hotel window: buildings lined with neon along the far bank,
    a big lit sign with its word on a roof, a Ferris wheel further off, the lights mirrored in the
    water."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    bank = y0 + h * 0.62
    c.gradient((x0, y0, x1, bank), "#0c1430", "#2a2350")
    for i in range(26):
        r = zlib.crc32(f"river{i}".encode())
        c.circle(x0 + r % int(w), y0 + (r >> 8) % int(h * 0.3), 1.2, fill=(255, 255, 255, 150))
    used = set()
    wheels = [o for o in objs if "観覧車" in o]
    if wheels:
        ferris_wheel(c, x0 + w * 0.83, y0 + h * 0.3, h * 0.2)
        used |= set(wheels)
    # the far bank's buildings, windows lit, their neon signs
    neon = ["#ff5fa2", "#5fe3ff", "#ffe45c", "#9b6bff", "#ff8a3c"]
    lit = []
    x, i = x0, 0
    while x < x1:
        r = zlib.crc32(f"bank{i}".encode())
        bw = w * (0.1 + (r % 50) / 1000)
        bh = h * (0.16 + ((r >> 8) % 18) / 100)
        c.rect((x, bank - bh, min(x + bw - 2, x1), bank), fill="#1a2240")
        for wy in range(int(bank - bh + 8), int(bank - 8), 13):
            for wx in range(int(x + 6), int(min(x + bw - 10, x1 - 6)), 11):
                if (wx * 7 + wy * 3 + r) % 5 < 2:
                    c.rect((wx, wy, wx + 5, wy + 6), fill=(255, 228, 154, 160))
        colr = neon[i % len(neon)]
        ny = bank - bh * (0.35 + ((r >> 16) % 30) / 100)
        c.rrect((x + 5, ny, x + bw - 9, ny + 12), 4, fill=rgba(colr, 70), outline=colr, width=2.5)
        lit.append(((x + x + bw - 4) / 2, colr, bw * 0.5))
        x += bw
        i += 1
    sign = next(((o, wd) for o in objs for name, wd in [_word(o)] if wd and ("看板" in name or "サイン" in name)), None)
    if sign:
        # on the roof of the tallest building, clear of the window's middle bar
        sx0, sx1 = x0 + w * 0.07, x0 + w * 0.44
        c.rect((sx0 + 10, bank - h * 0.24, sx1 - 10, bank), fill="#161d38")
        for wy in range(int(bank - h * 0.24 + 8), int(bank - 6), 13):
            for wx in range(int(sx0 + 18), int(sx1 - 20), 12):
                if (wx * 5 + wy) % 7 < 3:
                    c.rect((wx, wy, wx + 5, wy + 6), fill=(255, 228, 154, 150))
        lit_sign(c, (sx0, bank - h * 0.5, sx1, bank - h * 0.31), sign[1])
        lit.append(((sx0 + sx1) / 2, "#ff5fa2", (sx1 - sx0) * 0.6))
        used.add(sign[0])
    # the river: dark water, the bank's lights wavering in it
    c.rect((x0, bank, x1, y1), fill="#0d1328")
    c.rect((x0, bank, x1, bank + 4), fill="#2b3350")
    for k, (lx, colr, lw) in enumerate(lit):
        reflection(c, lx, bank + 8, y1 - 4, colr, lw, seed=f"refl{k}")
    used |= {o for o in objs if "ネオン" in o or "川" in o}
    _window_frame(c, box)
    return used


def _view_photo(c, box, data, objs, cast):
    """A city at night seen from a hotel window: a station with its name lit on the roof, a tower
    by the sea."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.gradient((x0, y0, x1, y0 + h * 0.6), "#0f1a33", "#27365e")
    for i in range(30):
        r = zlib.crc32(f"view{i}".encode())
        c.circle(x0 + r % int(w), y0 + (r >> 8) % int(h * 0.35), 1.3, fill=(255, 255, 255, 170))
    c.rect((x0, y0 + h * 0.6, x1, y1), fill="#12203a")
    for k in range(8):
        yy = y0 + h * 0.63 + k * 8
        c.line([(x0 + w * 0.6, yy), (x1 - 10, yy)], (255, 228, 154, 60), 2)
    used = set()
    towers = [o for o in objs if "タワー" in o]
    if towers:
        tower(c, x0 + w * 0.8, y0 + h * 0.62, h * 0.5)
        used |= set(towers)
    station = next((o for o in objs if "駅" in o), None)
    for k in range(6):
        bx = x0 + k * w * 0.1
        bh = h * (0.18 + (k * 37 % 5) * 0.04)
        c.rect((bx, y0 + h * 0.62 - bh, bx + w * 0.09, y0 + h * 0.62), fill="#1c2744")
        for wy in range(int(y0 + h * 0.62 - bh + 6), int(y0 + h * 0.62 - 6), 12):
            c.rect((bx + 6, wy, bx + 12, wy + 5), fill=(255, 228, 154, 150))
    if station:
        name = _word(station)[1] or station
        station_sign(c, (x0 + 14, y0 + h * 0.4, x0 + w * 0.47, y1 - 8), name)
        used.add(station)
    _window_frame(c, box)
    return used


def _courtyard_photo(c, box, data, objs, cast):
    """A hospital courtyard in spring: cherry trees in full bloom, petals on the path, a bench and an
    empty wheelchair."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.gradient((x0, y0, x1, y0 + h * 0.6), col(data, ("sky",), "#bfe0f7"), "#eef7fd")
    c.rect((x0 + w * 0.3, y0 + h * 0.12, x1 - w * 0.05, y0 + h * 0.6), fill="#f4f6f8")
    for k in range(5):
        for j in range(3):
            c.rect((x0 + w * 0.34 + k * w * 0.12, y0 + h * (0.18 + j * 0.13), x0 + w * 0.42 + k * w * 0.12,
                    y0 + h * (0.26 + j * 0.13)), fill="#bcd6ec")
    _m_cross(c, x1 - w * 0.12, y0 + h * 0.2, 14, "#e0524f")
    ground = y0 + h * 0.6
    c.rect((x0, ground, x1, y1), fill="#9ccc65")
    c.polygon([(x0 + w * 0.35, ground), (x0 + w * 0.6, ground), (x0 + w * 0.8, y1), (x0 + w * 0.15, y1)],
              fill=col(data, ("ground", "path"), "#f7c6d9"))
    for k in range(40):
        r = zlib.crc32(f"petal{k}".encode())
        c.circle(x0 + r % int(w), ground + (r >> 8) % int(y1 - ground), 2.2, fill="#f48fb1")
    used = set()
    trees = [o for o in objs if "桜" in PATTERN.sub("", o)]
    if trees:
        cherry_tree(c, x0 + w * 0.15, ground + 6, h * 0.8)
        cherry_tree(c, x1 - w * 0.13, ground + 10, h * 0.7, seed="sakura2")
        used |= set(trees)
    if any("ベンチ" in o for o in objs):
        bench(c, (x0 + w * 0.52, ground + h * 0.06, x0 + w * 0.78, ground + h * 0.26))
        used |= {o for o in objs if "ベンチ" in o}
    if any("車いす" in o or "車椅子" in o for o in objs):
        wheelchair(c, x0 + w * 0.38, ground + h * 0.3, h * 0.32)
        used |= {o for o in objs if "車いす" in o or "車椅子" in o}
    return used


SUN_WORDS = ("夕日", "太陽", "朝日", "日の出", "水平線")


def _sunset_photo(c, box, data, objs, cast):
    """A low sun over the sea from the beach; "すれすれ" (or "just above") keeps it clear of the horizon."""
    told = " ".join(objs + [s(data.get("description")).lower()])
    sunset_sea(c, box, col(data, ("sky",), "#f28f3b"), col(data, ("sand", "ground"), "#e8c48a"),
               above=any(k in told for k in ("すれすれ", "just above", "above the")))
    return {o for o in objs if any(k in o for k in SUN_WORDS + ("砂浜", "海", "ビーチ"))}


def _table_things(c, box, data, objs, cast):
    """Papers and plates laid on a table: a passport, a cake, a ticket."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    _wood(c, box, col(data, ("table", "ground"), "#c8955f"))
    used = set()
    for o in objs:
        name, word = _word(o)
        if "パスポート" in name:
            passport(c, (x0 + 24, y0 + 20, x1 - 24, y1 - 20), lines=[word] if word else [])
        elif "ケーキ" in name or "プレート" in name:
            cake_plate(c, (x0 + w * 0.15, y0 + 10, x1 - w * 0.15, y1 - 8), word)
        elif "チケット" in name or "半券" in name:
            ticket_stub(c, (x0 + 30, y0 + h * 0.2, x1 - 30, y1 - h * 0.2), [word or name])
        else:
            continue
        used.add(o)
        break
    return used


# A photo of people that tells of these is a gathering: the people at a table raising their drinks.
GATHERING_WORDS = ("乾杯", "ジョッキ", "ビール", "横断幕", "居酒屋", "同窓会", "izakaya", "beer", "toast", "reunion",
                   "raising")


def _gathering_photo(c, box, data, objs, cast):
    """People out together, photographed at their table: an izakaya's lanterns or the room's wall
    behind, a banner across it with its words when there is one, the rest of a group behind, the
    people of the data in front raising beer."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    told = " ".join(objs + [s(data.get("caption")), s(data.get("description")).lower()])
    izakaya = any(k in told for k in ("izakaya", "居酒屋"))
    wall = col(data, ("wall",), "#b98a5e" if izakaya else "#f4e7d3")
    floor = col(data, ("floor", "table", "ground"), "#6b4a32" if izakaya else "#b88a5e")
    c.rect(box, fill=wall)
    if izakaya:
        # wooden slats, a row of paper lanterns and the menu's blank wooden tags
        for k in range(12):
            c.line([(x0 + k * w / 12, y0), (x0 + k * w / 12, y0 + h * 0.7)], darken(wall, 0.12), 2)
        for k in range(9):
            c.rect((x0 + 16 + k * (w - 32) / 9, y0 + h * 0.08, x0 + 16 + k * (w - 32) / 9 + (w - 32) / 9 - 8,
                    y0 + h * 0.3), fill="#f3e6c8", outline=rgba(darken(wall, 0.3)), width=1)
        for k, lx in enumerate((0.12, 0.88)):
            paper_lantern(c, x0 + w * lx, y0 + h * 0.04, h * 0.09)
    used = set()
    cloth = next(((o, wd) for o in objs for name, wd in [_word(o)] if wd and ("横断幕" in name or "垂れ幕" in name)),
                 None)
    if cloth:
        banner(c, (x0 + w * 0.05, y0 + h * 0.07, x1 - w * 0.05, y0 + h * 0.25), cloth[1])
        used.add(cloth[0])
    ids = data.get("characters") or data.get("chara_ids") or []
    ids = [i for i in ids if isinstance(i, int)] if isinstance(ids, list) else []
    crowd = "group" in told or "同窓会" in told or "みんな" in told
    if crowd:
        # the rest of the group behind, a little smaller and softer
        hairs = ["short", "long", "bob", "curly"]
        for k in range(4):
            gw = w * 0.24
            gx = x0 + w * (0.02 + k * 0.25)
            fig = avatar.figure({"look": {"hair": hairs[k]}, "gender": "f" if k % 2 else "m"}, 900 + k).result()
            gh = gw * fig.height / fig.width
            c.paste(fig.resize((int(gw), int(gh)), Image.LANCZOS), (gx, y0 + h * 0.28), opacity=0.85)
    n = max(1, len(ids))
    fw = min(w * 0.44, w * 0.8 / n)
    table_y = y1 - h * 0.1
    for k, cid in enumerate(ids or [0]):
        person = cast.get(cid)
        fig = avatar.figure(person, cid).result()
        fh = fw * fig.height / fig.width
        cx = x0 + w * (k + 0.5) / n if n > 1 else x0 + w * 0.5
        fx, fy = cx - fw / 2, y1 - fh
        c.paste(fig.resize((int(fw), int(fh)), Image.LANCZOS), (fx, fy))
        # the drink raised, toward the other's when there are two, the hand round its handle
        side = -1 if n == 1 else (1 if k == 0 else -1)
        mw, mh = fw * 0.26, fw * 0.34
        mx = cx + side * fw * 0.5 - mw / 2
        my = fy + fh * 0.3
        skin = avatar.look_of(person, cid)["skin"]
        beer_mug(c, (mx, my, mx + mw, my + mh), handle="left" if side > 0 else "right")
        hand_x = mx - mw * 0.22 if side > 0 else mx + mw * 1.22
        c.circle(hand_x, my + mh * 0.55, mw * 0.3, fill=skin, outline=rgba(darken(skin, 0.2)), width=1.5)
    used |= {o for o in objs if any(k in o for k in ("グラス", "ジョッキ", "ビール", "乾杯"))}
    c.rect((x0, table_y, x1, y1), fill=floor)
    c.rect((x0, table_y, x1, table_y + 5), fill=lighten(floor, 0.2))
    return used


# Photos whose objects name one of these things are drawn as a picture of it; the first match wins.
PHOTO_THINGS = [
    (("名札",), _badge_photo),
    (("値札",), _tag_photo),
    (("ナンバー",), _plate_photo),
    (("コースター",), _coaster_photo),
    (("弁当",), _bento_photo),
    (("口紅", "ハンドバッグ", "ワイングラス"), _room_photo),
    (("スカーフ", "リボン"), _gift_photo),
    (("桜",), _courtyard_photo),
    (SUN_WORDS, _sunset_photo),
    (("観覧車", "ネオン", "川に映る"), _river_photo),
    (("駅", "タワー"), _view_photo),
    (("パスポート", "ケーキ", "チケット", "半券"), _table_things),
]


def photo_things(objs):
    """The drawing for a photo of these objects, or None when they are only named on cards. A print
    or a colour named after a flower (桜柄, 桜色) is the thing's look, not a place with the flower."""
    text = PATTERN.sub("", " ".join(objs))
    return next((fn for keys, fn in PHOTO_THINGS if any(k in text for k in keys)), None)


def photo(data, cast):
    if s(data.get("layout")).lower() == "table":
        return table_photo(data, cast)
    w, h = size_of(data, (480, 420))
    c = Canvas(w, h)
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 60))
    c.rect((4, 4, w - 8, h - 8), fill="#ffffff")
    inner = (18, 18, w - 22, h - 70)
    objs = [o for o in texts(data.get("objects")) if o]
    things = photo_things(objs)
    told = " ".join(objs + [s(data.get("caption")), s(data.get("description")).lower()])
    if things is None and (data.get("characters") or data.get("chara_ids")) and any(k in told for k in GATHERING_WORDS):
        things = _gathering_photo
    if things:
        # drawn on a picture of its own, so that nothing reaches over the photo's white border
        iw, ih = inner[2] - inner[0], inner[3] - inner[1]
        print_ = Canvas(iw, ih)
        used = things(print_, (0, 0, iw, ih), data, objs, cast)
        c.paste(print_, (inner[0], inner[1]))
        rest = [o for o in objs if o not in used]
        if rest:
            _objects(c, (inner[0] + 10, inner[1] + 6, inner[2] - 10, inner[1] + 6 + 46 * len(rest)),
                     dict(data, objects=rest))
    else:
        seen = _scene(c, inner, data, cast, s(data.get("stem")))
        motifs = motifs_for(" ".join([s(data.get("description")), s(data.get("caption"))] + objs))
        if motifs and not objs:
            draw_motif(c, (inner[0], inner[1] + 20, inner[2], inner[1] + (inner[3] - inner[1]) * 0.6), data,
                       col(data, ("accent",), "#e0524f"))
        if seen and not objs:
            # the words the picture shows, on a lit sign in the middle
            big = seen[0]
            sz = fit_lines(big, 34, w - 80, "bold", max_lines=1)[0]
            tw = text_size(big, sz)[0]
            y = inner[1] + (inner[3] - inner[1]) * 0.42
            c.rrect((w / 2 - tw / 2 - 16, y - sz * 0.8, w / 2 + tw / 2 + 16, y + sz * 0.8), 8,
                    fill=col(data, ("sign_bg",), "#1f2a44"))
            c.text((w / 2, y), big, sz, col(data, ("sign",), "#ffffff"))
            for k, t in enumerate(seen[1:3]):
                c.text_block((w / 2, y + sz * 1.6 + k * 30), t, 20, w - 60, "#ffffff", max_lines=1, stroke=2,
                             stroke_fill=(0, 0, 0, 160))
        ids = data.get("characters") or data.get("chara_ids") or []
        ids = [i for i in ids if isinstance(i, int)] if isinstance(ids, list) else []
        if ids:
            # the people stand at the bottom of the picture; their things are named above them
            _objects(c, (inner[0] + 10, inner[1] + 6, inner[2] - 10, inner[1] + (inner[3] - inner[1]) * 0.5), data)
        else:
            _objects(c, (inner[0] + 10, inner[1] + 10, inner[2] - 10, inner[3] - 10), data)
    when = when_of(data)
    if when:
        c.text((inner[2] - 12, inner[3] - 22), when, 26, "#ff9a3c", kind="mono", anchor="rm", stroke=2,
               stroke_fill="#3a2a1a")
    cap = caption_text(data) or s(data.get("title"))
    if cap:
        c.text_block((w / 2, h - 40), cap, 24, w - 40, S.INK, max_lines=1)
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
        _, _, th = c.text_block((w / 2, 36), title, 40, w - 50, acc, max_lines=3, min_size=28, anchor="mt",
                                leading=1.2, stroke=3, stroke_fill=darken(bg, 0.5))
        y = max(36 + th + 20, 340)
    else:
        c.rect((2, 2, w - 8, 110), fill=acc)
        if "病院" in title or "hospital" in s(data.get("caption")).lower() or "cross" in s(data.get("caption")):
            _m_cross(c, 44, 56, 22, "#ffffff")
        c.text_block((w / 2 + 20, 56), title, 30, w - 110, "#ffffff", max_lines=2, min_size=22, leading=1.2)
        y = 140
    y = line_block(c, texts(data.get("subtitle")), 24, y, 22, ink, w - 48, kind="bold", center=True, hl=hl)
    when = [t for t in texts(data.get("date")) + texts(data.get("time")) if t]
    if when:
        y = line_block(c, when, 24, y + 8, 28, acc if dark else ink, w - 48, kind="bold", center=True, hl=hl)
    body = texts(data.get("lines")) + texts(data.get("place")) + texts(data.get("price")) + extras(data)
    size = 25
    while size > 18 and block_height(body, size, w - 48, "bold", 1.45) > h - 30 - (y + 16) + size:
        size -= 1
    line_block(c, body, 24, y + 16, size, ink, w - 48, kind="bold", center=True, limit=h - 30, hl=hl, gap=1.45)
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
    c.text_block((w / 2, 34), head, 30, w - 40, "#ffffff", max_lines=1)
    if title:
        c.text_block((w / 2, 74), title, 22, w - 40, "#ffffff", max_lines=1, min_size=14)
    start, ndays = month_layout(data)
    days = ["日", "月", "火", "水", "木", "金", "土"]
    cw = (w - 30) / 7
    top = 116
    for i, d in enumerate(days):
        colr = "#e0524f" if i == 0 else ("#4f86d9" if i == 6 else S.INK_SOFT)
        c.text((15 + cw * (i + 0.5), top), d, 18, colr)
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
    foot_size = 19
    foot_lines = sum(len(fit_lines(t, foot_size, w - 40, "regular", min_size=16)[1]) for t in foot)
    rows = math.ceil((start + ndays) / 7)
    grid_end = h - 22 - 26 * foot_lines
    rh = (grid_end - top - 16) / rows
    for d in range(1, ndays + 1):
        k = start + d - 1
        cx = 15 + cw * (k % 7)
        cy = top + 16 + rh * (k // 7)
        label = marks.get(d, "")
        red = bool(label) and any(x in label for x in ("休", "closed", "定休"))
        if label:
            c.rrect((cx + 2, cy + 2, cx + cw - 2, cy + rh - 2), 8,
                    fill=rgba(closed, 60) if red else rgba("#ffe45c", 200))
        dc = "#e0524f" if k % 7 == 0 else ("#4f86d9" if k % 7 == 6 else S.INK)
        c.text((cx + 7, cy + 13), str(d), 16, closed if red else dc, anchor="lm")
        if label and len(label) <= 2:
            # a short mark (早, 休) is the point of the cell: large, beside the day's number
            c.text_block((cx + cw * 0.62, cy + rh / 2 + 4), label, min(26, rh * 0.56), cw * 0.55,
                         closed if red else S.INK, max_lines=1, min_size=12)
        elif label:
            room = rh - 26
            c.text_block((cx + cw / 2, cy + 24 + room / 2), label, min(16, room / 2.4), cw - 8,
                         closed if red else S.INK, max_lines=3, min_size=10, leading=1.15)
    line_block(c, foot, 20, grid_end + 16, foot_size, S.INK_SOFT, w - 40, center=True, gap=26 / foot_size)
    return c


def clue_pieces(data):
    """The texts a clue quotes ('車 6分'): what the stage needs read off the picture."""
    return re.findall(r"(?:^|[\s(])'([^']+)'", s(data.get("clue")))


def _item_pair(it):
    if isinstance(it, dict):
        return (s(it.get("name") or it.get("label") or it.get("item")),
                s(it.get("value") if it.get("value") is not None else (it.get("price") or it.get("text"))))
    if isinstance(it, (list, tuple)):
        return s(it[0]), s(it[1]) if len(it) > 1 else ""
    return s(it), ""


def _screen_rows(data, lines, w):
    """The rows of a phone screen below its title: (kind, height, gap after, what to draw)."""
    rows = []
    items = data.get("items") if isinstance(data.get("items"), list) else []
    pairs = [_item_pair(it) for it in items]
    bare = [re.sub(r"\s", "", p) for p in clue_pieces(data)]
    # when the clue reads a row by its label ('車 6分'), every label of the screen is written as
    # firmly as the values, so that the one the stage needs is readable and still not marked out
    firm = any(re.sub(r"\s", "", left) and any(p.startswith(re.sub(r"\s", "", left)) and len(p) > len(
        re.sub(r"\s", "", left)) for p in bare) for left, _ in pairs)
    for left, right in pairs:
        inner_w = w - 88
        rsz = fit_lines(right, 25, inner_w * 0.66, "bold", max_lines=1, min_size=16)[0] if right else 25
        rw = text_size(right, rsz)[0] if right else 0
        # a time or a count on the left is read as much as the value: it is written as firmly
        timed = firm or any(ch.isdigit() for ch in left)
        lkind = "bold" if timed else "regular"
        lsz, ll = fit_lines(left, 21 if timed else 19, max(60, inner_w - rw - 14), lkind, max_lines=2, min_size=15)
        rows.append(("item", max(62, 26 + len(ll) * lsz * 1.2), 8, (left, right, lsz, ll, lkind, rsz, timed)))
    if items:
        rows[-1] = rows[-1][:2] + (16,) + rows[-1][3:]
    price = s(data.get("price"))
    if price:
        rows.append(("price", 48, 10, price))
    for ln in lines:
        if "VICTORY" in ln:
            rows.append(("banner", 90, 10, (ln,)))
        elif ln.strip() in ("終電", "最終", "NEW", "SALE", "完売", "売り切れ"):
            rows.append(("badge", 38, 12, (ln,)))
        else:
            sz, ls = fit_lines(ln, 22, w - 84, "bold", min_size=18)
            rows.append(("line", 22 + sz * 1.35 * len(ls), 10, (ln, sz, ls)))
    return rows


def _is_map(app, title):
    return any(k in (app + " " + title).lower() for k in ("マップ", "地図", "map", "ナビ"))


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
        c.text((34, 35), clock, 24, "#ffffff", anchor="lm")
    for k in range(4):
        c.rect((w - 96 + k * 7, 42 - k * 4, w - 91 + k * 7, 44), fill="#ffffff")
    c.rrect((w - 58, 28, w - 26, 42), 3, outline="#ffffff", width=2)
    c.rect((w - 55, 31, w - 29, 39), fill="#ffffff")
    app = s(data.get("app"))
    title = s(data.get("title"))
    y = 58
    c.rect((10, y, w - 10, y + 56), fill=acc)
    head = app or title
    c.text_block((w / 2, y + 28), head, 24, w - 50, "#ffffff" if sum(acc[:3]) < 600 else S.INK, max_lines=1,
                 min_size=15)
    y += 76
    banner = bool(title) and title.isascii() and len(title) <= 14
    if app and title:
        if banner:
            # a game's result or a big word on the screen: large, in gold
            c.text((w / 2, y + 34), title, fit_lines(title, 60, w - 50, "bold", max_lines=1)[0], "#ffd166",
                   stroke=4, stroke_fill="#7a4a00")
            y += 90
        else:
            _, _, th = c.text_block((w / 2, y - 12), title, 25, w - 50, ink, max_lines=2, min_size=18, anchor="mt",
                                    leading=1.25)
            y += th + 2
    date = s(data.get("date"))
    if date:
        _, _, dh = c.text_block((w / 2, y - 4), date, 20, w - 60, ink if not dark else lighten(acc, 0.3),
                                max_lines=1, anchor="mt")
        y += dh + 14
    lines = texts(data.get("lines"))
    caption = s(data.get("caption"))
    rows = _screen_rows(data, lines + extras(data), w)
    need = sum(rh + gap for _, rh, gap, _ in rows)
    motif = motifs_for(caption + " " + title + " " + app)
    if _is_map(app, title) and not banner:
        # a map app shows the route itself: the streets, the line from start to pin, how it is travelled
        mh = min(170, h - 30 - y - need - 16)
        if mh >= 90:
            told = " ".join([caption, s(data.get("description")).lower()] + [r[3][0] for r in rows if r[0] == "item"])
            route_map(c, (30, y, w - 30, y + mh), acc,
                      by="car" if any(k in told for k in ("車", "driving", " car", "drive")) else "")
            y += mh + 16
    elif motif and not banner and not ("VICTORY" in " ".join(lines)):
        # the product or the map is drawn in the room the rows leave, 150 high at most
        mh = min(150, h - 30 - y - need - 16)
        if mh >= 80:
            c.rrect((30, y, w - 30, y + mh), 16, fill="#ffffff" if not dark else lighten(bg, 0.1))
            draw_motif(c, (30, y, w - 30, y + mh), data, acc)
            y += mh + 16
    for kind, rh, gap, row in rows:
        if y + rh > h - 20:
            CLIPPED.append(row[0] if kind != "price" else row)
            break
        if kind == "item":
            left, right, lsz, ll, lkind, rsz, timed = row
            marked = is_hl(left, hl) or is_hl(right, hl)
            fill = rgba("#ffe45c", 210) if marked else ("#ffffff" if not dark else rgba(lighten(bg, 0.12)))
            c.rrect((30, y, w - 30, y + rh), 12, fill=fill)
            tc = ink if dark and not marked else S.INK
            soft = lighten(bg, 0.55) if dark and not marked else S.INK_SOFT
            for j, ln in enumerate(ll):
                c.text((44, y + rh / 2 + (j - (len(ll) - 1) / 2) * lsz * 1.2), ln, lsz, tc if timed else soft,
                       kind=lkind, anchor="lm")
            if right:
                c.text((w - 44, y + rh / 2), right, rsz, tc, anchor="rm")
        elif kind == "price":
            if is_hl(row, hl):
                c.rrect((40, y - 4, w - 40, y + 44), 10, fill=rgba("#ffe45c", 210))
            c.text_block((w / 2, y + 20), row, 36, w - 70, "#e0524f", max_lines=1)
        elif kind == "banner":
            c.text((w / 2, y + 40), row[0], fit_lines(row[0], 60, w - 50, "bold", max_lines=1)[0], "#ffd166",
                   stroke=4, stroke_fill="#7a4a00")
        elif kind == "badge":
            tw = text_size(row[0], 22)[0] + 30
            c.rrect((w / 2 - tw / 2, y, w / 2 + tw / 2, y + 38), 19, fill=badge)
            c.text((w / 2, y + 19), row[0], 22, "#ffffff")
        else:
            ln, sz, ls = row
            fill = rgba("#ffe45c", 210) if is_hl(ln, hl) else ("#ffffff" if not dark else rgba(lighten(bg, 0.12)))
            c.rrect((30, y, w - 30, y + rh), 12, fill=fill)
            for j, l2 in enumerate(ls):
                c.text((w / 2, y + 11 + sz * 1.35 * (j + 0.5)), l2, sz, S.INK if not dark or is_hl(ln, hl) else ink)
        y += rh + gap
    # greyed notes of the caption written in quotes (for example a "no more trains" line)
    for q in quoted(caption):
        if y > h - 40 or q in " ".join(lines):
            continue
        _, _, qh = c.text_block((w / 2, y + 4), q, 20, w - 60, "#9aa0a8", kind="regular", max_lines=2, anchor="mt")
        y += qh + 16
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
            c.text_block((w / 2, 170), title, 60, w - 60, "#ffffff", max_lines=2, min_size=36, stroke=4,
                         stroke_fill=(0, 0, 0, 150))
        objs = [o for o in texts(data.get("objects")) if o]
        if objs:
            _objects(c, (60, h * 0.08 + (90 if title else 0), w - 60, h * 0.08 + (90 if title else 0)
                         + 74 * len(objs)), data)
        cap = caption_text(data)
        y = h * 0.74
        for ln in lines[:4]:
            _, _, lh = c.text_block((w / 2, y - 15), ln, 30, w - 60, "#ffffff", max_lines=2, min_size=22,
                                    anchor="mt", stroke=3, stroke_fill=(0, 0, 0, 140))
            y += lh + 14
        CLIPPED.extend(lines[4:])
        if cap:
            c.text_block((w / 2, y + 24), cap, 26, w - 60, (255, 255, 255, 220), kind="regular", max_lines=2)
        tap = s(data.get("tap"))
        if tap:
            _tap_hint(c, w / 2, h - 118, tap)
    elif title:
        c.rect((0, h - 56, w, h), fill=(0, 0, 0, 120))
        c.text_block((w / 2, h - 28), title, 26, w - 30, "#ffffff", max_lines=1)
    return c


def _tap_hint(c, cx, cy, text):
    """A small key low on a story picture that the player closes with a tap: a tap mark and the words."""
    sz = fit_lines(text, 21, 420, "bold", max_lines=1)[0]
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
