"""Things a photo in the chat shows, drawn as the things: a price tag, a name badge, a licence plate,
a coaster, a bento, wine glasses, a cherry tree ... Each draws itself into a box in design units, with
its words written on it as the thing carries them, large enough to read in the chat's half size.
"""
import math
import zlib

from .canvas import darken, lighten, mix, rgba
from . import style as S


def _rnd(key, i, span):
    return zlib.crc32(f"{key}{i}".encode()) % max(1, int(span))


# --- shop things ---------------------------------------------------------------------------------

def price_tag(c, box, price, shop="", hole_to=None, paper="#fbf7ee", ink="#2b2b2b", accent="#8c2f39"):
    """A shop's paper price tag: a card with its top corners cut, a punched hole with a ring and its
    string running to hole_to; the shop's name printed at the top, the price large below."""
    x0, y0, x1, y1 = box
    w = x1 - x0
    cut = w * 0.18
    pts = [(x0 + cut, y0), (x1 - cut, y0), (x1, y0 + cut), (x1, y1), (x0, y1), (x0, y0 + cut)]
    c.polygon([(x + 4, y + 5) for x, y in pts], fill=(0, 0, 0, 55))
    c.polygon(pts, fill=paper, outline=rgba(darken(paper, 0.25)), width=1.5)
    hx, hy = (x0 + x1) / 2, y0 + cut * 0.62
    if hole_to:
        # the string: a loop through the hole, then away to what the tag hangs from
        c.line([(hx, hy), ((hx + hole_to[0]) / 2 + 6, (hy + hole_to[1]) / 2 - 10), hole_to], "#c9a15a", 2.5)
    c.circle(hx, hy, 9, fill=lighten(accent, 0.55))
    c.circle(hx, hy, 5, fill=(60, 40, 30, 255))
    y = hy + 22
    if shop:
        c.rect((x0 + 10, y - 4, x1 - 10, y - 2), fill=accent)
        _, _, sh = c.text_block(((x0 + x1) / 2, y + 6), shop, 24, w - 24, accent, kind="serif", max_lines=2,
                                min_size=15, anchor="mt", leading=1.15)
        y += sh + 18
        c.rect((x0 + 10, y - 6, x1 - 10, y - 4), fill=accent)
    if price:
        # the number and what follows it ((税込)) on separate lines when they do not fit on one
        c.text_block(((x0 + x1) / 2, (y + y1 - 34) / 2), price, 40, w - 20, ink, max_lines=2, min_size=22,
                     leading=1.05)
    for k in range(22):
        bw = 1 + _rnd(price, k, 3)
        bx = x0 + w * 0.2 + k * (w * 0.6 / 22)
        c.rect((bx, y1 - 28, bx + bw, y1 - 12), fill=ink)


def blossom(c, cx, cy, r, petal="#f48fb1", ground="#ffffff", heart="#c2185b"):
    """A cherry blossom as a print shows it: five round petals, each with the notch at its tip that
    tells it from any other flower, and a dark heart. ground is the cloth's colour (the notches)."""
    for k in range(5):
        a = -math.pi / 2 + 2 * math.pi * k / 5
        c.circle(cx + math.cos(a) * r * 0.52, cy + math.sin(a) * r * 0.52, r * 0.44, fill=petal)
    for k in range(5):
        a = -math.pi / 2 + 2 * math.pi * k / 5
        c.circle(cx + math.cos(a) * r * 0.98, cy + math.sin(a) * r * 0.98, r * 0.14, fill=ground)
    c.circle(cx, cy, r * 0.22, fill=heart)
    for k in range(5):
        a = -math.pi / 2 + math.pi / 5 + 2 * math.pi * k / 5
        c.circle(cx + math.cos(a) * r * 0.34, cy + math.sin(a) * r * 0.34, r * 0.07, fill=heart)


def _rose(c, rx, ry, r, pattern):
    c.circle(rx, ry, r, fill=pattern)
    c.circle(rx, ry, r * 0.55, fill=lighten(pattern, 0.3))
    c.arc((rx - r * 0.5, ry - r * 0.5, rx + r * 0.5, ry + r * 0.5), 30, 250, darken(pattern, 0.25), 1.6)
    c.ellipse((rx + r * 0.7, ry - 3, rx + r * 1.6, ry + 4), fill="#6b9a5b")


def cloth_print(c, box, motif, colour, pattern, seed="print"):
    """A cloth's printed pattern inside box: small cherry blossoms ("sakura") or roses, strewn evenly."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    if motif == "sakura":
        # a half-drop grid centred on the cloth, nudged a little, so the small flowers read as a print
        step = 36
        cols, rows = int((w - 24) // step) + 1, int((h - 24) // step) + 1
        left = x0 + (w - (cols - 1) * step - step / 2) / 2
        top = y0 + (h - (rows - 1) * step) / 2
        for j in range(rows):
            for i in range(cols):
                bx = left + i * step + (step / 2 if j % 2 else 0) + _rnd(seed + "x", i * 31 + j, 7) - 3
                by = top + j * step + _rnd(seed + "y", i * 31 + j, 7) - 3
                blossom(c, bx, by, 10 + _rnd(seed + "r", i * 7 + j, 3), petal=pattern, ground=colour)
        return
    for k in range(14):
        r = 8 + _rnd(seed + "r", k, 6)
        _rose(c, x0 + 18 + _rnd(seed + "x", k, w - 40), y0 + 18 + _rnd(seed + "y", k, h * 0.62), r, pattern)


def scarf(c, box, colour="#f3e6ef", pattern="#d9577f", motif="rose"):
    """A folded silk scarf with a rose print (or another motif), laid with one corner hanging down."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.polygon([(x0 + 6, y0 + 10), (x1, y0), (x1 - 4, y1 - h * 0.25), (x1 - w * 0.12, y1), (x0, y1 - h * 0.1)],
              fill=(0, 0, 0, 40))
    body = [(x0, y0 + 6), (x1 - 6, y0), (x1 - 10, y1 - h * 0.28), (x1 - w * 0.16, y1 - 8), (x0 + 4, y1 - h * 0.14)]
    c.polygon(body, fill=colour)
    if motif == "rose":
        for k in range(14):
            r = 8 + _rnd("roser", k, 6)
            _rose(c, x0 + 18 + _rnd("rose", k, w - 40), y0 + 18 + _rnd("rosey", k, h * 0.62), r, pattern)
    else:
        cloth_print(c, (x0 + 6, y0 + 8, x1 - 16, y1 - h * 0.3), motif, colour, pattern)
    # folds: soft light and shade across the silk
    for k in range(3):
        fy = y0 + h * (0.22 + k * 0.22)
        c.line([(x0 + 4, fy + 4), (x1 - 8, fy - 6)], (255, 255, 255, 90), 6)
        c.line([(x0 + 4, fy + 12), (x1 - 8, fy + 2)], (120, 60, 80, 40), 3)
    c.polygon(body, outline=rgba(darken(colour, 0.2)), width=1.5)
    return (x1 - w * 0.16, y1 - 10)  # the hanging corner, where a tag's string is tied


def folded_scarf(c, box, colour="#fbf3f5", pattern="#f08db0", motif="sakura"):
    """A silk scarf folded square as a shop packs it: the printed top fold with a sheen across it,
    the folded layers showing at the front edge and a hemmed border."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    front = h * 0.16
    c.rrect((x0 + 4, y0 + 6, x1 + 4, y1 + 6), 6, fill=(0, 0, 0, 45))
    c.rrect(box, 6, fill=colour)
    cloth_print(c, (x0 + 4, y0 + 4, x1 - 4, y1 - front), motif, colour, pattern, seed="fold")
    c.rrect((x0 + 7, y0 + 7, x1 - 7, y1 - front - 5), 4, outline=rgba(pattern, 150), width=2)
    # the sheen of silk: two soft light bands across the top fold
    for k in range(2):
        sy = y0 + h * (0.22 + k * 0.34)
        c.line([(x0 + 6, sy + h * 0.14), (x1 - 6, sy)], (255, 255, 255, 70), 12)
    # the folds at the front: the cloth turned under, layer on layer, each a shade darker
    for k in range(3):
        ly = y1 - front + k * front / 3
        c.rect((x0 + k * 2, ly, x1 - k * 2, ly + front / 3), fill=darken(colour, 0.05 + k * 0.05))
        c.line([(x0 + k * 2, ly), (x1 - k * 2, ly)], rgba(darken(colour, 0.22)), 1.5)
        for j in range(6):
            c.circle(x0 + 16 + j * (w - 32) / 5, ly + front / 6, 2.2, fill=rgba(pattern, 170))


def open_gift_box(c, base, lid, brand="", colour="#f4a7bf", ink="#ffffff"):
    """An open gift box seen from the front and a little above: the base with its tissue paper, and
    its lid stood up behind it, the brand printed large across the lid. Returns the box's inside,
    where what it holds lies."""
    x0, y0, x1, y1 = base
    lx0, ly0, lx1, ly1 = lid
    deep = darken(colour, 0.14)
    # the lid, leaning on the wall: its face and its rim
    c.rect((lx0 + 6, ly0 + 8, lx1 + 6, ly1 + 4), fill=(0, 0, 0, 45))
    c.rect(lid, fill=colour)
    c.rect((lx0, ly1 - (ly1 - ly0) * 0.16, lx1, ly1), fill=deep)
    c.rect((lx0 + 8, ly0 + 8, lx1 - 8, ly1 - (ly1 - ly0) * 0.16 - 8), outline=rgba(lighten(colour, 0.45)), width=2)
    if brand:
        # a brand's words stacked large on the lid, as a box is printed
        words = brand.split()
        size = (ly1 - ly0) * 0.2
        while size > 14 and max(c.text_width(wd, size, "serif") for wd in words) > lx1 - lx0 - 30:
            size -= 1
        step = size * 1.15
        top = ly0 + (ly1 - ly0) * 0.42 - step * (len(words) - 1) / 2
        for k, wd in enumerate(words):
            c.text(((lx0 + lx1) / 2, top + k * step), wd, size, ink, kind="serif", stroke=1.5,
                   stroke_fill=darken(colour, 0.35))
    # the base: its front face below the rim, the rim, the tissue paper inside
    front = (y1 - y0) * 0.2
    c.rect((x0 + 6, y0 + 8, x1 + 8, y1 + 8), fill=(0, 0, 0, 55))
    c.rect((x0, y1 - front, x1, y1), fill=deep)
    c.rect((x0, y0, x1, y1 - front), fill=colour)
    inner = (x0 + 12, y0 + 10, x1 - 12, y1 - front - 6)
    c.rect(inner, fill="#fffafc")
    for k in range(5):
        tx = inner[0] + (inner[2] - inner[0]) * (k + 0.5) / 5
        c.line([(tx - 14, inner[1]), (tx + 10, inner[3])], (230, 200, 212, 160), 1.5)
    return inner


def ribbon(c, x0, y0, x1, y1, colour="#e86a9a"):
    """A satin ribbon laid loose on the table from (x0, y0), a bow at its end (x1, y1): two loops, a
    knot and two tails."""
    shade = darken(colour, 0.2)
    pts = []
    for i in range(25):
        t = i / 24
        pts.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + math.sin(t * math.pi * 2) * 12))
    c.line(pts, colour, 8)
    c.line([(x + 1, y + 3) for x, y in pts], (0, 0, 0, 30), 3)
    bx, by, r = x1, y1, 22
    for side in (-1, 1):
        c.polygon([(bx, by), (bx + side * r * 1.6, by - r * 0.9), (bx + side * r * 1.7, by + r * 0.7)], fill=colour,
                  outline=shade, width=2)
    c.polygon([(bx - 4, by), (bx - r * 0.9, by + r * 1.8), (bx - r * 0.4, by + r * 1.9)], fill=shade)
    c.polygon([(bx + 4, by), (bx + r * 0.8, by + r * 1.9), (bx + r * 0.3, by + r * 2.0)], fill=shade)
    c.circle(bx, by, r * 0.42, fill=shade)
    c.circle(bx - 2, by - 2, r * 0.2, fill=lighten(colour, 0.3))


def gift_box(c, box, colour="#2c3e63", ribbon="#c9a15a"):
    x0, y0, x1, y1 = box
    c.rect((x0 + 6, y0 + 8, x1 + 6, y1 + 6), fill=(0, 0, 0, 50))
    c.rect(box, fill=colour)
    c.rect((x0, y0, x1, y0 + (y1 - y0) * 0.18), fill=lighten(colour, 0.12))
    mx = x0 + (x1 - x0) * 0.3
    c.rect((mx - 8, y0, mx + 8, y1), fill=ribbon)


def name_badge(c, box, name, ink="#1f2a44", plate="#ffffff", shop=""):
    """A staff name badge: a white plate with a clip at the top, the name large; a role or a shop's
    name above it on a red band ("テレビ担当 田中": the band reads テレビ担当)."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    if not shop and " " in name.strip():
        shop, name = name.strip().rsplit(" ", 1)
    c.rrect((x0 + 3, y0 + 4, x1 + 3, y1 + 4), 8, fill=(0, 0, 0, 70))
    c.rrect(box, 8, fill=plate, outline=rgba("#9aa3b2"), width=2)
    c.rrect((x0 + w * 0.3, y0 - h * 0.16, x1 - w * 0.3, y0 + h * 0.12), 4, fill="#b8bec8",
            outline=rgba("#7d8594"), width=1.5)
    top = y0 + h * 0.14
    if shop:
        c.rect((x0 + 4, top, x1 - 4, top + h * 0.26), fill=rgba("#d32f2f"))
        c.text_block(((x0 + x1) / 2, top + h * 0.13), shop, h * 0.2, w - 12, "#ffffff", max_lines=1, min_size=8)
        top += h * 0.26
    c.text_block(((x0 + x1) / 2, (top + y1) / 2), name, min(h * 0.5, (y1 - top) * 0.78), w - 14, ink, max_lines=1,
                 min_size=12)


def price_card(c, box, words, ink="#1f2a44", price_ink="#d32f2f"):
    """A shop's price card standing under a product: what it is on the first line, the price large
    and red below. words as written on the data, "4K 55型 ¥128,000"."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    parts = words.split()
    k = next((i for i, p in enumerate(parts) if p.startswith("¥") or p.endswith("円")), len(parts))
    what, price = " ".join(parts[:k]), " ".join(parts[k:])
    c.rect((x0 + 3, y0 + 4, x1 + 3, y1 + 4), fill=(0, 0, 0, 50))
    c.rect(box, fill="#ffffff", outline=rgba("#c9ced8"), width=1.5)
    c.rect((x0, y0, x1, y0 + 6), fill=price_ink)
    if what and price:
        c.text_block(((x0 + x1) / 2, y0 + 6 + h * 0.22), what, h * 0.26, w - 12, ink, max_lines=1, min_size=12)
        c.text_block(((x0 + x1) / 2, y0 + 6 + h * 0.62), price, h * 0.36, w - 10, price_ink, max_lines=1, min_size=14)
    else:
        c.text_block(((x0 + x1) / 2, (y0 + y1) / 2 + 3), words, h * 0.34, w - 12, price_ink, max_lines=2,
                     min_size=12, leading=1.1)


def pop_card(c, box, words, fill="#ffe45c", ink="#d32f2f"):
    """A shop's POP: a bright card with a zigzag edge, its words in bold red, on two lines when long."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    pts = []
    n = 14
    for i in range(n * 2):
        a = 2 * math.pi * i / (n * 2)
        r = 1.0 if i % 2 == 0 else 0.9
        pts.append(((x0 + x1) / 2 + math.cos(a) * w / 2 * r, (y0 + y1) / 2 + math.sin(a) * h / 2 * r))
    c.polygon([(x + 3, y + 4) for x, y in pts], fill=(0, 0, 0, 50))
    c.polygon(pts, fill=fill, outline=rgba(ink), width=2)
    c.text_block(((x0 + x1) / 2, (y0 + y1) / 2), words, h * 0.3, w * 0.72, ink, max_lines=2, min_size=12,
                 leading=1.1)


def hanging_sign(c, box, word, fill="#1e5fa8", ink="#ffffff"):
    """A sign hung from the ceiling on two wires, a word on it."""
    x0, y0, x1, y1 = box
    c.line([(x0 + 20, 0), (x0 + 20, y0)], "#8a94a6", 2)
    c.line([(x1 - 20, 0), (x1 - 20, y0)], "#8a94a6", 2)
    c.rrect(box, 6, fill=fill, outline=rgba(darken(fill, 0.3)), width=2)
    c.text_block(((x0 + x1) / 2, (y0 + y1) / 2), word, (y1 - y0) * 0.56, x1 - x0 - 16, ink, max_lines=1, min_size=10)


def tv_shelf(c, box, n=3, seed="tv"):
    """A shop's wall of televisions, each screen lit with a picture."""
    x0, y0, x1, y1 = box
    w = (x1 - x0) / n
    for k in range(n):
        tx0, tx1 = x0 + k * w + 6, x0 + (k + 1) * w - 6
        c.rrect((tx0, y0, tx1, y1 - 10), 4, fill="#1b1f27")
        hue = ["#5aa2f0", "#5fd18a", "#f2b53c", "#e07a5f"][(k + _rnd(seed, k, 4)) % 4]
        c.gradient((tx0 + 4, y0 + 4, tx1 - 4, y1 - 14), lighten(hue, 0.3), darken(hue, 0.2))
        c.rect(((tx0 + tx1) / 2 - 6, y1 - 10, (tx0 + tx1) / 2 + 6, y1), fill="#3a3f4a")


# --- on the road -----------------------------------------------------------------------------------

def licence_plate(c, box, text):
    """A Japanese licence plate: the region and class number above, the kana and the number below.
    text is written as on the data, "品川 300 わ 12-34"."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    parts = text.split()
    top = " ".join(parts[:2]) if len(parts) >= 4 else text
    kana = parts[2] if len(parts) >= 4 else ""
    number = " ".join(parts[3:]) if len(parts) >= 4 else ""
    c.rrect((x0 + 2, y0 + 3, x1 + 2, y1 + 3), h * 0.1, fill=(0, 0, 0, 80))
    c.rrect(box, h * 0.1, fill="#ffffff", outline=rgba("#2f6b3a"), width=max(2, h * 0.04))
    ink = "#1f5e2e"
    for bx in (x0 + w * 0.14, x1 - w * 0.14):
        c.circle(bx, y0 + h * 0.16, h * 0.045, fill="#b8bec8")
    c.text_block(((x0 + x1) / 2, y0 + h * 0.25), top, h * 0.3, w * 0.62, ink, max_lines=1, min_size=8)
    if kana:
        c.text_block((x0 + w * 0.12, y0 + h * 0.66), kana, h * 0.36, w * 0.18, ink, max_lines=1, min_size=8)
    if number:
        c.text_block((x0 + w * 0.58, y0 + h * 0.64), number, h * 0.58, w * 0.72, ink, max_lines=1, min_size=8)


def car_rear(c, box, body="#f4f6f8", plate_text=""):
    """A low sports car seen from behind: rear window, tail lights, the plate in the middle."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cx = (x0 + x1) / 2
    c.ellipse((x0 - 6, y1 - h * 0.1, x1 + 6, y1 + h * 0.08), fill=(0, 0, 0, 90))
    for wx in (x0 + w * 0.06, x1 - w * 0.2):
        c.rrect((wx, y1 - h * 0.3, wx + w * 0.14, y1), 8, fill="#1b1b1f")
    shade = darken(body, 0.12)
    c.polygon([(x0 + w * 0.2, y0 + h * 0.05), (x1 - w * 0.2, y0 + h * 0.05), (x1 - w * 0.06, y0 + h * 0.4),
               (x0 + w * 0.06, y0 + h * 0.4)], fill=shade)
    c.polygon([(x0 + w * 0.25, y0 + h * 0.1), (x1 - w * 0.25, y0 + h * 0.1), (x1 - w * 0.14, y0 + h * 0.36),
               (x0 + w * 0.14, y0 + h * 0.36)], fill="#2d3a4d")
    c.line([(x0 + w * 0.3, y0 + h * 0.14), (x0 + w * 0.22, y0 + h * 0.32)], (255, 255, 255, 90), 4)
    c.rrect((x0, y0 + h * 0.36, x1, y1 - h * 0.08), h * 0.12, fill=body, outline=rgba(darken(body, 0.25)), width=2)
    for side in (-1, 1):
        lx = cx + side * w * 0.36
        c.rrect((lx - w * 0.11, y0 + h * 0.44, lx + w * 0.11, y0 + h * 0.56), 6, fill="#d62828",
                outline=rgba("#7a1010"), width=1.5)
    c.rect((x0 + w * 0.08, y1 - h * 0.16, x1 - w * 0.08, y1 - h * 0.1), fill=darken(body, 0.3))
    pw = w * 0.46
    ph = pw / 2  # a plate is twice as wide as it is high
    if plate_text:
        licence_plate(c, (cx - pw / 2, y0 + h * 0.47, cx + pw / 2, y0 + h * 0.47 + ph), plate_text)


def small_car(c, cx, cy, r, body="#3a7d44"):
    """A small car seen from the side, as a map app marks a drive: body, cabin windows, two wheels."""
    c.rrect((cx - r, cy - r * 0.2, cx + r, cy + r * 0.35), r * 0.18, fill=body)
    c.polygon([(cx - r * 0.55, cy - r * 0.2), (cx - r * 0.3, cy - r * 0.62), (cx + r * 0.35, cy - r * 0.62),
               (cx + r * 0.62, cy - r * 0.2)], fill=body)
    c.polygon([(cx - r * 0.42, cy - r * 0.24), (cx - r * 0.24, cy - r * 0.52), (cx - r * 0.02, cy - r * 0.52),
               (cx - r * 0.02, cy - r * 0.24)], fill="#e6f2fc")
    c.polygon([(cx + r * 0.06, cy - r * 0.24), (cx + r * 0.06, cy - r * 0.52), (cx + r * 0.3, cy - r * 0.52),
               (cx + r * 0.48, cy - r * 0.24)], fill="#e6f2fc")
    for wx in (cx - r * 0.55, cx + r * 0.55):
        c.circle(wx, cy + r * 0.35, r * 0.24, fill="#2b2b2b")
        c.circle(wx, cy + r * 0.35, r * 0.1, fill="#c9ced8")


def route_map(c, box, accent="#3a7d44", by="car"):
    """A map app's route: blocks between streets, the bay along one side, the route drawn thick from
    the start's dot to the destination's pin, and how it is travelled (a car) on its way."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect(box, 14, fill="#fbfaf4", outline=rgba("#cfd6cc"), width=1.5)
    c.polygon([(x1 - w * 0.3, y1 - 1), (x1 - 1, y1 - h * 0.7), (x1 - 1, y1 - 12), (x1 - 12, y1 - 1)], fill="#a9cfe8")
    for k in range(1, 7):
        xx = x0 + w * k / 7
        c.line([(xx, y0 + 3), (xx - w * 0.03, y1 - 3)], "#e3e6de", 4)
    for k in range(1, 4):
        yy = y0 + h * k / 4
        c.line([(x0 + 3, yy), (x1 - 3, yy + h * 0.04)], "#e3e6de", 4)
    c.line([(x0 + 4, y0 + h * 0.86), (x1 - w * 0.32, y0 + h * 0.86)], "#f7e3a1", 8)  # the main road
    start = (x0 + w * 0.1, y0 + h * 0.34)
    bend1 = (x0 + w * 0.5, y0 + h * 0.34)
    bend2 = (x0 + w * 0.5, y0 + h * 0.68)
    end = (x0 + w * 0.8, y0 + h * 0.68)
    c.line([start, bend1, bend2, end], rgba(accent), 7, joint=None)
    c.circle(start[0], start[1], 10, fill="#ffffff")
    c.circle(start[0], start[1], 6.5, fill=accent)
    r = min(13, h * 0.13)
    px, py = end[0], end[1] - r * 1.7
    c.circle(px, py, r, fill="#e0524f")
    c.polygon([(px - r * 0.8, py + r * 0.5), (px + r * 0.8, py + r * 0.5), (px, py + r * 1.7)], fill="#e0524f")
    c.circle(px, py, r * 0.42, fill="#ffffff")
    if by == "car":
        cr = min(24, h * 0.22)
        small_car(c, (start[0] + bend1[0]) / 2 + 6, start[1] - cr * 0.45, cr, body=accent)


def parking_ticket(c, box, shop, rows, rates=(), total="", when="", notes=()):
    """A car park's ticket: a stiff card with a magnetic stripe, the park's name on a coloured band,
    the times of entry (and exit) in big figures, the rate line by line in a frame, the fee paid
    large below it, and the small print."""
    x0, y0, x1, y1 = box
    w = x1 - x0
    c.rrect((x0 + 5, y0 + 6, x1 + 5, y1 + 6), 10, fill=(0, 0, 0, 60))
    c.rrect(box, 10, fill="#fdfcf8", outline=rgba("#c8c2b4"), width=1.5)
    band = "#1d6fb8"
    c.rrect((x0, y0, x1, y0 + 64), 10, fill=band)
    c.rect((x0, y0 + 40, x1, y0 + 64), fill=band)
    c.circle(x0 + 36, y0 + 32, 20, fill="#ffffff")
    c.text((x0 + 36, y0 + 33), "P", 28, band)
    c.text_block((x0 + 66, y0 + 32), shop, 26, w - 84, "#ffffff", max_lines=2, min_size=16, anchor="lm", leading=1.1)
    y = y0 + 84
    if when:
        c.text_block(((x0 + x1) / 2, y), when, 22, w - 40, S.INK, kind="mono", max_lines=1, anchor="mt")
        y += 40
    for label, value in rows:
        c.rrect((x0 + 18, y, x1 - 18, y + 56), 8, fill="#eef3f9")
        c.text_block((x0 + 32, y + 28), label, 22, w * 0.4, S.INK_SOFT, max_lines=1, anchor="lm")
        c.text_block((x1 - 32, y + 28), value, 32, w * 0.5, S.INK, kind="mono", max_lines=1, anchor="rm")
        y += 66
    if rates:
        # the rate as the machine prints it: one line per step, the charge at the right
        step = 44
        c.rrect((x0 + 18, y, x1 - 18, y + 12 + step * len(rates)), 8, outline=rgba("#9aa7b8"), width=1.5)
        for k, (name, price) in enumerate(rates):
            cy = y + 6 + step * (k + 0.5)
            if k:
                c.line([(x0 + 30, cy - step / 2), (x1 - 30, cy - step / 2)], rgba("#c8d0dc"), 1)
            pw = c.text_width(price, 24)
            c.text_block((x0 + 32, cy), name, 23, w - 64 - pw - 16, S.INK, max_lines=1, min_size=18, anchor="lm")
            c.text((x1 - 32, cy), price, 24, S.INK, anchor="rm")
        y += 12 + step * len(rates) + 16
    if total:
        c.line([(x0 + 18, y), (x1 - 18, y)], S.INK, 2)
        c.text_block((x1 - 30, y + 34), total, 38, w - 60, S.INK, max_lines=1, anchor="rm")
        y += 70
    for note in notes:
        _, _, nh = c.text_block(((x0 + x1) / 2, y + 4), note, 19, w - 44, S.INK_SOFT, kind="regular",
                                max_lines=2, anchor="mt")
        y += nh + 10
    c.rect((x0 + 18, y1 - 44, x1 - 18, y1 - 22), fill="#3a3530")


# --- at a table or a counter ---------------------------------------------------------------------

def highball(c, box):
    """A tall glass of highball: ice, bubbles, a wedge of lemon."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect(box, 8, fill=(235, 246, 255, 120), outline=(170, 195, 215, 255), width=2.5)
    c.rrect((x0 + 4, y0 + h * 0.16, x1 - 4, y1 - 5), 5, fill=(230, 184, 92, 170))
    for k in range(4):
        iy = y0 + h * (0.2 + k * 0.17)
        ix = x0 + 8 + (k % 2) * w * 0.3
        c.rrect((ix, iy, ix + w * 0.42, iy + w * 0.36), 5, fill=(255, 255, 255, 120), outline=(255, 255, 255, 180),
                width=1.5)
    for k in range(10):
        c.circle(x0 + 8 + _rnd("bub", k, w - 16), y0 + h * 0.22 + _rnd("buby", k, h * 0.7), 1.8,
                 fill=(255, 255, 255, 200))
    c.pieslice((x1 - w * 0.42, y0 + h * 0.08, x1 + w * 0.22, y0 + h * 0.3), 180, 360, "#f5d742")
    c.line([(x0 + 7, y0 + 10), (x0 + 7, y1 - 12)], (255, 255, 255, 200), 3)


def cat_coaster(c, cx, cy, r, felt="#e9e2d0", stitch="#8a6d4a", face="#5a4634"):
    """A hand-made felt coaster cut in the shape of a cat's head: ears, stitched edge, a face."""
    ear = [(cx - r * 0.95, cy - r * 0.25), (cx - r * 0.75, cy - r * 1.15), (cx - r * 0.25, cy - r * 0.72)]
    ear2 = [(cx + r * 0.95, cy - r * 0.25), (cx + r * 0.75, cy - r * 1.15), (cx + r * 0.25, cy - r * 0.72)]
    c.ellipse((cx - r + 4, cy - r * 0.8 + 6, cx + r + 4, cy + r * 0.8 + 6), fill=(0, 0, 0, 60))
    c.polygon(ear, fill=felt)
    c.polygon(ear2, fill=felt)
    c.ellipse((cx - r, cy - r * 0.8, cx + r, cy + r * 0.8), fill=felt)
    c.polygon([(cx - r * 0.78, cy - r * 0.42), (cx - r * 0.72, cy - r * 0.92), (cx - r * 0.42, cy - r * 0.66)],
              fill="#f0b8b8")
    c.polygon([(cx + r * 0.78, cy - r * 0.42), (cx + r * 0.72, cy - r * 0.92), (cx + r * 0.42, cy - r * 0.66)],
              fill="#f0b8b8")
    # the running stitch round the edge
    for k in range(36):
        a0 = 2 * math.pi * k / 36
        a1 = a0 + math.pi / 50
        c.line([(cx + math.cos(a0) * r * 0.88, cy + math.sin(a0) * r * 0.7),
                (cx + math.cos(a1) * r * 0.88, cy + math.sin(a1) * r * 0.7)], stitch, 2)
    return {"face": face, "cx": cx, "cy": cy, "r": r}


def cat_face(c, cx, cy, r, ink="#5a4634"):
    for sx in (-1, 1):
        c.ellipse((cx + sx * r * 0.38 - r * 0.08, cy - r * 0.12, cx + sx * r * 0.38 + r * 0.08, cy + r * 0.08),
                  fill=ink)
        for dy in (-0.02, 0.1):
            c.line([(cx + sx * r * 0.2, cy + r * 0.26), (cx + sx * r * 0.7, cy + r * (0.2 + dy))], ink, 1.6)
    c.polygon([(cx - r * 0.08, cy + r * 0.14), (cx + r * 0.08, cy + r * 0.14), (cx, cy + r * 0.24)], fill="#d9777f")


def nut_dish(c, cx, cy, r, dish="#f4f1ea"):
    """A small dish of mixed nuts seen a little from above: almonds, cashews' crescents, peanuts."""
    c.ellipse((cx - r + 4, cy - r * 0.55 + 7, cx + r + 4, cy + r * 0.55 + 7), fill=(0, 0, 0, 70))
    c.ellipse((cx - r, cy - r * 0.55, cx + r, cy + r * 0.55), fill=dish, outline=rgba(darken(dish, 0.25)), width=2)
    c.ellipse((cx - r * 0.78, cy - r * 0.42, cx + r * 0.78, cy + r * 0.38), fill=darken(dish, 0.08))
    browns = ["#b0763f", "#c98d4e", "#8a5a2e", "#d9a86a"]
    for k in range(13):
        a = 2 * math.pi * _rnd("nut", k, 360) / 360
        d = r * 0.55 * (_rnd("nutd", k, 100) / 100) ** 0.5
        nx, ny = cx + math.cos(a) * d, cy - r * 0.05 + math.sin(a) * d * 0.5
        colr = browns[k % len(browns)]
        if k % 3 == 0:
            c.arc((nx - r * 0.2, ny - r * 0.16, nx + r * 0.2, ny + r * 0.16), 200, 340, colr, max(4, r * 0.12))
        else:
            c.ellipse((nx - r * 0.17, ny - r * 0.1, nx + r * 0.17, ny + r * 0.1), fill=colr,
                      outline=rgba(darken(colr, 0.3)), width=1.2)


def beer_mug(c, box, handle="right", beer="#f2b233"):
    """A glass beer mug: the beer with its bubbles, a thick head of foam over the rim, the handle."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    hx0, hx1 = (x1 - 4, x1 + w * 0.38) if handle == "right" else (x0 - w * 0.38, x0 + 4)
    c.rrect((hx0, y0 + h * 0.28, hx1, y0 + h * 0.78), w * 0.16, outline=(200, 220, 235, 255), width=max(3, w * 0.12))
    c.rrect(box, 6, fill=(235, 246, 255, 140), outline=(170, 195, 215, 255), width=2)
    c.rrect((x0 + 4, y0 + h * 0.2, x1 - 4, y1 - 5), 4, fill=beer)
    for k in range(7):
        c.circle(x0 + 8 + _rnd("beer", k, w - 16), y0 + h * 0.3 + _rnd("beery", k, h * 0.6), 1.8,
                 fill=(255, 255, 255, 190))
    for k in range(4):
        c.circle(x0 + w * (0.12 + k * 0.26), y0 + h * 0.14, w * 0.2, fill="#fffaf0")
    c.line([(x0 + 6, y0 + h * 0.3), (x0 + 6, y1 - 10)], (255, 255, 255, 170), 3)


def banner(c, box, words, cloth="#ffffff", ink="#c62828", edge="#c62828"):
    """A cloth banner hung across a wall on strings, its words large in one line (two when long)."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.line([(x0 + 6, y0 - 14), (x0 + 14, y0 + 4)], "#8a94a6", 2)
    c.line([(x1 - 6, y0 - 14), (x1 - 14, y0 + 4)], "#8a94a6", 2)
    c.rect((x0 + 4, y0 + 5, x1 + 4, y1 + 5), fill=(0, 0, 0, 40))
    c.rect(box, fill=cloth, outline=rgba(edge), width=3)
    c.rect((x0 + 6, y0 + 6, x1 - 6, y1 - 6), outline=rgba(edge, 120), width=1.5)
    c.text_block(((x0 + x1) / 2, (y0 + y1) / 2), words, h * 0.5, w - 24, ink, max_lines=2, min_size=16,
                 leading=1.1)


def paper_lantern(c, cx, top, r, colour="#d84a3a"):
    """A red paper lantern hung at an izakaya's door or ceiling: ribbed, black caps top and bottom."""
    c.line([(cx, top - r), (cx, top)], "#3a2a20", 2)
    c.rect((cx - r * 0.45, top, cx + r * 0.45, top + r * 0.2), fill="#2a2420")
    c.ellipse((cx - r, top + r * 0.15, cx + r, top + r * 2.25), fill=colour)
    for k in range(1, 5):
        yy = top + r * (0.15 + 0.42 * k)
        half = r * math.sqrt(max(0.0, 1 - ((yy - top - r * 1.2) / (r * 1.05)) ** 2))
        c.line([(cx - half, yy), (cx + half, yy)], darken(colour, 0.25), 1.5)
    c.rect((cx - r * 0.45, top + r * 2.15, cx + r * 0.45, top + r * 2.35), fill="#2a2420")
    c.ellipse((cx - r * 0.5, top + r * 0.5, cx - r * 0.1, top + r * 1.6), fill=(255, 255, 255, 50))


def omurice(c, cx, cy, r, seed="omu"):
    """Omurice on a white plate, seen a little from above, a cat drawn on the egg in ketchup."""
    c.ellipse((cx - r + 4, cy - r * 0.42 + 6, cx + r + 4, cy + r * 0.42 + 6), fill=(0, 0, 0, 60))
    c.ellipse((cx - r, cy - r * 0.42, cx + r, cy + r * 0.42), fill="#ffffff", outline=rgba("#d9dde6"), width=2)
    c.ellipse((cx - r * 0.72, cy - r * 0.3, cx + r * 0.72, cy + r * 0.26), fill="#f6c945")
    c.ellipse((cx - r * 0.6, cy - r * 0.26, cx + r * 0.2, cy - r * 0.06), fill=(255, 240, 170, 150))
    # the ketchup cat: a round head with two ears, two eyes and whiskers, in thick red lines
    k, hx, hy, hr = "#c8102e", cx + _rnd(seed, 1, 5) - 2, cy - r * 0.02, r * 0.24
    lw = max(2.5, r * 0.06)
    c.ellipse((hx - hr, hy - hr * 0.62, hx + hr, hy + hr * 0.62), outline=k, width=lw)
    c.line([(hx - hr * 0.75, hy - hr * 0.4), (hx - hr * 0.55, hy - hr * 1.1), (hx - hr * 0.2, hy - hr * 0.6)], k, lw)
    c.line([(hx + hr * 0.75, hy - hr * 0.4), (hx + hr * 0.55, hy - hr * 1.1), (hx + hr * 0.2, hy - hr * 0.6)], k, lw)
    c.circle(hx - hr * 0.35, hy - hr * 0.05, lw * 0.8, fill=k)
    c.circle(hx + hr * 0.35, hy - hr * 0.05, lw * 0.8, fill=k)
    for side in (-1, 1):
        c.line([(hx + side * hr * 1.1, hy + hr * 0.1), (hx + side * hr * 1.6, hy)], k, lw * 0.6)
        c.line([(hx + side * hr * 1.1, hy + hr * 0.3), (hx + side * hr * 1.6, hy + hr * 0.36)], k, lw * 0.6)


def wine_glass(c, cx, base_y, h, wine=True, lipstick=False):
    """A wine glass standing at base_y, red wine in its bowl; lipstick leaves a red mark on its rim."""
    bw = h * 0.4
    top = base_y - h
    deep = h * 0.48

    def side(t0, t1, n=14):
        """The bowl's outline from depth t0 to t1 (0 the rim, 1 the bottom), both sides."""
        ts = [t0 + (t1 - t0) * i / n for i in range(n + 1)]
        left = [(cx - bw / 2 * math.sqrt(max(0.0, 1 - t * t)), top + t * deep) for t in ts]
        return left + [(2 * cx - x, y) for x, y in reversed(left)]

    c.ellipse((cx - bw * 0.42, base_y - h * 0.04, cx + bw * 0.42, base_y + h * 0.04), fill=(220, 230, 240, 220))
    c.line([(cx, top + deep - 2), (cx, base_y)], (210, 225, 235, 255), max(2, h * 0.035))
    c.polygon(side(0, 1), fill=(235, 245, 255, 110))
    if wine:
        c.polygon(side(0.42, 1), fill="#7b1e2e")
        half = bw / 2 * math.sqrt(1 - 0.42 ** 2)
        c.ellipse((cx - half, top + 0.42 * deep - h * 0.025, cx + half, top + 0.42 * deep + h * 0.025), fill="#9b2a3c")
    c.polygon(side(0, 1), outline=(150, 178, 200, 255), width=2)
    c.ellipse((cx - bw / 2, top - h * 0.03, cx + bw / 2, top + h * 0.03), outline=(150, 178, 200, 255), width=2)
    c.line([(cx - bw * 0.32, top + deep * 0.15), (cx - bw * 0.3, top + deep * 0.6)], (255, 255, 255, 150), 2.5)
    if lipstick:
        # the print of a pair of lips on the front of the rim
        lx = cx - bw * 0.12
        c.ellipse((lx - bw * 0.2, top - h * 0.005, lx + bw * 0.2, top + h * 0.075), fill=(214, 30, 60, 230))
        c.line([(lx - bw * 0.16, top + h * 0.035), (lx + bw * 0.16, top + h * 0.035)], (150, 10, 40, 230), 1.5)
    return (cx, top)


def wine_bottle(c, cx, base_y, h, colour="#2e4a2a", label="#f3ead6"):
    bw = h * 0.3
    c.rrect((cx - bw / 2, base_y - h * 0.66, cx + bw / 2, base_y), bw * 0.25, fill=colour)
    c.rect((cx - bw * 0.16, base_y - h, cx + bw * 0.16, base_y - h * 0.6), fill=colour)
    c.rect((cx - bw * 0.18, base_y - h, cx + bw * 0.18, base_y - h * 0.9), fill="#7b1e2e")
    c.rect((cx - bw * 0.42, base_y - h * 0.42, cx + bw * 0.42, base_y - h * 0.18), fill=label)
    c.line([(cx - bw * 0.3, base_y - h * 0.6), (cx - bw * 0.3, base_y - h * 0.1)], (255, 255, 255, 60), 3)


def handbag(c, box, colour="#f28cb8"):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.arc((x0 + w * 0.22, y0 - h * 0.4, x1 - w * 0.22, y0 + h * 0.5), 180, 360, darken(colour, 0.3), max(3, h * 0.08))
    c.polygon([(x0 + w * 0.08, y0 + h * 0.1), (x1 - w * 0.08, y0 + h * 0.1), (x1, y1), (x0, y1)], fill=colour)
    c.rect((x0 + w * 0.08, y0 + h * 0.1, x1 - w * 0.08, y0 + h * 0.26), fill=darken(colour, 0.1))
    c.rrect(((x0 + x1) / 2 - w * 0.07, y0 + h * 0.2, (x0 + x1) / 2 + w * 0.07, y0 + h * 0.34), 3, fill=S.GOLD)


def television(c, box, lit=True):
    """A large flat television on a low stand, a film on its screen."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rect((x0, y0, x1, y1 - h * 0.08), fill="#15181e")
    if lit:
        sx0, sy0, sx1, sy1 = x0 + 6, y0 + 6, x1 - 6, y1 - h * 0.08 - 6
        c.gradient((sx0, sy0, sx1, sy1), "#f29e6b", "#3d2a5c")
        c.circle(sx0 + (sx1 - sx0) * 0.7, sy0 + (sy1 - sy0) * 0.4, (sy1 - sy0) * 0.18, fill=(255, 230, 180, 220))
        c.polygon([(sx0, sy1), (sx0 + (sx1 - sx0) * 0.35, sy0 + (sy1 - sy0) * 0.55), (sx0 + (sx1 - sx0) * 0.6, sy1)],
                  fill="#241a33")
        c.rect((sx0, sy0, sx1, sy0 + (sy1 - sy0) * 0.1), fill="#000000")
        c.rect((sx0, sy1 - (sy1 - sy0) * 0.1, sx1, sy1), fill="#000000")
    c.rect(((x0 + x1) / 2 - w * 0.08, y1 - h * 0.08, (x0 + x1) / 2 + w * 0.08, y1), fill="#2a2e36")


def sofa(c, box, colour="#6d7f9e"):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect((x0, y0, x1, y1 - h * 0.15), 16, fill=darken(colour, 0.08))
    c.rrect((x0 + w * 0.04, y0 + h * 0.45, x1 - w * 0.04, y1 - h * 0.1), 12, fill=colour)
    c.rrect((x0 - 6, y0 + h * 0.3, x0 + w * 0.1, y1 - h * 0.1), 12, fill=darken(colour, 0.15))
    c.rrect((x1 - w * 0.1, y0 + h * 0.3, x1 + 6, y1 - h * 0.1), 12, fill=darken(colour, 0.15))
    c.rect((x0 + w * 0.06, y1 - h * 0.12, x0 + w * 0.1, y1), fill="#3a2c22")
    c.rect((x1 - w * 0.1, y1 - h * 0.12, x1 - w * 0.06, y1), fill="#3a2c22")


def low_table(c, box, colour="#8a5a3a"):
    x0, y0, x1, y1 = box
    c.rrect((x0, y0, x1, y0 + 14), 4, fill=lighten(colour, 0.1))
    c.rect((x0, y0 + 14, x1, y0 + 20), fill=darken(colour, 0.2))
    for lx in (x0 + 14, x1 - 24):
        c.rect((lx, y0 + 20, lx + 10, y1), fill=darken(colour, 0.25))


def bento(c, box, colour="#3f7fd1"):
    """A bento box seen from above: rice with furikake, a heart-shaped rolled omelette, octopus-cut
    sausages and broccoli, each in its place."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect((x0 + 6, y0 + 8, x1 + 6, y1 + 8), 24, fill=(0, 0, 0, 60))
    c.rrect(box, 24, fill=colour)
    c.rrect((x0 + 10, y0 + 10, x1 - 10, y1 - 10), 18, fill=darken(colour, 0.25))
    mid = x0 + w * 0.48
    # rice with furikake
    c.rrect((x0 + 16, y0 + 16, mid - 4, y1 - 16), 14, fill="#fbfaf4")
    for k in range(60):
        fx = x0 + 24 + _rnd("furi", k, mid - x0 - 36)
        fy = y0 + 24 + _rnd("furiy", k, h - 48)
        colr = ["#3b7d3a", "#d9a441", "#2a2a2a", "#c0392b"][k % 4]
        c.circle(fx, fy, 2.2, fill=colr)
    # the dishes' side: lettuce under everything
    c.rrect((mid + 4, y0 + 16, x1 - 16, y1 - 16), 14, fill="#9ccc65")
    ox, oy, r = mid + (x1 - mid) * 0.33, y0 + h * 0.32, h * 0.2
    # the heart-shaped omelette
    c.circle(ox - r * 0.42, oy - r * 0.15, r * 0.55, fill="#f6d04d")
    c.circle(ox + r * 0.42, oy - r * 0.15, r * 0.55, fill="#f6d04d")
    c.polygon([(ox - r * 0.95, oy), (ox + r * 0.95, oy), (ox, oy + r * 0.95)], fill="#f6d04d")
    c.arc((ox - r * 0.5, oy - r * 0.5, ox + r * 0.5, oy + r * 0.5), 0, 300, "#e7b52f", 2.5)
    # octopus sausages: red domes with little legs
    for k in range(2):
        sx, sy = mid + (x1 - mid) * (0.68 + k * 0.0), y0 + h * (0.26 + k * 0.28)
        c.pieslice((sx - 22, sy - 20, sx + 22, sy + 22), 180, 360, "#e53935")
        for j in range(4):
            lx = sx - 18 + j * 12
            c.rrect((lx - 4, sy, lx + 4, sy + 18), 4, fill="#ef5350")
        c.circle(sx - 7, sy - 8, 2.5, fill="#ffffff")
        c.circle(sx + 7, sy - 8, 2.5, fill="#ffffff")
    # three florets of broccoli
    for k in range(3):
        bx, by = mid + (x1 - mid) * (0.22 + k * 0.24), y1 - h * 0.2
        c.rect((bx - 4, by, bx + 4, by + 14), fill="#9ccc65")
        for dx, dy in ((-9, -2), (9, -2), (0, -10), (0, 2)):
            c.circle(bx + dx, by + dy, 9, fill="#2e7d32")


def chopsticks(c, x0, y0, x1, y1, colour="#f2c232"):
    for k in (0, 12):
        c.line([(x0 + k, y0), (x1 + k, y1)], colour, 7)
        c.line([(x0 + k, y0), (x0 + k + (x1 - x0) * 0.2, y0 + (y1 - y0) * 0.2)], darken(colour, 0.2), 7)


# --- places ------------------------------------------------------------------------------------

def cherry_tree(c, cx, ground, h, seed="sakura"):
    """A cherry tree in full bloom: a dark trunk and a cloud of pink blossom."""
    c.polygon([(cx - h * 0.05, ground), (cx + h * 0.05, ground), (cx + h * 0.03, ground - h * 0.55),
               (cx - h * 0.03, ground - h * 0.55)], fill="#5a3b2e")
    c.line([(cx, ground - h * 0.45), (cx - h * 0.22, ground - h * 0.7)], "#5a3b2e", max(3, h * 0.03))
    c.line([(cx, ground - h * 0.5), (cx + h * 0.24, ground - h * 0.72)], "#5a3b2e", max(3, h * 0.03))
    for k in range(26):
        a = 2 * math.pi * _rnd(seed, k, 360) / 360
        d = h * 0.3 * (_rnd(seed + "d", k, 100) / 100) ** 0.5
        bx, by = cx + math.cos(a) * d * 1.3, ground - h * 0.72 + math.sin(a) * d * 0.8
        r = h * (0.09 + _rnd(seed + "r", k, 5) / 100)
        c.circle(bx, by, r, fill=["#f8bbd0", "#f48fb1", "#fce4ec"][k % 3])
    for k in range(30):
        px = cx - h * 0.4 + _rnd(seed + "p", k, h * 0.8)
        py = ground - h * 0.95 + _rnd(seed + "q", k, h * 0.9)
        c.circle(px, py, 2.6, fill="#ffffff")


def bench(c, box, colour="#8d6e63"):
    x0, y0, x1, y1 = box
    h = y1 - y0
    c.rect((x0, y0, x1, y0 + h * 0.18), fill=colour)
    c.rect((x0, y0 + h * 0.26, x1, y0 + h * 0.44), fill=colour)
    c.rect((x0 - 6, y0 + h * 0.55, x1 + 6, y0 + h * 0.7), fill=darken(colour, 0.1))
    for lx in (x0 + 10, x1 - 18):
        c.rect((lx, y0, lx + 8, y1), fill="#4a4f59")


def wheelchair(c, cx, ground, h, colour="#2f6db5"):
    """An empty wheelchair seen from the side."""
    r = h * 0.36
    wx, wy = cx - h * 0.05, ground - r
    c.circle(wx, wy, r, outline=(60, 64, 72, 255), width=max(3, h * 0.05))
    c.circle(wx, wy, r * 0.82, outline=(170, 176, 186, 255), width=2)
    for k in range(6):
        a = math.pi * k / 3
        c.line([(wx, wy), (wx + math.cos(a) * r * 0.82, wy + math.sin(a) * r * 0.82)], (170, 176, 186, 255), 1.5)
    c.circle(cx + h * 0.42, ground - h * 0.08, h * 0.08, outline=(60, 64, 72, 255), width=3)
    c.rect((cx - h * 0.28, ground - h * 0.62, cx + h * 0.34, ground - h * 0.54), fill=colour)
    c.rect((cx - h * 0.3, ground - h * 1.05, cx - h * 0.22, ground - h * 0.54), fill=colour)
    c.line([(cx - h * 0.26, ground - h * 1.05), (cx - h * 0.4, ground - h * 1.08)], (60, 64, 72, 255), 4)
    c.line([(cx + h * 0.3, ground - h * 0.56), (cx + h * 0.42, ground - h * 0.16)], (60, 64, 72, 255), 4)
    c.line([(cx - h * 0.22, ground - h * 0.8), (cx + h * 0.2, ground - h * 0.8)], (60, 64, 72, 255), 3)


def station_sign(c, box, word, lit="#ffffff", panel="#0b3d91"):
    """A station building at night with its name lit on the roof."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rect((x0, y0 + h * 0.3, x1, y1), fill="#2b3550")
    for k in range(int(w // 18)):
        for j in range(3):
            if _rnd("stw", k * 7 + j, 5) < 3:
                c.rect((x0 + 6 + k * 18, y0 + h * (0.45 + j * 0.17), x0 + 16 + k * 18, y0 + h * (0.53 + j * 0.17)),
                       fill="#ffe49a")
    sx0, sx1 = x0 + w * 0.06, x1 - w * 0.06
    c.rrect((sx0 - 6, y0 - 6, sx1 + 6, y0 + h * 0.3 + 6), 8, fill=rgba(lit, 60))
    c.rrect((sx0, y0, sx1, y0 + h * 0.3), 6, fill=panel, outline=rgba(lit), width=2)
    c.text_block(((sx0 + sx1) / 2, y0 + h * 0.15), word, h * 0.22, sx1 - sx0 - 16, lit, max_lines=1, min_size=10)


def lit_sign(c, box, word, glow="#ff5fa2", panel="#1a1030", ink="#ffffff"):
    """A big lit sign on a roof at night: a glowing neon edge round a dark panel, the word large."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    for k, a in ((14, 40), (8, 70)):
        c.rrect((x0 - k, y0 - k, x1 + k, y1 + k), 10 + k, fill=rgba(glow, a))
    c.rrect(box, 8, fill=panel, outline=rgba(glow), width=4)
    c.rect((x0 + w * 0.2, y1, x0 + w * 0.24, y1 + h * 0.35), fill="#2a2f3d")
    c.rect((x1 - w * 0.24, y1, x1 - w * 0.2, y1 + h * 0.35), fill="#2a2f3d")
    c.text_block(((x0 + x1) / 2, (y0 + y1) / 2), word, h * 0.66, w - 20, ink, max_lines=1, min_size=14,
                 stroke=2, stroke_fill=rgba(glow))


def ferris_wheel(c, cx, cy, r, lights=("#ff5fa2", "#5fe3ff", "#ffe45c", "#9b6bff")):
    """A Ferris wheel lit at night: a ring of coloured lamps, its spokes, the gondolas and its stand."""
    c.line([(cx, cy), (cx - r * 0.7, cy + r * 1.25)], "#3a4260", max(2, r * 0.06))
    c.line([(cx, cy), (cx + r * 0.7, cy + r * 1.25)], "#3a4260", max(2, r * 0.06))
    c.circle(cx, cy, r, outline=(255, 255, 255, 90), width=2)
    for k in range(12):
        a = 2 * math.pi * k / 12
        c.line([(cx, cy), (cx + math.cos(a) * r, cy + math.sin(a) * r)], (255, 255, 255, 60), 1.2)
    for k in range(36):
        a = 2 * math.pi * k / 36
        c.circle(cx + math.cos(a) * r, cy + math.sin(a) * r, max(1.6, r * 0.045), fill=lights[k % len(lights)])
    for k in range(12):
        a = 2 * math.pi * k / 12 + 0.13
        gx, gy = cx + math.cos(a) * r, cy + math.sin(a) * r
        c.rrect((gx - r * 0.06, gy, gx + r * 0.06, gy + r * 0.12), 2, fill=(255, 236, 180, 200))
    c.circle(cx, cy, r * 0.08, fill="#ffe45c")


def reflection(c, x, y0, y1, colour, width, seed="refl"):
    """A light's reflection on dark water: a column of short wavering strokes, fading as it nears."""
    n = int((y1 - y0) // 8)
    for k in range(n):
        yy = y0 + k * 8
        half = width / 2 * (0.35 + _rnd(seed, k, 60) / 100)
        dx = _rnd(seed + "x", k, 13) - 6
        c.line([(x + dx - half, yy), (x + dx + half, yy)], rgba(colour, max(25, 160 - k * 170 // max(1, n))), 2.5)


def tower(c, cx, base, h, lights="#ffe49a"):
    """A slim tower by the sea, its faces mirrored and lit."""
    w = h * 0.12
    c.polygon([(cx - w / 2, base), (cx + w / 2, base), (cx + w * 0.18, base - h), (cx - w * 0.18, base - h)],
              fill="#7e8aa8")
    c.polygon([(cx, base), (cx + w / 2, base), (cx + w * 0.18, base - h), (cx, base - h)], fill="#98a6c4")
    for k in range(9):
        c.circle(cx, base - h * (0.1 + k * 0.1), 2.4, fill=lights)
    c.line([(cx, base - h), (cx, base - h * 1.12)], "#c9d1de", 2)
    c.circle(cx, base - h * 1.12, 3, fill="#ff5f5f")


def sunset_sea(c, box, sky="#f28f3b", sand="#e8c48a", above=False):
    """The sun low over the sea, half sunk into it (or, above, sitting just clear of the horizon), its
    path of light on the water, a sandy beach in front."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    horizon = y0 + h * 0.55
    c.gradient((x0, y0, x1, horizon), mix(sky, "#7a3b6b", 0.35), lighten(sky, 0.25))
    sun_r = h * 0.14 if not above else h * 0.1
    cx = x0 + w * 0.5
    cy = horizon if not above else horizon - sun_r * 1.12
    c.circle(cx, cy, sun_r * 1.9, fill=(255, 226, 160, 55))
    c.circle(cx, cy, sun_r * 1.4, fill=(255, 220, 150, 80))
    c.circle(cx, cy, sun_r, fill="#ffdf7a")
    water = mix("#24568a", sky, 0.22)
    c.gradient((x0, horizon, x1, y1), water, darken(water, 0.2))
    c.line([(x0, horizon), (x1, horizon)], rgba(lighten(sky, 0.35), 200), 2)
    # low waves across the water and the surf's white edge running up the beach
    for k in range(7):
        wy = horizon + h * (0.05 + k * 0.045)
        wx = x0 + _rnd("wave", k, w * 0.5)
        c.line([(wx, wy), (wx + w * (0.12 + k * 0.02), wy)], (255, 255, 255, 60 + k * 8), 2)
    # the beach's edge: up from the left to 0.45 of the width, then down to the right
    foam = []
    for i in range(41):
        t = i / 40
        edge = y1 - h * (0.16 + 0.04 * t / 0.45) if t < 0.45 else y1 - h * (0.2 - 0.07 * (t - 0.45) / 0.55)
        foam.append((x0 + w * t, edge - 5 + math.sin(t * 30) * 2.5))
    c.line(foam, (235, 245, 255, 170), 5)
    # the sun's path on the water, widening towards the beach
    for k in range(11):
        yy = horizon + 5 + k * h * 0.03
        half = sun_r * (0.55 + k * 0.09)
        c.line([(cx - half, yy), (cx + half, yy)], (255, 214, 140, 210 - k * 13), 3)
    c.polygon([(x0, y1 - h * 0.16), (x0 + w * 0.45, y1 - h * 0.2), (x1, y1 - h * 0.13), (x1, y1), (x0, y1)], fill=sand)
    c.line([(x0, y1 - h * 0.16), (x0 + w * 0.45, y1 - h * 0.2), (x1, y1 - h * 0.13)], (255, 255, 255, 170), 3)


# --- papers you carry ----------------------------------------------------------------------------

def passport(c, box, lines=(), name="", photo=None):
    """An open passport at its photo page: the photo on the left, the entries beside it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect((x0 + 5, y0 + 6, x1 + 5, y1 + 6), 10, fill=(0, 0, 0, 60))
    c.rrect(box, 10, fill="#7a1f2b")
    c.rrect((x0 + 6, y0 + 6, x1 - 6, y1 - 6), 6, fill="#f3efe2")
    for yy in range(int(y0 + 14), int(y1 - 8), 10):
        c.line([(x0 + 10, yy), (x1 - 10, yy + 4)], (200, 190, 210, 90), 1)
    c.text_block(((x0 + x1) / 2, y0 + 26), "日本国 旅券 PASSPORT", 18, w - 30, "#7a1f2b", max_lines=1)
    px0, py0 = x0 + 20, y0 + 48
    pw, ph = w * 0.3, h * 0.55
    c.rect((px0, py0, px0 + pw, py0 + ph), fill="#d9dde6")
    if photo is not None:
        c.paste(photo.resize((int(pw), int(pw))), (px0, py0 + (ph - pw) / 2))
    y = py0 + 6
    if name:
        c.text_block((px0 + pw + 16, y + 14), name, 24, w - pw - 60, S.INK, max_lines=1, anchor="lm")
        y += 38
    for ln in lines:
        _, _, lh = c.text_block((px0 + pw + 16, y), ln, 20, w - pw - 60, S.INK, kind="regular", max_lines=2,
                                anchor="lt")
        y += lh + 10
    c.text((x0 + 20, y1 - 26), "P<JPN" + "<" * 22, 16, "#444444", kind="mono", anchor="lm")


def cake_plate(c, box, message=""):
    """A slice of cake on a white plate, a chocolate plate with the message written on it."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cx = (x0 + x1) / 2
    c.ellipse((x0 + 6, y0 + h * 0.42 + 8, x1 + 6, y1 + 8), fill=(0, 0, 0, 50))
    c.ellipse((x0, y0 + h * 0.42, x1, y1), fill="#ffffff", outline=rgba("#cfd5de"), width=2)
    c.ellipse((x0 + w * 0.12, y0 + h * 0.5, x1 - w * 0.12, y1 - h * 0.08), outline=rgba("#e3e7ee"), width=2)
    c.rrect((cx - w * 0.3, y0 + h * 0.22, cx + w * 0.3, y0 + h * 0.68), 10, fill="#fff3e6")
    c.rect((cx - w * 0.3, y0 + h * 0.4, cx + w * 0.3, y0 + h * 0.46), fill="#f28ca8")
    c.rrect((cx - w * 0.3, y0 + h * 0.16, cx + w * 0.3, y0 + h * 0.26), 8, fill="#ffffff")
    for k in range(4):
        c.circle(cx - w * 0.22 + k * w * 0.145, y0 + h * 0.14, w * 0.045, fill="#e0524f")
    if message:
        pw, ph = w * 0.62, h * 0.24
        py = y0 + h * 0.74
        c.rrect((cx - pw / 2 + 3, py + 3, cx + pw / 2 + 3, py + ph + 3), 6, fill=(0, 0, 0, 60))
        c.rrect((cx - pw / 2, py, cx + pw / 2, py + ph), 6, fill="#4a2a1a")
        c.text_block((cx, py + ph / 2), message, ph * 0.42, pw - 14, "#fff6e0", kind="serif", max_lines=2,
                     min_size=10, leading=1.1)


def ticket_stub(c, box, words, accent="#e0524f"):
    """A paper ticket held in the hand or lying on a table, its words printed on it, a perforated stub."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.rrect((x0 + 4, y0 + 5, x1 + 4, y1 + 5), 10, fill=(0, 0, 0, 60))
    c.rrect(box, 10, fill="#fff5e1")
    c.rrect((x0, y0, x1, y0 + h * 0.2), 10, fill=accent)
    c.rect((x0, y0 + h * 0.1, x1, y0 + h * 0.2), fill=accent)
    c.text((x0 + 14, y0 + h * 0.1), "TICKET", h * 0.1, "#ffffff", anchor="lm")
    sx = x1 - w * 0.22
    for yy in range(int(y0 + h * 0.25), int(y1 - 6), 10):
        c.circle(sx, yy, 2, fill=rgba(accent, 140))
    y = y0 + h * 0.28
    for k, word in enumerate(words):
        _, _, lh = c.text_block((x0 + 14, y), word, h * (0.2 if k == 0 else 0.13), sx - x0 - 24, S.INK,
                                max_lines=2, min_size=10, anchor="lt")
        y += lh + h * 0.05
