"""The house ads' pictures (Resources/data/house_ads.json names them).

The ad kit stretches a picture over its whole 600 x 400 node and writes the ad mark at the top left
and the ad's text at the bottom left over it, in black at 48 points; the stage select shows the node
at 0.32 under the file buttons. So each picture is pale where the words go (the top 70 and the
bottom 130), says what it offers in large shapes in the band between, and looks like an ad for
something else: a newspaper, a web page, a review, another game, never a file button.
"""
from .canvas import Canvas, darken, fit_size, lighten, mix
from . import avatar, glyphs, screens
from . import style as S

W, H = 600, 400
BAND = (76, 248)  # between the ad mark and the two lines of the ad's text


def _frame(accent):
    c = Canvas(W, H)
    c.rrect((0, 0, W, H), 30, fill=mix(accent, "#ffffff", 0.9))
    c.rrect((5, 5, W - 5, H - 5), 26, outline=accent, width=6)
    return c


def next_case():
    """A newspaper clipping: a new case is waiting."""
    c = _frame("#8a94a6")
    y0, y1 = BAND
    c.shadow((70, y0 + 6, 530, y1), 6, blur=4, offset=(4, 5), color=(0, 0, 0, 70))
    c.rect((70, y0 + 6, 530, y1), fill="#f7f1e1")
    c.rect((84, y0 + 16, 516, y0 + 44), fill=S.INK)
    c.text((300, y0 + 30), "ダメ男タイムズ　号外", 20, "#ffffff")
    c.text((236, y0 + 94), "新たな謎", 64, S.INK, kind="serif")
    for k in range(4):
        c.rect((96, y1 - 46 + k * 9, 376, y1 - 42 + k * 9), fill=(74, 85, 114, 110))
    c.rect((398, y0 + 56, 508, y1 - 14), fill="#d9d2c0")
    screens.man_silhouette(c, 453, y0 + 112, 48, "#6b6456")
    c.text((453, y0 + 104), "?", 34, "#f7f1e1")
    return c


def official_site(cast):
    """A web page in a browser window: the cast, at more length, on the official site."""
    c = _frame("#1d9bf0")
    y0, y1 = BAND
    c.shadow((50, y0, 550, y1), 14, blur=4, offset=(0, 4), color=(0, 0, 0, 60))
    c.rrect((50, y0, 550, y1), 14, fill="#ffffff")
    c.rrect((50, y0, 550, y0 + 38), 14, fill="#dfe6f1")
    c.rect((50, y0 + 24, 550, y0 + 38), fill="#dfe6f1")
    for k, col in enumerate(("#f26b6b", "#f2c14e", "#5fd18a")):
        c.circle(74 + k * 20, y0 + 19, 6, fill=col)
    c.rrect((150, y0 + 8, 530, y0 + 30), 11, fill="#ffffff")
    c.text((340, y0 + 19), "公式サイト｜人物紹介", 15, S.INK_SOFT, kind="regular")
    size = 84
    for k, cid in enumerate((0, 1, 2, 3)):
        cx = 112 + k * 126
        img = avatar.icon(cast.get(cid), cid).result().resize((size, size))
        c.paste(img, (cx - size / 2, y0 + 48))
        c.rrect((cx - 42, y1 - 30, cx + 42, y1 - 20), 5, fill=lighten(S.INK_SOFT, 0.6))
    return c


def review():
    """Five stars and a pen: the review ask."""
    c = _frame(S.GOLD_DARK)
    y0, y1 = BAND
    for k in range(5):
        glyphs.star(c, 130 + k * 85, y0 + 56, 40, S.GOLD)
    label = "レビューを書く"
    c.rrect((170, y1 - 66, 430, y1 - 12), 27, fill=darken(S.GOLD, 0.25))
    c.rrect((170, y1 - 70, 430, y1 - 16), 27, fill=S.GOLD)
    c.text((322, y1 - 43), label, fit_size(label, 28, 180), "#ffffff")
    # a pen to the label's left
    c.line([(200, y1 - 30), (222, y1 - 54)], "#ffffff", 9)
    c.polygon([(192, y1 - 22), (196, y1 - 35), (205, y1 - 27)], fill="#ffffff")
    return c


def coming_soon():
    """Another game of the studio's series: its app icon and COMING SOON."""
    accent = "#8a63c9"
    c = _frame(accent)
    y0, y1 = BAND
    x0, x1 = 60, 60 + (y1 - y0)
    c.shadow((x0, y0, x1, y1), 36, blur=4, offset=(0, 5), color=(0, 0, 0, 80))
    c.gradient((x0, y0, x1, y1), "#ff7eb3", accent, r=36)
    # a heart cracked in two: the series' mark
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2 + 4, 52
    c.circle(cx - r * 0.5, cy - r * 0.35, r * 0.5, fill="#ffffff")
    c.circle(cx + r * 0.5, cy - r * 0.35, r * 0.5, fill="#ffffff")
    c.polygon([(cx - r, cy - r * 0.3), (cx + r, cy - r * 0.3), (cx, cy + r)], fill="#ffffff")
    c.line([(cx + 2, cy - r * 0.7), (cx - 10, cy - r * 0.2), (cx + 8, cy + r * 0.1), (cx - 4, cy + r * 0.55)],
           "#e0527f", 6, joint=None)
    c.rrect((x1 + 30, y0 + 8, x1 + 110, y0 + 40), 16, fill="#e0524f")
    c.text((x1 + 70, y0 + 24), "NEW", 20, "#ffffff")
    c.text((x1 + 30, y0 + 84), "COMING", 52, accent, anchor="lm")
    c.text((x1 + 30, y0 + 142), "SOON", 52, accent, anchor="lm")
    return c


def pictures(cast):
    """Path under Resources/ -> a function that draws it."""
    return {
        "image/ad/house_next_case.png": next_case,
        "image/ad/house_official_site.png": lambda: official_site(cast),
        "image/ad/house_review.png": review,
        "image/ad/house_coming_soon.png": coming_soon,
    }
