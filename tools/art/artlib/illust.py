"""Illustrations drawn from the small data files of tools/content/illust/<stem>.json.

Kinds: receipt, ticket, chat, note, photo, poster, calendar, screen, and "scene" for the full-screen
story pictures. The clue of a stage often lies in a picture, so every text the data gives is drawn:
fields a kind does not know are listed on it rather than dropped.
"""
import json
import math
import zlib

from PIL import Image

from .canvas import Canvas, darken, fit_size, lighten, mix, rgba, safe_color, text_size, wrap
from . import avatar, glyphs, ui
from . import required as R
from . import style as S

FALLBACKS = []

# Keys every kind reads itself; anything else with a text value is shown as an extra line.
COMMON = {"kind", "title", "subtitle", "caption", "date", "time", "colors", "color", "bg", "accent",
          "note", "size", "lines", "items", "total", "messages", "events", "characters", "chara_ids",
          "place", "shop", "store", "mood", "scene", "highlight", "month", "year", "stem", "description",
          "clue", "from", "to", "seat", "name", "header", "footer", "text", "price", "tax", "app",
          "objects", "people", "weather", "stamp", "paper", "ink", "sky", "sign", "url", "status"}


def load(stem):
    path = R.CONTENT / "illust" / f"{stem}.json"
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    return data if isinstance(data, dict) else None


def s(v):
    """A value as display text."""
    if v is None:
        return ""
    if isinstance(v, float) and v.is_integer():
        v = int(v)
    if isinstance(v, (list, tuple)):
        return " ".join(s(x) for x in v)
    if isinstance(v, dict):
        return " ".join(s(x) for x in v.values())
    return str(v)


def text_list(v):
    if v is None:
        return []
    if isinstance(v, str):
        return v.split("\n")
    if isinstance(v, (list, tuple)):
        out = []
        for x in v:
            out += text_list(x) if isinstance(x, str) else [s(x)]
        return out
    return [s(v)]


def extras(data):
    """Lines for the fields no kind knows, in the file's order."""
    out = []
    for k, v in data.items():
        if k in COMMON or k.startswith("_"):
            continue
        if isinstance(v, (str, int, float)) and s(v):
            out.append(s(v))
        elif isinstance(v, list) and all(isinstance(x, (str, int, float)) for x in v):
            out += [s(x) for x in v]
    return out


def palette(data, default_bg, default_accent):
    cols = data.get("colors") if isinstance(data.get("colors"), dict) else {}
    bg = data.get("bg") or cols.get("bg") or cols.get("background") or cols.get("paper") or data.get("paper")
    acc = data.get("accent") or data.get("color") or cols.get("accent") or cols.get("main") or cols.get("ink")
    if isinstance(data.get("colors"), list) and data["colors"]:
        bg = bg or data["colors"][0]
        acc = acc or (data["colors"][1] if len(data["colors"]) > 1 else None)
    return safe_color(bg, default_bg), safe_color(acc, default_accent)


def draw_lines(c, lines, x, y, size, color, max_w, kind="regular", gap=1.45, center=False, limit=None):
    for raw in lines:
        for ln in wrap(raw, size, max_w, kind):
            if limit is not None and y > limit:
                return y
            if center:
                c.text((x + max_w / 2, y), ln, size, color, kind=kind, anchor="mm")
            else:
                c.text((x, y), ln, size, color, kind=kind, anchor="lm")
            y += size * gap
    return y


def _highlight_set(data):
    h = data.get("highlight")
    return set(text_list(h)) if h else set()


# --- kinds ---------------------------------------------------------------------------------

def receipt(data, cast):
    items = data.get("items") or []
    n = len(items) if isinstance(items, list) else 0
    ex = extras(data) + text_list(data.get("lines")) + text_list(data.get("note"))
    w = 440
    h = min(900, max(560, 330 + 44 * n + 34 * len(ex)))
    c = Canvas(w, h)
    paper, ink = palette(data, "#fffdf7", "#2a2a2a")
    # torn paper with a zigzag bottom
    pts = [(20, 0), (w - 20, 0), (w - 20, h - 16)]
    k = 0
    x = w - 20
    while x > 20:
        x2 = max(20, x - 16)
        pts.append(((x + x2) / 2, h - (4 if k % 2 == 0 else 16)))
        pts.append((x2, h - 16))
        x = x2
        k += 1
    c.polygon([(p[0] + 4, p[1] + 4) for p in pts], fill=(0, 0, 0, 50))
    c.polygon(pts, fill=paper)
    shop = s(data.get("shop") or data.get("store") or data.get("title") or "RECEIPT")
    y = 50
    c.text((w / 2, y), shop, fit_size(shop, 30, w - 80), ink)
    y += 40
    for ln in text_list(data.get("subtitle")) + text_list(data.get("place")):
        c.text((w / 2, y), ln, 18, ink, kind="regular")
        y += 26
    when = " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)
    if when:
        c.text((w / 2, y), when, 22, ink, kind="mono")
        y += 34
    c.line([(40, y), (w - 40, y)], ink, 2)
    y += 24
    hl = _highlight_set(data)
    if isinstance(items, list):
        for it in items:
            if isinstance(it, dict):
                name = s(it.get("name") or it.get("item") or it.get("label"))
                price = s(it.get("price") or it.get("value") or it.get("amount"))
                qty = s(it.get("qty") or it.get("count"))
                if qty and qty != "1":
                    name = f"{name} ×{qty}"
            elif isinstance(it, (list, tuple)):
                name, price = s(it[0]), s(it[1]) if len(it) > 1 else ""
            else:
                name, price = s(it), ""
            if price and price[0].isdigit():
                price = "¥" + price
            if name in hl or (price and price in hl):
                c.rect((34, y - 16, w - 34, y + 18), fill=rgba("#ffe45c", 170))
            c.text((44, y), name, 22, ink, kind="regular", anchor="lm")
            if price:
                c.text((w - 44, y), price, 22, ink, kind="mono", anchor="rm")
            y += 44
    c.line([(40, y - 10), (w - 40, y - 10)], ink, 1, joint=None)
    for key, label in (("tax", "内税"), ("total", "合計")):
        if data.get(key) is not None:
            v = s(data.get(key))
            if v and v[0].isdigit():
                v = "¥" + v
            size = 28 if key == "total" else 20
            c.text((44, y + 12), label, size, ink, anchor="lm")
            c.text((w - 44, y + 12), v, size, ink, kind="mono" if key != "total" else "bold", anchor="rm")
            y += size + 20
    y += 10
    y = draw_lines(c, ex, 44, y + 10, 19, ink, w - 88, limit=h - 70)
    for i in range(26):
        bw = 2 + (zlib.crc32(f"{shop}{i}".encode()) % 3)
        c.rect((80 + i * 11, h - 64, 80 + i * 11 + bw, h - 32), fill=ink)
    return c


def ticket(data, cast):
    w, h = 560, 300
    c = Canvas(w, h)
    paper, acc = palette(data, "#fff5e1", "#e0524f")
    c.rrect((8, 10, w - 4, h - 4), 22, fill=(0, 0, 0, 50))
    c.rrect((4, 6, w - 8, h - 8), 22, fill=paper)
    c.rrect((4, 6, 150, h - 8), 22, fill=acc)
    c.rect((120, 6, 150, h - 8), fill=acc)
    for y in range(20, h - 20, 18):
        c.circle(150, y, 4, fill=paper)
    title = s(data.get("title") or data.get("name") or "TICKET")
    c.text((77, h / 2), "TICKET", 22, "#ffffff")
    c.text((170, 46), title, fit_size(title, 32, w - 200), S.INK, anchor="lm")
    y = 92
    route = " → ".join(x for x in (s(data.get("from")), s(data.get("to"))) if x)
    for ln in ([route] if route else []) + text_list(data.get("place")):
        c.text((170, y), ln, 24, S.INK, anchor="lm")
        y += 36
    when = " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)
    if when:
        c.text((170, y), when, 24, acc, kind="bold", anchor="lm")
        y += 36
    if data.get("seat"):
        c.text((170, y), "座席 " + s(data.get("seat")), 22, S.INK, anchor="lm")
        y += 32
    if data.get("price"):
        p = s(data.get("price"))
        c.text((w - 30, h - 36), ("¥" + p) if p[:1].isdigit() else p, 24, S.INK, anchor="rm")
    draw_lines(c, text_list(data.get("lines")) + text_list(data.get("note")) + extras(data), 170, y + 4,
               18, S.INK_SOFT, w - 200, limit=h - 30)
    return c


def _chat_rows(data):
    rows = []
    for m in data.get("messages") or data.get("lines") or []:
        if isinstance(m, dict):
            who = m.get("name") or m.get("from") or m.get("chara_name") or ""
            text = m.get("text") or m.get("talk") or m.get("message") or ""
            side = m.get("side") or ("right" if m.get("me") or m.get("self") else "left")
            rows.append((s(who), s(text), s(m.get("time")), side == "right", m.get("chara_id")))
        else:
            rows.append(("", s(m), "", False, None))
    return rows


def chat(data, cast):
    """A screenshot of a chat screen (another app, or another group)."""
    rows = _chat_rows(data)
    w = 480
    body = []
    for who, text, t, right, cid in rows:
        lines = wrap(text, 20, 270, "regular")
        body.append((who, lines, t, right, cid))
    need = 150 + sum(34 + 26 * len(b[1]) + (18 if b[0] and not b[3] else 0) for b in body) \
        + 30 * len(extras(data))
    h = min(980, max(520, need))
    c = Canvas(w, h)
    bg, acc = palette(data, "#8cb3d9", S.HEADER_BOTTOM)
    c.rrect((0, 0, w, h), 30, fill="#111520")
    c.rrect((10, 10, w - 10, h - 10), 22, fill=bg)
    c.rect((10, 52, w - 10, 100), fill=acc)
    c.rrect((10, 10, w - 10, 60), 22, fill=acc)
    c.text((34, 30), s(data.get("time") or "12:00"), 16, "#ffffff", anchor="lm")
    title = s(data.get("title") or data.get("app") or "トーク")
    c.text((w / 2, 76), title, fit_size(title, 22, w - 80), "#ffffff")
    glyphs.back(c, 34, 76, 10, "#ffffff")
    y = 118
    if data.get("date"):
        d = s(data.get("date"))
        tw = text_size(d, 15)[0] + 24
        c.rrect((w / 2 - tw / 2, y - 2, w / 2 + tw / 2, y + 22), 11, fill=(0, 0, 0, 60))
        c.text((w / 2, y + 10), d, 15, "#ffffff")
        y += 36
    hl = _highlight_set(data)
    for who, lines, t, right, cid in body:
        if y > h - 60:
            break
        bw = max(text_size(ln, 20, "regular")[0] for ln in lines) + 26 if lines else 40
        bh = 16 + 26 * len(lines)
        fill = S.BUBBLE_GREEN if right else "#ffffff"
        if "\n".join(lines).replace("\n", "") in hl or any(ln in hl for ln in lines):
            fill = S.BUBBLE_YELLOW
        if right:
            x1 = w - 24
            c.rrect((x1 - bw, y, x1, y + bh), 14, fill=fill)
            for j, ln in enumerate(lines):
                c.text((x1 - bw + 13, y + 20 + 26 * j), ln, 20, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((x1 - bw - 6, y + bh - 8), t, 13, "#ffffff", kind="regular", anchor="rm")
        else:
            person = cast.get(cid) if isinstance(cid, int) else None
            if person is not None:
                c.paste(avatar.icon(person, cid).result().resize((40, 40), Image.LANCZOS), (20, y))
            else:
                col = avatar._pick(S.DISC_COLORS, who, "chat")
                c.circle(40, y + 20, 20, fill=col)
                c.text((40, y + 20), (who or "?")[:1], 18, S.INK)
            if who:
                c.text((70, y + 6), who, 14, "#ffffff", kind="regular", anchor="lm")
                y += 18
            c.rrect((70, y, 70 + bw, y + bh), 14, fill=fill)
            for j, ln in enumerate(lines):
                c.text((83, y + 20 + 26 * j), ln, 20, "#1d1d1d", kind="regular", anchor="lm")
            if t:
                c.text((76 + bw, y + bh - 8), t, 13, "#ffffff", kind="regular", anchor="lm")
        y += bh + 18
    draw_lines(c, extras(data) + text_list(data.get("note")), 30, y + 6, 16, "#ffffff", w - 60, limit=h - 30)
    return c


def note(data, cast):
    lines = text_list(data.get("lines") or data.get("text")) + extras(data)
    w = 480
    h = min(900, max(440, 150 + 44 * sum(len(wrap(ln, 26, w - 110)) for ln in lines)))
    c = Canvas(w, h)
    paper, ink = palette(data, "#fffbe6", "#2b3a67")
    c.rect((14, 14, w - 6, h - 6), fill=(0, 0, 0, 50))
    c.rect((8, 8, w - 12, h - 12), fill=paper)
    for y in range(110, h - 20, 44):
        c.line([(30, y + 16), (w - 34, y + 16)], rgba("#9fc3e8", 170), 2)
    c.line([(70, 8), (70, h - 12)], rgba("#e88b8b", 180), 2)
    c.rect((w / 2 - 60, 0, w / 2 + 60, 26), fill=rgba("#f2e3a0", 200))
    title = s(data.get("title"))
    if title:
        c.text((w / 2, 62), title, fit_size(title, 30, w - 100), ink, kind="bold")
    when = " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)
    if when:
        c.text((w - 40, 96), when, 18, ink, kind="regular", anchor="rm")
    draw_lines(c, lines, 84, 126, 26, ink, w - 120, gap=44 / 26, limit=h - 40)
    sign = s(data.get("sign") or data.get("name"))
    if sign:
        c.text((w - 40, h - 44), sign, 22, ink, kind="regular", anchor="rm")
    return c


def _scene_art(c, box, data, cast, seed):
    """A simple painted scene: sky and ground in the data's colours, the characters it names, objects."""
    x0, y0, x1, y1 = box
    mood = s(data.get("mood") or data.get("time_of_day") or data.get("sky") or "day")
    skies = {"night": ("#1b2340", "#3b4a70"), "dusk": ("#f29e6b", "#7a5aa6"), "evening": ("#f29e6b", "#7a5aa6"),
             "rain": ("#8a96a8", "#b8c2cf"), "dark": ("#141b2e", "#3a1f2e"), "day": ("#9cc8f2", "#e6f2fc"),
             "morning": ("#bfe0f7", "#fff1d6"), "indoor": ("#f2e6d6", "#e3d2bc")}
    key = next((k for k in skies if k in mood.lower()), "day")
    top, bottom = skies[key]
    cols = data.get("colors") if isinstance(data.get("colors"), dict) else {}
    top = safe_color(cols.get("sky") or cols.get("top"), top)
    bottom = safe_color(cols.get("ground") or cols.get("bottom"), bottom)
    c.gradient(box, top, bottom)
    w, h = x1 - x0, y1 - y0
    if key in ("night", "dark"):
        for i in range(30):
            r = zlib.crc32(f"{seed}star{i}".encode())
            c.circle(x0 + r % int(w), y0 + (r >> 8) % int(h * 0.45), 1.5 + (r >> 16) % 2, fill=(255, 255, 255, 200))
        c.circle(x1 - w * 0.22, y0 + h * 0.14, min(w, h) * 0.07, fill="#fff4c2")
    elif key in ("day", "morning"):
        c.circle(x1 - w * 0.2, y0 + h * 0.14, min(w, h) * 0.08, fill=(255, 250, 220, 230))
    if key == "rain" or "雨" in s(data.get("weather")) or "rain" in s(data.get("weather")).lower():
        for i in range(60):
            r = zlib.crc32(f"{seed}rain{i}".encode())
            rx, ry = x0 + r % int(w), y0 + (r >> 8) % int(h)
            c.line([(rx, ry), (rx - 6, ry + 22)], (255, 255, 255, 140), 2)
    if key != "indoor":
        # a row of buildings
        x = x0
        i = 0
        while x < x1:
            r = zlib.crc32(f"{seed}b{i}".encode())
            bw = 50 + r % 60
            bh = h * (0.18 + ((r >> 8) % 20) / 100)
            col = mix(bottom, "#1f2a44", 0.55)
            c.rect((x, y1 - h * 0.22 - bh, x + bw - 4, y1 - h * 0.22), fill=col)
            for wy in range(int(y1 - h * 0.22 - bh + 12), int(y1 - h * 0.22 - 10), 22):
                for wx in range(int(x + 8), int(x + bw - 14), 16):
                    if (wx * 7 + wy * 3 + r) % 5 < 2:
                        c.rect((wx, wy, wx + 7, wy + 10), fill=(255, 228, 150, 180 if key in ("night", "dark") else 90))
            x += bw
            i += 1
        c.rect((x0, y1 - h * 0.22, x1, y1), fill=mix(bottom, "#1f2a44", 0.3))
    ids = data.get("characters") or data.get("chara_ids") or data.get("people") or []
    ids = [i for i in ids if isinstance(i, int)] if isinstance(ids, list) else []
    if ids:
        n = len(ids)
        size = min(w * 0.6 / n + 40, h * 0.42, 300)
        for k, cid in enumerate(ids):
            cx = x0 + w * (k + 1) / (n + 1)
            img = avatar.icon(cast.get(cid), cid).result().resize((int(size), int(size)), Image.LANCZOS)
            c.paste(img, (cx - size / 2, y1 - h * 0.2 - size))
    objs = text_list(data.get("objects"))
    if objs:
        y = y0 + 24
        for ob in objs[:6]:
            tw = text_size(ob, 20)[0] + 24
            c.rrect((x0 + 16, y, x0 + 16 + tw, y + 32), 10, fill=(255, 255, 255, 200))
            c.text((x0 + 16 + tw / 2, y + 16), ob, 20, S.INK)
            y += 40


def photo(data, cast):
    w, h = 560, 480
    c = Canvas(w, h)
    c.rect((12, 14, w - 4, h - 2), fill=(0, 0, 0, 60))
    c.rect((6, 6, w - 10, h - 10), fill="#ffffff")
    _scene_art(c, (24, 24, w - 28, h - 96), data, cast, s(data.get("title")) + "photo")
    cap = s(data.get("caption") or data.get("title"))
    when = " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)
    if when:
        c.text((w - 40, h - 122), when, 22, "#ff9a3c", kind="mono", anchor="rm", stroke=2, stroke_fill="#3a2a1a")
    lines = ([cap] if cap else []) + extras(data) + text_list(data.get("note"))
    draw_lines(c, lines[:3], 28, h - 74, 20, S.INK, w - 56, kind="bold", gap=1.35, center=True)
    return c


def poster(data, cast):
    w, h = 480, 680
    c = Canvas(w, h)
    bg, acc = palette(data, "#1f2a44", "#f2c14e")
    c.rect((10, 12, w - 2, h - 2), fill=(0, 0, 0, 60))
    c.rect((4, 4, w - 8, h - 8), fill=bg)
    ui.burst(c, w / 2, 250, 80, 240, 16, rgba(lighten(bg, 0.12)))
    title = s(data.get("title") or "お知らせ")
    tl = wrap(title, 52, w - 60, "bold")[:3]
    y = 90
    for ln in tl:
        c.text((w / 2, y), ln, 52, acc, stroke=3, stroke_fill=darken(bg, 0.4))
        y += 66
    for ln in text_list(data.get("subtitle")):
        c.text((w / 2, y), ln, 26, "#ffffff")
        y += 40
    when = " ".join(x for x in (s(data.get("date")), s(data.get("time"))) if x)
    place = s(data.get("place"))
    y = max(y + 20, 330)
    for ln in [when, place]:
        if ln:
            c.rrect((40, y, w - 40, y + 56), 14, fill=(255, 255, 255, 235))
            c.text((w / 2, y + 28), ln, fit_size(ln, 26, w - 100), S.INK)
            y += 70
    draw_lines(c, text_list(data.get("lines")) + extras(data) + text_list(data.get("note")), 40, y + 16, 22,
               "#ffffff", w - 80, center=True, limit=h - 40)
    return c


def calendar(data, cast):
    w, h = 520, 560
    c = Canvas(w, h)
    bg, acc = palette(data, "#ffffff", "#e0524f")
    c.rrect((8, 10, w - 2, h - 2), 20, fill=(0, 0, 0, 50))
    c.rrect((4, 4, w - 8, h - 8), 20, fill=bg)
    c.rrect((4, 4, w - 8, 90), 20, fill=acc)
    c.rect((4, 60, w - 8, 90), fill=acc)
    month = s(data.get("month") or data.get("title") or "")
    year = s(data.get("year"))
    c.text((w / 2, 48), (f"{year}年 " if year else "") + (month if month else "カレンダー"),
           30, "#ffffff")
    days = ["日", "月", "火", "水", "木", "金", "土"]
    cw = (w - 40) / 7
    for i, d in enumerate(days):
        col = "#e0524f" if i == 0 else ("#4f86d9" if i == 6 else S.INK_SOFT)
        c.text((20 + cw * (i + 0.5), 112), d, 18, col)
    events = {}
    for e in data.get("events") or []:
        if isinstance(e, dict):
            day = e.get("day") or e.get("date")
            try:
                day = int(str(day).split("/")[-1].split("-")[-1].rstrip("日"))
            except ValueError:
                continue
            events[day] = s(e.get("text") or e.get("title") or e.get("label"))
    start = int(data.get("start_weekday", 0)) % 7 if isinstance(data.get("start_weekday"), int) else 0
    ndays = int(data.get("days", 31)) if isinstance(data.get("days"), int) else 31
    rows = math.ceil((start + ndays) / 7)
    rh = (h - 150 - 40) / rows
    for d in range(1, ndays + 1):
        k = start + d - 1
        cx = 20 + cw * (k % 7)
        cy = 132 + rh * (k // 7)
        if d in events:
            c.rrect((cx + 2, cy + 2, cx + cw - 2, cy + rh - 2), 8, fill=rgba("#ffe45c", 200))
        c.text((cx + 10, cy + 16), str(d), 18, S.INK if k % 7 not in (0, 6) else "#e0524f", anchor="lm")
        if d in events:
            lines = wrap(events[d], 12, cw - 6, "bold")[:3]
            for j, ln in enumerate(lines):
                c.text((cx + cw / 2, cy + 36 + 14 * j), ln, 12, "#c0392b")
    draw_lines(c, extras(data) + text_list(data.get("note")), 24, h - 26, 16, S.INK_SOFT, w - 48, limit=h)
    return c


def screen(data, cast):
    """A phone screen: a map, a weather or shop page, a post; title, then lines and items."""
    w, h = 480, 760
    c = Canvas(w, h)
    bg, acc = palette(data, "#f5f7fb", "#4f86d9")
    c.rrect((0, 0, w, h), 36, fill="#111520")
    c.rrect((12, 12, w - 12, h - 12), 26, fill=bg)
    c.rrect((12, 12, w - 12, 120), 26, fill=acc)
    c.rect((12, 80, w - 12, 120), fill=acc)
    c.text((36, 36), s(data.get("time") or "12:00"), 16, "#ffffff", anchor="lm")
    app = s(data.get("app"))
    title = s(data.get("title") or app or "")
    c.text((w / 2, 84), title, fit_size(title, 28, w - 60), "#ffffff")
    y = 150
    if app and title != app:
        c.text((w / 2, y), app, 18, S.INK_SOFT)
        y += 34
    when = s(data.get("date"))
    if when:
        c.text((w / 2, y), when, 22, S.INK)
        y += 40
    if data.get("weather") or data.get("place"):
        c.rrect((36, y, w - 36, y + 150), 20, fill="#ffffff")
        wt = s(data.get("weather"))
        if wt:
            if "雨" in wt or "rain" in wt.lower():
                c.ellipse((70, y + 30, 170, y + 90), fill="#9aa7b8")
                for k in range(4):
                    c.line([(86 + k * 22, y + 100), (80 + k * 22, y + 124)], "#4f86d9", 4)
            elif "曇" in wt or "cloud" in wt.lower():
                c.ellipse((64, y + 40, 180, y + 110), fill="#b8c2cf")
            else:
                ui.burst(c, 120, y + 75, 34, 50, 12, "#f2c14e")
                c.circle(120, y + 75, 32, fill="#f7b733")
        c.text((w / 2 + 60, y + 55), wt or s(data.get("place")), 30 if wt else 26, S.INK)
        if wt and data.get("place"):
            c.text((w / 2 + 60, y + 100), s(data.get("place")), 20, S.INK_SOFT)
        y += 176
    items = data.get("items") or []
    hl = _highlight_set(data)
    if isinstance(items, list):
        for it in items:
            if isinstance(it, dict):
                left = s(it.get("name") or it.get("label") or it.get("time") or it.get("item"))
                right = s(it.get("value") or it.get("price") or it.get("text") or it.get("status"))
            elif isinstance(it, (list, tuple)):
                left, right = s(it[0]), s(it[1]) if len(it) > 1 else ""
            else:
                left, right = s(it), ""
            if y > h - 80:
                break
            fill = rgba("#ffe45c", 200) if (left in hl or right in hl) else "#ffffff"
            c.rrect((36, y, w - 36, y + 52), 12, fill=fill)
            c.text((54, y + 26), left, fit_size(left, 20, (w - 110) * (0.6 if right else 1.0), "regular"),
                   S.INK, kind="regular", anchor="lm")
            if right:
                c.text((w - 54, y + 26), right, fit_size(right, 20, (w - 110) * 0.4), S.INK, anchor="rm")
            y += 62
    y = draw_lines(c, text_list(data.get("lines")) + extras(data) + text_list(data.get("note")), 40, y + 16, 21,
                   S.INK, w - 80, limit=h - 50)
    return c


def scene(data, cast, full=False):
    """A full-screen story picture (640 x 1136) or a plain illustration of a scene."""
    w, h = (640, 1136) if full else (560, 420)
    c = Canvas(w, h, ss=2 if full else 3)
    stem = s(data.get("stem") or data.get("title"))
    _scene_art(c, (0, 0, w, h), data, cast, stem)
    # darken the lower part so that text over it (the prologue's scroll) stays readable
    if full:
        c.gradient((0, h * 0.45, w, h), (0, 0, 0, 0), (0, 0, 0, 150))
    title = s(data.get("title"))
    cap = s(data.get("caption"))
    lines = text_list(data.get("text")) + text_list(data.get("lines")) + extras(data)
    if full:
        if title:
            c.text((w / 2, 150), title, fit_size(title, 64, w - 60), "#ffffff", stroke=4, stroke_fill=(0, 0, 0, 160))
        y = h - 170 - 38 * len(lines[:3])
        for ln in lines[:3]:
            c.text((w / 2, y), ln, fit_size(ln, 28, w - 60, "regular"), "#ffffff", kind="regular")
            y += 40
        if cap:
            c.text((w / 2, h - 110), cap, fit_size(cap, 30, w - 60), "#ffffff")
    else:
        if cap or title:
            c.rect((0, h - 56, w, h), fill=(0, 0, 0, 120))
            t = cap or title
            c.text((w / 2, h - 28), t, fit_size(t, 24, w - 30), "#ffffff")
    return c


KINDS = {"receipt": receipt, "ticket": ticket, "chat": chat, "note": note, "photo": photo, "poster": poster,
         "calendar": calendar, "screen": screen}


def fallback(stem, full=False):
    """A clear generic picture for an illustration whose data has not been written."""
    w, h = (640, 1136) if full else (480, 360)
    c = Canvas(w, h, ss=2)
    c.rrect((0, 0, w, h), 0 if full else 24, fill="#e6ebf3")
    c.rrect((16, 16, w - 16, h - 16), 18, outline="#b3bccb", width=4)
    glyphs.magnifier(c, w / 2, h / 2 - 30, min(w, h) * 0.16, "#8a94a6")
    c.text((w / 2, h / 2 + min(w, h) * 0.22), "画像", 28, "#636c7d")
    return c


def draw_named(name, cast, full=False):
    """Draws image/illust/<name> (or a story picture) from tools/content/illust/<stem>.json."""
    stem = name[:-4] if name.endswith(".png") else name
    data = load(stem)
    if data is None:
        FALLBACKS.append(stem)
        return fallback(stem, full)
    data.setdefault("stem", stem)
    kind = s(data.get("kind")).lower()
    if full or kind == "scene":
        return scene(data, cast, full=full)
    fn = KINDS.get(kind, note if data.get("lines") else photo)
    return fn(data, cast)
