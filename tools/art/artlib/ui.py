"""Buttons, bars, bubbles, stamps and the other interface pieces."""
import math

from .canvas import Canvas, darken, fit_lines, fit_size, font, lighten, mix, rgba, text_size
from . import glyphs
from . import style as S


def button(w, h, label, family="orange", size=None, icon=None, sub=None, radius=None):
    """A rounded, slightly raised button with its label in bold type (white, or navy on a light face)."""
    top, bottom, lip = S.BUTTONS[family]
    c = Canvas(w, h)
    r = radius if radius is not None else min(h / 2 - 2, 28)
    m = 3
    c.shadow((m, m, w - m, h - m - 2), r, blur=3, offset=(0, 2), color=(0, 0, 0, 70))
    c.rrect((m, m + 4, w - m, h - m), r, fill=lip)
    c.gradient((m, m, w - m, h - m - 5), top, bottom, r=r)
    c.rrect((m + 6, m + 3, w - m - 6, m + (h - 2 * m) * 0.42), r * 0.8, fill=(255, 255, 255, 46))
    ink = S.BUTTON_INK.get(family, "#ffffff")
    if family in S.BUTTON_INK:
        # a light face needs an edge of its own, or it melts into a light screen
        c.rrect((m, m, w - m, h - m - 5), r, outline=lip, width=2)
    text_h = h - 2 * m - 5
    cy = m + text_h / 2
    if sub:
        cy -= text_h * 0.14
    avail = w - 2 * m - 26
    ix = None
    if icon:
        avail -= text_h * 0.6 + 10
    sz = fit_size(label, size or int(text_h * 0.46), avail)
    tw = text_size(label, sz)[0]
    cx = w / 2
    if icon:
        iw = text_h * 0.6
        total = iw + 10 + tw
        ix = w / 2 - total / 2 + iw / 2
        cx = ix + iw / 2 + 10 + tw / 2
    # white type sits on a darker shadow; dark type on a light face is embossed with white
    emboss = "#ffffff" if family in S.BUTTON_INK else darken(bottom, 0.35)
    c.text((cx, cy + 1.5), label, sz, emboss)
    c.text((cx, cy), label, sz, ink)
    if icon:
        getattr(glyphs, icon)(c, ix, cy, text_h * 0.3, ink)
    if sub:
        ssz = fit_size(sub, int(text_h * 0.2), avail)
        c.text((w / 2, cy + text_h * 0.36), sub, ssz, (255, 255, 255, 225))
    return c


def waiting_button(w, h, label, hint, icon=None):
    """A button waiting for the player: the grey face of the button it becomes, its label and glyph
    faded on the upper line, and on a dark pill below what to do to wake it."""
    top, bottom, lip = S.BUTTONS["grey"]
    c = Canvas(w, h)
    r = min(h / 2 - 2, 28)
    m = 3
    c.shadow((m, m, w - m, h - m - 2), r, blur=3, offset=(0, 2), color=(0, 0, 0, 60))
    c.rrect((m, m + 4, w - m, h - m), r, fill=lip)
    c.gradient((m, m, w - m, h - m - 5), top, bottom, r=r)
    face = h - 2 * m - 5
    ly = m + face * 0.3
    sz = 30
    tw = text_size(label, sz)[0]
    iw = sz * 0.9 if icon else 0
    x = w / 2 - (tw + iw + (10 if icon else 0)) / 2
    ink = (255, 255, 255, 215)
    if icon:
        getattr(glyphs, icon)(c, x + iw / 2, ly, sz * 0.42, ink)
        x += iw + 10
    c.text((x + tw / 2, ly + 1.5), label, sz, darken(bottom, 0.3))
    c.text((x + tw / 2, ly), label, sz, ink)
    py0, py1 = m + face * 0.56, m + face * 0.94
    hsz = fit_lines(hint, 20, w - 2 * m - 60, "bold", max_lines=1)[0]
    pw = text_size(hint, hsz)[0] + 36
    c.rrect((w / 2 - pw / 2, py0, w / 2 + pw / 2, py1), (py1 - py0) / 2, fill=(31, 42, 68, 170))
    c.text((w / 2, (py0 + py1) / 2), hint, hsz, "#ffffff")
    return c


def round_icon_button(d, draw_glyph, family="navy", ring="#ffffff"):
    """A circular icon button (header and close buttons)."""
    top, bottom, lip = S.BUTTONS[family]
    c = Canvas(d, d)
    r = d / 2 - 4
    c.circle(d / 2, d / 2 + 2, r, fill=(0, 0, 0, 60))
    c.circle(d / 2, d / 2, r, fill=ring)
    c.gradient((d / 2 - r + 3, d / 2 - r + 3, d / 2 + r - 3, d / 2 + r - 3), top, bottom, r=r)
    draw_glyph(c, d / 2, d / 2, r * 0.55)
    return c


def header_bar(w=640, h=100):
    c = Canvas(w, h, ss=2)
    c.gradient((0, 0, w, h), S.HEADER_TOP, S.HEADER_BOTTOM)
    for x in range(-h, w, 28):
        c.line([(x, h), (x + h, 0)], (255, 255, 255, 8), 10)
    c.rect((0, h - 4, w, h), fill=S.GOLD)
    c.rect((0, h - 6, w, h - 4), fill=darken(S.GOLD, 0.3))
    return c


HEADER_CAPTION = 15  # design units: the header's captions are the smallest words of the game's screens


def header_button(kind, w=64, h=80):
    """Icon buttons of the header: a lighter rounded tile with a white glyph above its caption, which
    sits on a darker band at the tile's foot so it reads at the smallest window."""
    c = Canvas(w, h)
    x0, y0, x1, y1 = 2, 4, w - 2, h - 4
    c.rrect((x0, y0 + 3, x1, y1 + 2), 14, fill=(0, 0, 0, 80))
    c.gradient((x0, y0, x1, y1), "#51628d", "#3a486f", r=14)
    band = y1 - 26
    c.gradient((x0, band, x1, y1), "#2c385a", "#222c49", r=14)
    c.rect((x0, band, x1, band + 14), fill="#2c385a")
    c.rrect((x0, y0, x1, y1), 14, outline=(255, 255, 255, 80), width=2)
    cx = w / 2
    getattr(glyphs, kind)(c, cx, (y0 + band) / 2 + 1, 13, "#ffffff")
    labels = {"back": "もどる", "person": "人物", "question": "ヘルプ", "bulb": "ヒント", "skip": "スキップ"}
    c.text_narrowed((cx, band + 13), labels[kind], HEADER_CAPTION, "#ffffff", x1 - x0 - 8)
    return c


def bubble(color, size=60, radius=18, border=None):
    """A nine-slice friendly bubble: the rounded corners fit inside a third of each side, the centre is flat."""
    c = Canvas(size, size, ss=4)
    c.rrect((0, 0, size, size), radius, fill=color)
    if border:
        c.rrect((0.5, 0.5, size - 0.5, size - 0.5), radius, outline=border, width=1.5)
    return c


def tail(color, side="left", w=32, h=28):
    """The bubble's tail, hung from the row's top edge and centred on the bubble's outer edge.

    The inner half is solid (it squares off the bubble's top corner and hides under the bubble);
    the outer half is a horn curving from the bubble down to a point at the top.
    """
    c = Canvas(w, h, ss=6)
    half = w / 2
    c.rect((half, 0, w, h * 0.95), fill=color)
    pts = [(0, 0), (half + 1, 0), (half + 1, h * 0.95)]
    for i in range(1, 16):
        t = i / 16
        # from the bottom of the solid part back up to the tip
        x = (half + 1) * (1 - t) ** 1.15
        y = h * 0.95 * (1 - t) ** 0.55
        pts.append((x, y))
    c.polygon(pts, fill=color)
    img = c.result()
    if side == "right":
        from PIL import Image
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img


def note_frame(w=600, h=60):
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 16, fill=(31, 42, 68, 165))
    return c


def stamp(kind):
    """200 x 200 reply stamps: a character-like round face with a big word."""
    d = 200
    c = Canvas(d, d)
    if kind == "yes":
        col, word, face = "#34b36b", "正解！", "happy"
    elif kind == "no":
        col, word, face = "#e0524f", "ちがう！", "cross"
    else:
        col, word, face = "#8a63c9", "ハズレ〜！", "dizzy"
    c.circle(100, 92, 80, fill=(0, 0, 0, 50))
    c.circle(100, 88, 80, fill="#ffffff")
    c.circle(100, 88, 72, fill=lighten(col, 0.82))
    c.circle(100, 88, 72, outline=col, width=5)
    # a little mascot face
    ex, ey = 100, 66
    if face == "happy":
        c.arc((ex - 38, ey - 14, ex - 10, ey + 10), 200, 340, S.INK, 5)
        c.arc((ex + 10, ey - 14, ex + 38, ey + 10), 200, 340, S.INK, 5)
        c.pieslice((ex - 20, ey + 2, ex + 20, ey + 34), 0, 180, "#e0524f")
    elif face == "cross":
        for sx in (-24, 24):
            c.line([(ex + sx - 9, ey - 9), (ex + sx + 9, ey + 9)], S.INK, 5)
            c.line([(ex + sx - 9, ey + 9), (ex + sx + 9, ey - 9)], S.INK, 5)
        c.line([(ex - 16, ey + 26), (ex + 16, ey + 22)], S.INK, 5)
    else:
        for sx in (-24, 24):
            c.arc((ex + sx - 11, ey - 11, ex + sx + 11, ey + 11), 0, 300, S.INK, 4)
            c.arc((ex + sx - 5, ey - 5, ex + sx + 5, ey + 5), 90, 360, S.INK, 3)
        c.ellipse((ex - 10, ey + 16, ex + 10, ey + 34), fill=S.INK)
    size = fit_size(word, 44, 160) if "\n" not in word else 30
    c.text((100, 148), word, size, "#ffffff", stroke=7, stroke_fill=col)
    if kind == "no":
        c.polygon([(30, 150), (10, 186), (52, 168)], fill=col)
    return c


def slam_word(w, h, parts, fill_top, fill_bottom, outline, rim="#ffffff", depth=(6, 8), margin=(36, 14),
              tilt=0):
    """Manga lettering that slams in: characters of their own sizes on one baseline, a gradient
    face, a thick outline, a white rim and a hard extruded shadow.

    parts: (text, size) pairs; the whole word is scaled to fit inside the margins. The left
    margin is kept clear because the word grows from its centre as it bounces.
    """
    from PIL import Image, ImageDraw
    c = Canvas(w, h)
    k = c.ss
    rim_w, line_w = 14, 8  # how far the white rim and the navy outline reach past the letters
    # measure each piece's ink (left, right, top and bottom around its origin on the baseline)
    pieces = []
    for text, size in parts:
        f = font("bold", size * k)
        box = f.getbbox(text, anchor="ls")
        mask = Image.new("L", (box[2] - box[0] + 4, box[3] - box[1] + 4), 0)
        ImageDraw.Draw(mask).text((2 - box[0], 2 - box[1]), text, font=f, fill=255, anchor="ls")
        ink = mask.getbbox()
        pieces.append((text, size, box[0] + ink[0] - 2, box[0] + ink[2] - 2, box[1] + ink[1] - 2,
                       box[1] + ink[3] - 2))
    gap = -2 * k
    total = sum(p[3] - p[2] for p in pieces) + gap * (len(pieces) - 1)
    top, bottom = min(p[4] for p in pieces), max(p[5] for p in pieces)
    avail_w = (w - margin[0] - margin[1] - 2 * rim_w - depth[0]) * k
    # the tilt lifts one end and lowers the other by up to half the width times its sine
    lift = (w - margin[0] - margin[1]) / 2 * abs(math.sin(math.radians(tilt)))
    avail_h = (h - 2 * rim_w - depth[1] - 2 * lift - 2) * k
    scale = min(1.0, avail_w / total, avail_h / (bottom - top))
    x = (margin[0] + rim_w) * k
    base = (h - depth[1]) / 2 * k - (top + bottom) * scale / 2
    origins = []
    for text, size, x0, x1, _top, _bottom in pieces:
        origins.append((text, size * k * scale, x - x0 * scale))
        x += (x1 - x0) * scale + gap

    def letters(draw, dx, dy, col, stroke):
        for text, sz, ox in origins:
            draw.text((ox + dx * k, base + dy * k), text, font=font("bold", sz), fill=col, anchor="ls",
                      stroke_width=int(stroke * k), stroke_fill=col)

    layer = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    letters(d, depth[0], depth[1], rgba(outline), rim_w)
    letters(d, 0, 0, rgba(rim), rim_w)
    letters(d, 0, 0, rgba(outline), line_w)
    c._blend(layer)
    mask = Image.new("L", c.img.size, 0)
    letters(ImageDraw.Draw(mask), 0, 0, 255, 0)
    strip = Image.new("RGBA", (1, c.img.size[1]))
    top_y, bottom_y = base + top * scale, base
    strip.putdata([mix(fill_top, fill_bottom, min(1, max(0, (y - top_y) / max(1, bottom_y - top_y))))
                   for y in range(c.img.size[1])])
    face = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    face.paste(strip.resize(c.img.size, Image.NEAREST), (0, 0), mask)
    c._blend(face)
    img = c.result()
    if tilt:
        img = img.rotate(tilt, resample=Image.BICUBIC, expand=False)
    return img


def burst(c, cx, cy, r_in, r_out, n, color):
    pts = []
    for i in range(n * 2):
        a = math.pi * i / n
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, fill=color)


def rgba_of(c):
    return rgba(c)
