"""Every fixed picture of the screens: backgrounds, title, bars, buttons, dialogs, stage select."""
import math

from PIL import Image

from .canvas import Canvas, darken, fit_lines, fit_size, lighten, mix, rgba, text_size
from . import avatar, glyphs, ui
from . import style as S

W, H = 640, 1136
TITLE = "トークミステリー"
SUBTITLE = "〜ダメ男をさがせ〜"


# --- shared pieces ---------------------------------------------------------------------------

def dots(c, w, h, color, step=48, r=5, offset=0):
    for j, y in enumerate(range(-step, h + step, step)):
        for x in range(-step, w + step, step):
            c.circle(x + (step / 2 if j % 2 else 0) + offset, y, r, fill=color)


def chat_bg(base, dot):
    c = Canvas(W, H, bg=base, ss=1)
    dots(c, W, H, dot, step=44, r=4)
    return c


def tile_button(d, glyph, label, family="blue", glyph_color="#ffffff"):
    """A square rounded button with a glyph and a caption (title screen)."""
    top, bottom, lip = S.BUTTONS[family]
    c = Canvas(d, d)
    c.shadow((4, 4, d - 4, d - 4), 24, blur=3, offset=(0, 3), color=(0, 0, 0, 70))
    c.rrect((4, 8, d - 4, d - 4), 26, fill=lip)
    c.gradient((4, 4, d - 4, d - 9), top, bottom, r=26)
    c.rrect((12, 8, d - 12, d * 0.42), 18, fill=(255, 255, 255, 45))
    getattr(glyphs, glyph)(c, d / 2, d * 0.4, d * 0.2, glyph_color)
    sz = fit_size(label, 19, d - 18)
    c.text((d / 2, d * 0.76), label, sz, "#ffffff")
    return c


def panel(w, h, r=28, fill="#ffffff", border=None, shadow=True):
    c = Canvas(w, h)
    if shadow:
        c.shadow((8, 8, w - 8, h - 8), r, blur=6, offset=(0, 5), color=(0, 0, 0, 80))
    c.rrect((8, 6, w - 8, h - 10), r, fill=fill)
    if border:
        c.rrect((8, 6, w - 8, h - 10), r, outline=border, width=4)
    return c


def ribbon(c, cx, cy, w, h, text, color, size=None, text_color="#ffffff"):
    d = darken(color, 0.3)
    c.polygon([(cx - w / 2 - 26, cy - h / 2 + 10), (cx - w / 2 + 4, cy - h / 2 + 10),
               (cx - w / 2 + 4, cy + h / 2 + 10), (cx - w / 2 - 26, cy + h / 2 + 10),
               (cx - w / 2 - 12, cy + 10)], fill=d)
    c.polygon([(cx + w / 2 + 26, cy - h / 2 + 10), (cx + w / 2 - 4, cy - h / 2 + 10),
               (cx + w / 2 - 4, cy + h / 2 + 10), (cx + w / 2 + 26, cy + h / 2 + 10),
               (cx + w / 2 + 12, cy + 10)], fill=d)
    c.rect((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), fill=color)
    c.rect((cx - w / 2, cy - h / 2, cx + w / 2, cy - h / 2 + 4), fill=(255, 255, 255, 60))
    sz = size or fit_size(text, int(h * 0.6), w - 30)
    c.text((cx, cy), text, sz, text_color)


def speech(c, box, text, size, fill="#ffffff", ink=S.INK, tail_to=None, r=26, outline=None):
    x0, y0, x1, y1 = box
    if tail_to:
        tx, ty = tail_to
        bx = min(max(tx, x0 + 40), x1 - 40)
        base_y = y1 - 2 if ty > y1 else y0 + 2
        c.polygon([(bx - 18, base_y), (bx + 18, base_y), (tx, ty)], fill=outline or fill)
    c.rrect(box, r, fill=fill, outline=outline, width=4 if outline else 0)
    if tail_to and outline:
        c.polygon([(bx - 13, base_y - (4 if ty > y1 else -4)), (bx + 13, base_y - (4 if ty > y1 else -4)),
                   (tx + (0), ty - (8 if ty > y1 else -8))], fill=fill)
    c.text(((x0 + x1) / 2, (y0 + y1) / 2), text, size, ink)


def big_icon(cast, cid, size):
    img = avatar.icon(cast.get(cid), cid).result()
    return img.resize((size, size), Image.LANCZOS)


def lens(c, cx, cy, r, zoom):
    """A gold magnifier whose glass shows what lies under it, enlarged."""
    from PIL import ImageDraw as D
    k = c.ss
    src_r = r / zoom
    box = (int((cx - src_r) * k), int((cy - src_r) * k), int((cx + src_r) * k), int((cy + src_r) * k))
    part = c.img.crop(box).resize((int(2 * r * k), int(2 * r * k)), Image.LANCZOS)
    mask = Image.new("L", part.size, 0)
    D.Draw(mask).ellipse((0, 0, part.size[0] - 1, part.size[1] - 1), fill=255)
    layer = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    layer.paste(part, (int((cx - r) * k), int((cy - r) * k)), mask)
    c.img = Image.alpha_composite(c.img, layer)
    c.line([(cx + r * 0.72, cy + r * 0.72), (cx + r * 1.8, cy + r * 1.8)], S.GOLD_DARK, r * 0.42)
    c.circle(cx, cy, r, outline=S.GOLD, width=r * 0.2)
    c.arc((cx - r * 0.75, cy - r * 0.75, cx + r * 0.75, cy + r * 0.75), 200, 250, (255, 255, 255, 220), r * 0.1)


def man_silhouette(c, cx, cy, s, color):
    """A faceless man (the suspect) with a question mark on his face."""
    c.circle(cx, cy - s * 0.55, s * 0.32, fill=color)
    c.pieslice((cx - s * 0.62, cy - s * 0.2, cx + s * 0.62, cy + s * 1.0), 180, 360, color)
    c.rect((cx - s * 0.62, cy + s * 0.39, cx + s * 0.62, cy + s * 0.6), fill=color)


# --- title and splash ------------------------------------------------------------------------

def _logo(c, cx, cy, scale=1.0):
    """The game's name: a chat-bubble plate with the title and the subtitle ribbon."""
    s = scale
    c.shadow((cx - 290 * s, cy - 92 * s, cx + 290 * s, cy + 70 * s), 40 * s, blur=8, offset=(0, 8),
             color=(0, 0, 0, 90))
    c.polygon([(cx + 224 * s, cy + 60 * s), (cx + 262 * s, cy + 112 * s), (cx + 270 * s, cy + 60 * s)],
              fill="#ffffff")
    c.rrect((cx - 290 * s, cy - 92 * s, cx + 290 * s, cy + 70 * s), 40 * s, fill="#ffffff")
    c.rrect((cx - 280 * s, cy - 82 * s, cx + 280 * s, cy + 60 * s), 32 * s, outline=S.GOLD, width=4 * s)
    sz = fit_size(TITLE, int(78 * s), 520 * s)
    c.text((cx + 3 * s, cy - 8 * s + 4 * s), TITLE, sz, lighten(S.INK, 0.55))
    c.text((cx, cy - 8 * s), TITLE, sz, S.INK)
    ribbon(c, cx, cy + 88 * s, 380 * s, 56 * s, SUBTITLE, "#e0524f", size=int(34 * s))


def title(cast):
    w, h = 640, 680
    c = Canvas(w, h)
    c.gradient((0, 0, w, h), "#8fbcf0", "#4f86d9", r=0)
    dots(c, w, h, (255, 255, 255, 30), step=40, r=4)
    # the phone with a group chat on it; one reply gives the lie away
    px0, py0, px1, py1 = 150, 250, 490, 720
    c.shadow((px0, py0, px1, py1), 44, blur=10, offset=(0, 10), color=(0, 0, 0, 110))
    c.rrect((px0, py0, px1, py1), 44, fill="#1f2a44")
    c.rrect((px0 + 16, py0 + 50, px1 - 16, py1), 18, fill=S.CHAT_BLUE)
    c.rrect((px0 + 16, py0 + 50, px1 - 16, py0 + 96), 18, fill=S.HEADER_BOTTOM)
    c.text(((px0 + px1) / 2, py0 + 73), "グループトーク (4)", 18, "#ffffff")
    c.rrect(((px0 + px1) / 2 - 40, py0 + 20, (px0 + px1) / 2 + 40, py0 + 30), 5, fill="#34405f")
    rows = [(2, "昨日の夜どこにいたの？", "white"), (5, "家でずっと寝てたよ", "white"),
            (2, "雨すごかったよね〜", "white"), (5, "うん、星がきれいだった", "yellow")]
    y = py0 + 110
    for cid, text, kind in rows:
        tw = text_size(text, 19)[0] + 28
        if kind == "green":
            bx1 = px1 - 32
            c.rrect((bx1 - tw, y, bx1, y + 42), 16, fill=S.BUBBLE_GREEN)
            c.text((bx1 - tw / 2, y + 21), text, 19, "#1c2a1a", kind="regular")
        else:
            c.paste(big_icon(cast, cid, 42), (px0 + 26, y))
            bx0 = px0 + 78
            c.rrect((bx0, y, bx0 + tw, y + 42), 16, fill=S.BUBBLE_YELLOW if kind == "yellow" else "#ffffff")
            c.text((bx0 + tw / 2, y + 21), text, 19, "#222222", kind="regular")
        y += 56
    # the magnifier over the telling line, its glass clear enough to read through
    glyph_cx, glyph_cy = 330, py0 + 110 + 3 * 56 + 21
    lens(c, glyph_cx, glyph_cy, 54, 1.45)
    # the artwork ends in a soft wave into the white page
    wave = [(0, h)]
    for i in range(0, 65):
        x = i * 10
        wave.append((x, h - 26 + 10 * math.sin(i / 64 * 2 * math.pi * 1.5)))
    wave.append((w, h))
    c.polygon(wave, fill="#ffffff")
    # bubbles in the sky
    for (x, y, r, col) in ((70, 260, 34, "#ffffff"), (580, 230, 26, S.BUBBLE_GREEN), (560, 330, 18, "#ffffff"),
                           (90, 380, 20, S.BUBBLE_YELLOW)):
        c.circle(x, y, r, fill=col)
        c.polygon([(x - r * 0.3, y + r * 0.8), (x - r * 0.9, y + r * 1.3), (x + r * 0.2, y + r * 0.9)], fill=col)
        for k in (-1, 0, 1):
            c.circle(x + k * r * 0.42, y, r * 0.12, fill=S.INK_SOFT)
    _logo(c, w / 2, 118)
    return c


def splash():
    c = Canvas(W, H, ss=2)
    c.gradient((0, 0, W, H), "#34405f", "#141b2e")
    dots(c, W, H, (255, 255, 255, 14), step=44, r=4)
    _logo(c, W / 2, H / 2 - 40, scale=1.0)
    for k in range(3):
        c.circle(W / 2 - 30 + k * 30, H / 2 + 150, 9, fill=(255, 255, 255, 120 + k * 50))
    return c


def start_button():
    return ui.button(420, 110, "スタート", "orange", icon="play", radius=40)


def music_button(on):
    if on:
        return tile_button(130, "note", "サウンドON", "green")
    return tile_button(130, "note_off", "サウンドOFF", "grey")


# --- header and chat -------------------------------------------------------------------------

def setsumei_frame():
    return ui.note_frame(600, 64)


def stamp(kind):
    c = ui.stamp(kind)
    if kind == "rare":
        c.circle(100, 88, 84, outline=S.GOLD, width=6)
        for (x, y, r) in ((28, 36, 16), (176, 118, 12), (20, 120, 10)):
            glyphs.star(c, x, y, r, S.GOLD)
        c.rrect((136, 14, 192, 42), 14, fill=S.GOLD)
        c.text((164, 28), "レア", 17, "#ffffff")
    return c


def finger():
    """A pointing hand whose fingertip is the picture's top-left corner (the sprite's anchor)."""
    w, h = 300, 380
    c = Canvas(w, h)
    out = S.INK
    skin = "#ffe0c8"
    a = math.radians(-32)

    def rot(x, y):
        # the hand is drawn pointing up with its tip at (0, 0), then tilted so it points up-left
        return (x * math.cos(a) - y * math.sin(a) + 26, x * math.sin(a) + y * math.cos(a) + 22)

    arc = [(22 * math.cos(math.pi * i / 12), 22 - 22 * math.sin(math.pi * i / 12)) for i in range(13)]
    finger_pts = [(22, 22), (22, 180)] + [(-22, 180), (-22, 22)] + arc[::-1][1:-1]
    fist = [(-34, 150), (96, 142), (128, 176), (132, 300), (100, 336), (-10, 336), (-40, 300)]
    for pts in (fist, finger_pts):
        p = [rot(x, y) for x, y in pts]
        c.polygon(p, fill=skin, outline=out, width=9)
    c.polygon([rot(x, y) for x, y in finger_pts], fill=skin)
    for k in range(3):
        y0 = 190 + k * 42
        c.line([rot(26, y0), rot(118, y0 + 2)], darken(skin, 0.35), 6)
    c.line([rot(-8, 34), rot(-8, 120)], (255, 255, 255, 170), 8)
    return c


def tutorial_balloon():
    w, h = 400, 100
    c = Canvas(w, h)
    c.shadow((6, 4, w - 6, h - 26), 22, blur=3, offset=(0, 3), color=(0, 0, 0, 60))
    c.polygon([(w / 2 - 18, h - 28), (w / 2 + 18, h - 28), (w / 2, h - 4)], fill="#e0524f")
    c.rrect((6, 4, w - 6, h - 26), 22, fill="#e0524f")
    c.rrect((12, 10, w - 12, h - 32), 17, outline=(255, 255, 255, 120), width=2)
    c.text((w / 2, (h - 22) / 2), "この発言がアヤシイ！タップしよう", 22, "#ffffff")
    return c


def footer_bg():
    w, h = 640, 130
    c = Canvas(w, h, ss=2)
    c.rect((0, 0, w, h), fill=(255, 255, 255, 235))
    c.rect((0, 0, w, 5), fill=S.GOLD)
    c.text((w / 2, 18), "― このステージをクリアしました ―", 15, S.INK_SOFT)
    return c


def popup_bg():
    w, h = 640, 420
    c = Canvas(w, h)
    c.shadow((4, 8, w - 4, h - 8), 30, blur=6, offset=(0, 5), color=(0, 0, 0, 90))
    c.rrect((4, 6, w - 4, h - 10), 30, fill=S.CHAT_RED)
    c.rrect((12, 14, w - 12, h - 18), 24, outline=(255, 255, 255, 110), width=3)
    dots(c, w, h, (255, 255, 255, 22), step=36, r=4)
    c.clip_to(lambda d, cv: d.rounded_rectangle(cv.box((4, 6, w - 4, h - 10)), radius=cv.px(30), fill=255))
    return c


def popup_heading():
    w, h = 400, 80
    c = Canvas(w, h)
    c.rrect((40, 6, w - 40, h - 6), (h - 12) / 2, fill="#ffffff")
    glyphs.magnifier(c, 92, h / 2, 20, S.CHAT_RED)
    c.text((w / 2 + 22, h / 2), "推理タイム", 36, S.CHAT_RED)
    return c


def cutin_base(cast):
    w, h = 640, 300
    c = Canvas(w, h)
    c.rect((0, 20, w, h - 20), fill="#e0524f")
    for x in range(-300, w + 300, 46):
        c.polygon([(x, 20), (x + 22, 20), (x + 22 - 120, h - 20), (x - 120, h - 20)], fill=(255, 255, 255, 28))
    c.rect((0, 20, w, 34), fill=S.GOLD)
    c.rect((0, h - 34, w, h - 20), fill=S.GOLD)
    ui.burst(c, 530, h / 2, 90, 150, 18, (255, 228, 92, 120))
    hero = dict(cast.get(0) or {})
    hero["look"] = dict(hero.get("look") or {}, mouth="open", eyes="round")
    face = avatar.icon(hero, 0).result().resize((230, 230), Image.LANCZOS)
    c.paste(face, (410, 35))
    c.text((178, h - 70), "ダメ男をつかまえた！", 30, "#ffffff", stroke=4, stroke_fill=darken("#e0524f", 0.35))
    return c


def cutin_word():
    # the kanji big, the kana a size down, as lettering slammed onto a page
    parts = [("見", 120), ("破", 120), ("っ", 92), ("た", 100), ("！", 120)]
    return ui.slam_word(440, 170, parts, "#fff6a0", "#ffc21a", S.INK, margin=(44, 40), tilt=4)


# --- dialogs ---------------------------------------------------------------------------------

def result_bg():
    c = Canvas(W, H, ss=1)
    c.gradient((0, 0, W, H), "#f4f7fc", "#dfe8f6")
    dots(c, W, H, (117, 165, 226, 40), step=52, r=6)
    return c


WATASE_UNDER_ROW = 40  # the button row's top lies this far above the picture's bottom


def watase(cast):
    """The partner's reaction to a wrong answer.

    The card ends above the button row: the row covers the picture's last 40, so that band is
    left empty and the buttons sit just under the card instead of over its edge.
    """
    w, h = 560, 400
    c = Canvas(w, h)
    bottom = h - WATASE_UNDER_ROW - 16
    c.shadow((10, 10, w - 10, bottom - 4), 36, blur=3, offset=(0, 4), color=(0, 0, 0, 45))
    c.rrect((10, 8, w - 10, bottom), 36, fill="#ffffff", outline="#c6d3e8", width=4)
    face = big_icon(cast, 1, 170)
    c.paste(face, (36, 34))
    c.text((121, 228), (cast.get(1) or {}).get("name", ""), 20, S.INK_SOFT)
    speech(c, (246, 34, 534, 180), "おしい！\nもう一回\nよく読んでみな", 30, fill="#fff3c2", ink=S.INK,
           tail_to=(222, 130))
    c.text((390, 214), "ダメ男はまだ", 24, S.INK_SOFT)
    c.text((390, 246), "トークの中にいる", 24, S.INK_SOFT)
    # the card's foot points down at the choices below it
    c.rect((14, 272, w - 14, 274), fill="#e3eaf5")
    c.text((w / 2, 302), "どうする？", 22, S.INK_SOFT)
    for x in (w / 2 - 78, w / 2 + 78):
        c.polygon([(x - 9, 296), (x + 9, 296), (x, 308)], fill=S.GOLD)
    return c


def tap_screen():
    """The tap-to-continue card: the whole screen is the button, so the card shows a tap on one."""
    w, h = 560, 360
    c = Canvas(w, h)
    c.rrect((10, 10, w - 10, h - 10), 40, fill=S.INK)
    dots(c, w, h, (255, 255, 255, 18), step=36, r=4)
    c.clip_to(lambda d, cv: d.rounded_rectangle(cv.box((10, 10, w - 10, h - 10)), radius=cv.px(40), fill=255))
    c.rrect((22, 22, w - 22, h - 22), 30, outline=S.GOLD, width=3)
    glyphs.magnifier(c, 170, 78, 30, S.GOLD)
    c.text((w / 2 + 26, 78), "判定中…", 40, "#ffffff")
    # a big key-like plate to tap, with a hand tapping it and the rings of the tap
    top, bottom, lip = S.BUTTONS["orange"]
    bx0, by0, bx1, by1 = 48, 138, w - 48, 232
    c.rrect((bx0, by0 + 6, bx1, by1 + 6), 46, fill=lip)
    c.gradient((bx0, by0, bx1, by1), top, bottom, r=46)
    c.rrect((bx0 + 10, by0 + 5, bx1 - 10, by0 + 38), 20, fill=(255, 255, 255, 50))
    label = "タップして結果を見る"
    sz = fit_size(label, 36, 312)
    lx = bx0 + 30 + 156
    c.text((lx, (by0 + by1) / 2 + 2), label, sz, darken(bottom, 0.35))
    c.text((lx, (by0 + by1) / 2), label, sz, "#ffffff")
    tip = (bx1 - 58, by1 - 12)
    for k, r in enumerate((16, 28, 40)):
        c.arc((tip[0] - r, tip[1] - r, tip[0] + r, tip[1] + r), 120, 330, (255, 255, 255, 230 - 60 * k), 4)
    hand = finger().result().resize((82, 104), Image.LANCZOS)
    c.paste(hand, tip)
    c.text((w / 2 - 30, 290), "画面のどこをタップしてもOK", 22, S.GOLD)
    return c


def verdict(correct):
    """The verdict: a red seal for a right answer, a blue cross under a stamped plate for a wrong one."""
    w, h = 560, 320
    c = Canvas(w, h)
    if correct:
        ui.burst(c, w / 2, h / 2, 120, 158, 22, S.GOLD)
        c.circle(w / 2, h / 2, 124, fill="#ffffff")
        c.circle(w / 2, h / 2, 112, outline="#e0524f", width=14)
        c.text((w / 2, h / 2 - 8), "正解！", 64, "#e0524f")
        c.text((w / 2, h / 2 + 70), "CORRECT", 24, S.GOLD_DARK)
        return c
    blue, deep = S.BUTTONS["blue"][1], S.BUTTONS["blue"][2]
    cx, cy, arm = w / 2, h / 2, 106
    bars = [[(cx - arm, cy - arm), (cx + arm, cy + arm)], [(cx - arm, cy + arm), (cx + arm, cy - arm)]]

    def stroke(dx, dy, col, width):
        for pts in bars:
            c.line([(x + dx, y + dy) for x, y in pts], col, width)
            for x, y in pts:  # round ends, like a mark drawn with a thick brush
                c.circle(x + dx, y + dy, width / 2, fill=col)
    stroke(4, 7, (0, 0, 0, 90), 86)
    stroke(0, 0, "#ffffff", 86)
    stroke(0, 0, blue, 64)
    # the stamp: a tilted white plate with a double border, as if pressed over the cross
    pw, ph = 390, 132
    plate = Canvas(pw, ph)
    plate.rrect((4, 4, pw - 4, ph - 4), 24, fill="#ffffff", outline=deep, width=8)
    plate.rrect((15, 15, pw - 15, ph - 15), 15, outline=blue, width=3)
    plate.text((pw / 2, ph / 2 - 12), "不正解…", 70, deep)
    plate.text((pw / 2, ph / 2 + 38), "INCORRECT", 18, blue)
    img = plate.result().rotate(-7, resample=Image.BICUBIC, expand=True)
    c.shadow((cx - pw / 2 + 10, cy - ph / 2 + 6, cx + pw / 2 - 10, cy + ph / 2 + 2), 26, blur=6,
             offset=(0, 6), color=(0, 0, 0, 110))
    c.paste(img, (cx - img.size[0] / 2, cy - img.size[1] / 2))
    return c


def giveup_word():
    w, h = 560, 320
    c = Canvas(w, h)
    c.rrect((10, 10, w - 10, h - 10), 36, fill="#eaf5ff", outline=S.BUTTONS["share"][1], width=5)
    c.text((w / 2, 66), "答えを見るには？", 40, S.INK)
    glyphs.share(c, 110, 190, 54, S.BUTTONS["share"][1])
    c.text((340, 160), "このステージを", 28, S.INK)
    c.text((340, 200), "シェアすると", 28, S.INK)
    c.text((340, 240), "答えが見られます", 28, "#e0524f")
    return c


def hint_word(revealed):
    w, h = 560, 200
    c = Canvas(w, h)
    col = S.GOLD if revealed else "#b3bccb"
    if revealed:
        ui.burst(c, 110, 100, 58, 84, 14, lighten(S.GOLD, 0.5))
    c.circle(110, 100, 62, fill=col)
    glyphs.bulb(c, 110, 104, 44, "#ffffff")
    c.text((350, 78), "ヒント", 64, S.INK)
    c.text((350, 150), "ヒントはこちら！" if revealed else "ヒントを見ますか？", 26, S.INK_SOFT)
    return c


def help_button(label, sub, family):
    return ui.button(520, 140, label, family, size=42, sub=sub, radius=30)


def _hand(c, x, y, scale=0.15):
    """The tutorial's pointing hand, its fingertip at (x, y), with a ripple where it taps."""
    c.circle(x, y, 9, outline=(255, 255, 255, 230), width=3)
    c.circle(x, y, 15, outline=(255, 255, 255, 120), width=2)
    img = finger().result()
    img = img.resize((int(img.width * scale), int(img.height * scale)), Image.LANCZOS)
    c.paste(img, (x, y))


def _mini_button(c, box, label, family):
    """A button of the game, small, as the player will find it on the screen."""
    x0, y0, x1, y1 = box
    top, bottom, lip = S.BUTTONS[family]
    r = (y1 - y0) / 2
    c.rrect((x0, y0 + 3, x1, y1 + 3), r, fill=lip)
    c.gradient(box, top, bottom, r=r)
    sz = fit_size(label, int((y1 - y0) * 0.5), x1 - x0 - 12)
    c.text(((x0 + x1) / 2, (y0 + y1) / 2), label, sz, "#ffffff")


def _howto_step(c, y, num, lines, tile, draw):
    """One step of the how-to card: its number, a small picture of the screen and two lines."""
    c.circle(46, y + 52, 24, fill=S.CHAT_RED)
    c.text((46, y + 52), num, 28, "#ffffff")
    c.rrect((82, y, 232, y + 104), 16, fill=tile)
    draw(c, 82, y)
    for k, ln in enumerate(lines):
        c.text((248, y + 34 + k * 36), ln, fit_size(ln, 21, 310), S.INK, anchor="lm")


def tutorial_base():
    """The how-to card: how to read, how to pick the message that gives the liar away, how hints come."""
    w, h = 580, 840
    c = Canvas(w, h)
    c.shadow((8, 8, w - 8, h - 8), 30, blur=6, offset=(0, 5), color=(0, 0, 0, 90))
    c.rrect((8, 6, w - 8, h - 10), 30, fill="#ffffff")
    c.rrect((8, 6, w - 8, 104), 30, fill=S.INK)
    c.rect((8, 70, w - 8, 104), fill=S.INK)
    c.text((w / 2, 55), "あそびかた", 38, "#ffffff")
    c.text((w / 2, 134), "ダメ男はかならず一言でボロを出す。見抜こう！", 19, "#e0524f")

    def read(c, x, y):
        c.rrect((x + 12, y + 14, x + 92, y + 38), 10, fill="#ffffff")
        c.rrect((x + 54, y + 46, x + 138, y + 70), 10, fill=S.BUBBLE_GREEN)
        c.rrect((x + 12, y + 78, x + 70, y + 96), 8, fill=(255, 255, 255, 120))
        _hand(c, x + 104, y + 84)

    def start(c, x, y):
        _mini_button(c, (x + 8, y + 24, x + 138, y + 60), "推理開始", "orange")
        _hand(c, x + 124, y + 52)

    def pick(c, x, y):
        c.rrect((x + 12, y + 10, x + 96, y + 30), 8, fill="#ffffff")
        c.rrect((x + 12, y + 38, x + 118, y + 60), 8, fill=S.BUBBLE_YELLOW)
        _mini_button(c, (x + 10, y + 70, x + 92, y + 94), "回答する", "red")
        _hand(c, x + 104, y + 52)

    y = 158
    _howto_step(c, y, "1", ["画面をタップして", "トークを読み進めよう"], S.CHAT_BLUE, read)
    _howto_step(c, y + 122, "2", ["読み終えたら", "「推理開始」を押そう"], S.CHAT_BLUE, start)
    _howto_step(c, y + 244, "3", ["ボロが出た発言をタップ", "「回答する」で答えよう！"], S.CHAT_RED, pick)

    # how hints are earned: three free ones for the whole game, one for the review, then videos
    hy = y + 366
    c.rrect((28, hy, w - 28, hy + 200), 20, fill="#fff8ec", outline=S.GOLD, width=3)
    glyphs.bulb(c, 64, hy + 32, 15, S.GOLD_DARK)
    c.text((86, hy + 32), "困ったらヒント（まちがえた後に見られる）", 19, S.INK, anchor="lm")
    cells = [("はじめの3回", "は無料", "free"), ("レビューを", "開くと＋1回", "review"), ("その後は動画", "1本ごとに＋1回", "video")]
    cw, gap = 150, 21
    x = 40
    for k, (l1, l2, kind) in enumerate(cells):
        c.rrect((x, hy + 58, x + cw, hy + 186), 14, fill="#ffffff")
        cx, gy = x + cw / 2, hy + 94
        if kind == "free":
            for dx in (-36, 0, 36):
                c.circle(cx + dx, gy, 17, fill=lighten(S.GOLD, 0.55))
                glyphs.bulb(c, cx + dx, gy + 1, 12, S.GOLD_DARK)
        elif kind == "review":
            for dx in (-40, -20, 0, 20, 40):
                glyphs.star(c, cx + dx, gy, 10, S.GOLD)
        else:
            c.rrect((cx - 30, gy - 20, cx + 30, gy + 20), 8, fill=S.INK)
            glyphs.play(c, cx + 2, gy, 12, "#ffffff")
        c.text((cx, hy + 136), l1, fit_size(l1, 18, cw - 12), S.INK)
        c.text((cx, hy + 164), l2, fit_size(l2, 18, cw - 12), "#e0524f")
        if k < len(cells) - 1:
            glyphs.arrow_right(c, x + cw + gap / 2, hy + 122, 9, S.GOLD_DARK)
        x += cw + gap

    # the check box: the tick picture lies exactly over this square (lower left corner at 125, 45)
    box = CHECK_SIZE
    bx0, by1 = 125, h - 45
    c.rrect((bx0, by1 - box, bx0 + box, by1), 8, fill="#ffffff", outline=S.INK_SOFT, width=3)
    c.text((bx0 + box + 16, by1 - box / 2), "次回から表示しない", 24, S.INK, anchor="lm")
    return c


CHECK_SIZE = 48


def check_mark():
    d = CHECK_SIZE
    c = Canvas(d, d)
    c.rrect((0, 0, d, d), 8, fill=S.BUTTONS["green"][1])
    glyphs.check(c, d / 2, d / 2, d * 0.34, "#ffffff")
    return c


def close_round(d=80):
    return ui.round_icon_button(d, lambda c, x, y, r: glyphs.cross(c, x, y, r, "#ffffff"), "red")


# --- stage select ----------------------------------------------------------------------------

FILE_COLORS = ["#4f86d9", "#3fb37a", "#f0a23a", "#8a63c9", "#e85a8a", "#2d3e5c"]
FILE_GLYPHS = ["note", "gift", "magnifier", "bulb", "star", "question"]


def stage_back():
    c = Canvas(W, H, ss=1)
    c.gradient((0, 0, W, H), "#eef3fb", "#d9e4f5")
    for j, y in enumerate(range(120, H, 150)):
        for i, x in enumerate(range(-40, W + 80, 170)):
            xx = x + (85 if j % 2 else 0)
            c.rrect((xx, y, xx + 90, y + 50), 18, fill=(255, 255, 255, 110))
            c.polygon([(xx + 16, y + 48), (xx + 8, y + 64), (xx + 34, y + 48)], fill=(255, 255, 255, 110))
    return c


def file_button(n):
    w, h = 300, 250
    col = FILE_COLORS[(n - 1) % len(FILE_COLORS)]
    c = Canvas(w, h)
    c.shadow((6, 6, w - 6, h - 6), 26, blur=4, offset=(0, 4), color=(0, 0, 0, 80))
    c.rrect((6, 10, w - 6, h - 4), 26, fill=darken(col, 0.3))
    c.gradient((6, 4, w - 6, h - 10), lighten(col, 0.15), col, r=26)
    dots(c, w, h, (255, 255, 255, 26), step=30, r=3)
    c.clip_to(lambda d, cv: d.rounded_rectangle(cv.box((6, 4, w - 6, h - 4)), radius=cv.px(26), fill=255))
    # a folder tab and a sheet of paper; the emblem in the middle is where the lock lies
    c.rrect((28, 24, 150, 52), 10, fill=lighten(col, 0.6))
    c.rrect((28, 38, w - 28, 196), 14, fill="#ffffff")
    c.text((w / 2, 72), f"FILE {n}", 38, col)
    c.circle(w / 2, 125, 34, fill=lighten(col, 0.82))
    getattr(glyphs, FILE_GLYPHS[(n - 1) % len(FILE_GLYPHS)])(c, w / 2, 125, 20, col)
    c.text((w / 2, 176), f"ステージ {10 * n - 9}〜{10 * n}", 19, S.INK_SOFT)
    c.text((w / 2, 222), "ダメ男ファイル", 21, "#ffffff")
    return c


def stage_row(k):
    """A stage row; rows alternate by place, so only the faint zebra tone does, never the stripe,
    which would read as the stage's state (the badge on the right says that)."""
    w, h = 640, 80
    c = Canvas(w, h, ss=2)
    c.rect((0, 0, w, h), fill="#ffffff" if k == 1 else "#eef4fc")
    c.rect((0, 0, 10, h), fill=S.CHAT_BLUE)
    c.rect((0, h - 2, w, h), fill="#d3ddec")
    return c


def lock_mark():
    d = 72
    c = Canvas(d, d)
    c.circle(d / 2, d / 2, d / 2 - 2, fill=(31, 42, 68, 215))
    glyphs.padlock(c, d / 2, d / 2 + 2, 24, "#ffffff", body=S.GOLD)
    c.circle(d / 2, d / 2 + 16, 4, fill=S.INK)
    return c


def state_badge(text, color, glyph, filled=True):
    """A stage's state at its row's end: cleared is a solid badge, open an outlined one, so the
    cleared stages of a list stand out at a glance."""
    w, h = 130, 56
    c = Canvas(w, h)
    c.rrect((2, 4, w - 2, h - 2), 16, fill=darken(color, 0.25))
    if filled:
        c.rrect((2, 2, w - 2, h - 6), 16, fill=color)
        ink = "#ffffff"
    else:
        c.rrect((2, 2, w - 2, h - 6), 16, fill="#ffffff", outline=color, width=3)
        ink = darken(color, 0.12)
    getattr(glyphs, glyph)(c, 28, h / 2 - 2, 13, ink)
    c.text((78, h / 2 - 2), text, 22, ink)
    return c


# --- profile ---------------------------------------------------------------------------------

def profile_button(i, person, cast):
    w, h = 600, 96
    c = Canvas(w, h)
    named = person is not None and i < 6
    col = avatar.look_of(person, i).get("bg", "#e0e6ee") if named else "#e0e6ee"
    col = col if isinstance(col, tuple) else rgba(col)
    c.rrect((4, 6, w - 4, h - 2), 22, fill=darken(col, 0.25))
    c.rrect((4, 2, w - 4, h - 6), 22, fill="#ffffff")
    c.rrect((4, 2, 118, h - 6), 22, fill=col)
    c.rect((60, 2, 118, h - 6), fill=col)
    img = avatar.icon(person if named else None, i).result().resize((80, 80), Image.LANCZOS)
    c.paste(img, (20, 7))
    if named:
        c.text((140, 34), str(person.get("name", "")), 30, S.INK, anchor="lm")
        role = str(person.get("profile", "")).split("/")
        sub = " / ".join(p.strip() for p in role[:2]) if len(role) > 1 else ""
        # smaller rather than cut off: the arrow at the right end keeps its room
        c.text_block((140, 70), sub, 18, w - 210, S.INK_SOFT, kind="regular", max_lines=1, anchor="lm")
    else:
        c.text((140, 34), "？？？", 30, S.INK_SOFT, anchor="lm")
        c.text((140, 70), "ひみつの人物", 18, S.INK_SOFT, anchor="lm", kind="regular")
    glyphs.arrow_right(c, w - 40, h / 2 - 2, 14, S.INK_SOFT)
    return c


def detail_base():
    w, h = 600, 900
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 32, fill="#ffffff")
    c.rrect((0, 0, w, h), 32, outline=S.GOLD, width=6)
    c.rect((0, h - 92, w, h - 90), fill="#e6ebf3")
    return c


def detail_bg(person, cid):
    w, h = 600, 300
    look = avatar.look_of(person, cid) if person else {}
    col = look.get("bg") if isinstance(look.get("bg"), tuple) else rgba("#dbe3ef")
    if isinstance(look.get("shirt"), tuple):
        # the backdrop takes a little of the shirt colour so each card has its own tone
        col = mix(col, look["shirt"], 0.3)
    c = Canvas(w, h)
    c.rrect((0, 0, w, h + 40), 32, fill=col)
    dots(c, w, h, lighten(col, 0.45), step=34, r=5)
    ui.burst(c, w / 2, h / 2 + 70, 60, 260, 16, (255, 255, 255, 80))
    c.clip_to(lambda d, cv: d.rounded_rectangle(cv.box((0, 0, w, h + 40)), radius=cv.px(32), fill=255))
    c.text((w / 2, 40), "PROFILE", 26, darken(col, 0.4))
    return c


def detail_words(person):
    w, h = 560, 380
    c = Canvas(w, h)
    name = str(person.get("name", ""))
    c.text((w / 2, 36), name, fit_size(name, 40, w - 20), S.INK)
    prof = str(person.get("profile", ""))
    size, lines = fit_lines(prof, 20, w - 40, "regular", max_lines=4)
    y = 92
    for ln in lines:
        c.text((w / 2, y), ln, size, S.INK_SOFT, kind="regular")
        y += 30
    words = person.get("words") if isinstance(person.get("words"), list) else []
    words = [wd for wd in words if isinstance(wd, str)][:3]
    y += 12
    for k, wd in enumerate(words):
        fill = S.BUBBLE_GREEN if k % 2 else "#eaf2fd"
        wsz, ls = fit_lines("「" + wd + "」", 24, w - 80, "bold", max_lines=2)
        bh = 22 + 34 * len(ls)
        c.rrect((20, y, w - 20, y + bh), 22, fill=fill)
        for j, ln in enumerate(ls):
            c.text((w / 2, y + 28 + j * 34), ln, wsz, S.INK)
        y += bh + 14
    return c
