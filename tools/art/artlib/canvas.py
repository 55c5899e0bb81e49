"""Drawing helpers: a supersampled RGBA canvas in design units, fonts and deterministic saving."""
import os
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import linebreak

FONT_DIR = "/usr/share/fonts/opentype/noto"
# Face index 0 of the CJK collections is the Japanese cut; 5 is the Japanese monospace cut.
FONTS = {
    "bold": (f"{FONT_DIR}/NotoSansCJK-Bold.ttc", 0),
    "regular": (f"{FONT_DIR}/NotoSansCJK-Regular.ttc", 0),
    "mono": (f"{FONT_DIR}/NotoSansCJK-Regular.ttc", 5),
    "serif": (f"{FONT_DIR}/NotoSerifCJK-Bold.ttc", 0),
}


@lru_cache(maxsize=None)
def font(kind, px):
    path, index = FONTS[kind]
    return ImageFont.truetype(path, max(1, int(round(px))), index=index)


def rgba(c, a=None):
    """Accepts '#rrggbb', (r, g, b) or (r, g, b, a); returns an RGBA tuple."""
    if isinstance(c, str):
        c = c.lstrip("#")
        if len(c) != 6:
            raise ValueError(c)
        c = tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))
    c = tuple(int(v) for v in c)
    if len(c) == 3:
        c = c + (255,)
    if a is not None:
        c = c[:3] + (int(a),)
    return c


def safe_color(value, default):
    try:
        return rgba(value)
    except (ValueError, TypeError, AttributeError):
        return rgba(default)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


class Canvas:
    """An RGBA picture drawn at `ss` times its size and reduced at the end, so shapes are smooth.

    Every coordinate is in design units (1 unit = 1 output pixel), origin at the top-left.
    """

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=3):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.img = Image.new("RGBA", (self.w * ss, self.h * ss), rgba(bg))

    def px(self, v):
        return int(round(v * self.ss))

    def box(self, b):
        return [self.px(v) for v in b]

    def _layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def _blend(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def draw_with(self, fn, *colors):
        """Runs fn(ImageDraw, canvas); translucent colours go through a layer so they blend."""
        if colors and all(c is None or rgba(c)[3] == 255 for c in colors):
            fn(ImageDraw.Draw(self.img), self)
            return
        layer = self._layer()
        fn(ImageDraw.Draw(layer), self)
        self._blend(layer)

    def rrect(self, b, r, fill=None, outline=None, width=0):
        def go(d, c):
            d.rounded_rectangle(c.box(b), radius=c.px(r), fill=rgba(fill) if fill else None,
                                outline=rgba(outline) if outline else None, width=c.px(width))
        self.draw_with(go, fill, outline)

    def rect(self, b, fill=None, outline=None, width=0):
        def go(d, c):
            d.rectangle(c.box(b), fill=rgba(fill) if fill else None,
                        outline=rgba(outline) if outline else None, width=c.px(width))
        self.draw_with(go, fill, outline)

    def ellipse(self, b, fill=None, outline=None, width=0):
        def go(d, c):
            d.ellipse(c.box(b), fill=rgba(fill) if fill else None,
                      outline=rgba(outline) if outline else None, width=c.px(width))
        self.draw_with(go, fill, outline)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def polygon(self, pts, fill=None, outline=None, width=0):
        def go(d, c):
            p = [(c.px(x), c.px(y)) for x, y in pts]
            if fill:
                d.polygon(p, fill=rgba(fill))
            if outline:
                d.line(p + [p[0]], fill=rgba(outline), width=c.px(width), joint="curve")
        self.draw_with(go, fill, outline)

    def line(self, pts, fill, width=1, joint="curve"):
        def go(d, c):
            d.line([(c.px(x), c.px(y)) for x, y in pts], fill=rgba(fill), width=max(1, c.px(width)),
                   joint=joint)
        self.draw_with(go, fill)

    def arc(self, b, start, end, fill, width=1):
        def go(d, c):
            d.arc(c.box(b), start, end, fill=rgba(fill), width=max(1, c.px(width)))
        self.draw_with(go, fill)

    def pieslice(self, b, start, end, fill):
        def go(d, c):
            d.pieslice(c.box(b), start, end, fill=rgba(fill))
        self.draw_with(go, fill)

    def text(self, xy, s, size, fill, kind="bold", anchor="mm", stroke=0, stroke_fill=None,
             spacing=0.25, align="center"):
        f = font(kind, size * self.ss)

        def go(d, c):
            kw = {}
            if stroke:
                kw = {"stroke_width": c.px(stroke), "stroke_fill": rgba(stroke_fill or (0, 0, 0))}
            if "\n" in s:
                d.multiline_text((c.px(xy[0]), c.px(xy[1])), s, font=f, fill=rgba(fill), anchor=anchor,
                                 spacing=c.px(size * spacing), align=align, **kw)
            else:
                d.text((c.px(xy[0]), c.px(xy[1])), s, font=f, fill=rgba(fill), anchor=anchor, **kw)
        self.draw_with(go)

    def text_block(self, xy, s, size, max_w, fill, kind="bold", max_lines=None, min_size=None, anchor="mm",
                   leading=1.3, **kw):
        """Draws s in lines no wider than max_w (see fit_lines), `leading` sizes apart. The anchor's
        first letter aligns the lines at x (l, m, r); its second puts y at the block's top (t),
        middle (m) or bottom (b). Returns (size, lines, height of the block)."""
        sz, lines = fit_lines(s, size, max_w, kind, max_lines, min_size)
        step = sz * leading
        height = sz + step * (len(lines) - 1) if lines else 0
        x, y = xy
        first = {"t": y + sz / 2, "b": y - height + sz / 2}.get(anchor[1], y - step * (len(lines) - 1) / 2)
        for k, ln in enumerate(lines):
            self.text((x, first + k * step), ln, sz, fill, kind=kind, anchor=anchor[0] + "m", **kw)
        return sz, lines, height

    def text_narrowed(self, xy, s, size, fill, max_w, kind="bold", least=0.84, **kw):
        """Draws one short line centred on xy; when it is wider than max_w its letters are narrowed
        (as a sign painter would) down to `least` of their width, and only then made smaller."""
        tw, _ = text_size(s, size, kind)
        squeeze = 1.0 if tw <= max_w else max(least, max_w / tw)
        while size > 6 and tw * squeeze > max_w:
            size -= 0.5
            tw = text_size(s, size, kind)[0]
        if squeeze == 1.0:
            self.text(xy, s, size, fill, kind=kind, **kw)
            return size
        pad = size
        strip = Canvas(tw + 2 * pad, size * 2 + 2 * pad, ss=self.ss)
        strip.text((strip.w / 2, strip.h / 2), s, size, fill, kind=kind, **kw)
        img = strip.img.resize((max(1, int(strip.img.width * squeeze)), strip.img.height), Image.LANCZOS)
        layer = self._layer()
        layer.alpha_composite(img, (self.px(xy[0]) - img.width // 2, self.px(xy[1]) - img.height // 2))
        self._blend(layer)
        return size

    def text_width(self, s, size, kind="bold"):
        return text_size(s, size, kind)[0]

    def fit_size(self, s, size, max_w, kind="bold", min_size=10):
        return fit_size(s, size, max_w, kind, min_size)

    def gradient(self, b, top, bottom, r=0, horizontal=False):
        """A linear gradient filling box b (rounded by r)."""
        x0, y0, x1, y1 = self.box(b)
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        n = w if horizontal else h
        strip = Image.new("RGBA", (n, 1) if horizontal else (1, n))
        t0, t1 = rgba(top), rgba(bottom)
        strip.putdata([mix(t0, t1, i / max(1, n - 1)) for i in range(n)])
        grad = strip.resize((w, h), Image.NEAREST)
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, w - 1, h - 1), radius=self.px(r), fill=255)
        layer = self._layer()
        layer.paste(grad, (x0, y0), mask)
        self._blend(layer)

    def shadow(self, b, r, blur=6, offset=(0, 4), color=(0, 0, 0, 90)):
        """A soft drop shadow under a rounded box."""
        layer = self._layer()
        d = ImageDraw.Draw(layer)
        ox, oy = offset
        d.rounded_rectangle(self.box((b[0] + ox, b[1] + oy, b[2] + ox, b[3] + oy)), radius=self.px(r),
                            fill=rgba(color))
        layer = layer.filter(ImageFilter.GaussianBlur(self.px(blur)))
        self._blend(layer)

    def paste(self, other, xy, opacity=1.0):
        """Blends another picture (a Canvas or an RGBA image in output pixels) at design point xy."""
        img = other.img if isinstance(other, Canvas) else other
        if not isinstance(other, Canvas) or other.ss != self.ss:
            w = img.size[0] if not isinstance(other, Canvas) else other.w
            h = img.size[1] if not isinstance(other, Canvas) else other.h
            img = img.resize((self.px(w), self.px(h)), Image.LANCZOS)
        if opacity < 1.0:
            a = img.getchannel("A").point(lambda v: int(v * opacity))
            img = img.copy()
            img.putalpha(a)
        layer = self._layer()
        layer.alpha_composite(img, (self.px(xy[0]), self.px(xy[1])))
        self._blend(layer)

    def clip_to(self, mask_fn):
        """Keeps only the part of the picture inside the shape drawn by mask_fn(ImageDraw, canvas)."""
        mask = Image.new("L", self.img.size, 0)
        mask_fn(ImageDraw.Draw(mask), self)
        alpha = Image.composite(self.img.getchannel("A"), Image.new("L", self.img.size, 0), mask)
        self.img.putalpha(alpha)

    def result(self):
        if self.ss == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.LANCZOS)


@lru_cache(maxsize=4096)
def text_size(s, size, kind="bold"):
    f = font(kind, size)
    d = ImageDraw.Draw(Image.new("L", (1, 1)))
    if "\n" in s:
        b = d.multiline_textbbox((0, 0), s, font=f, spacing=int(size * 0.25))
    else:
        b = d.textbbox((0, 0), s, font=f)
    return b[2] - b[0], b[3] - b[1]


def fit_size(s, size, max_w, kind="bold", min_size=10):
    while size > min_size and text_size(s, size, kind)[0] > max_w:
        size -= 1
    return size


# Costs of a line besides where it ends: a hanging mark, and the room it leaves empty (squared, as
# a share of the width), which balances the lines of a block.
HANG_COST = 50
SLACK_COST = 400


def _hang(content):
    """How many closing marks at the end of a line may stand past its edge (at most two)."""
    k = 0
    while k < 2 and len(content) > k + 1 and content[-1 - k] in linebreak.HANGING:
        k += 1
    return k


def _wrap_paragraph(para, size, max_w, kind):
    """(lines, the cost of the worst line end among them) of one paragraph."""
    n = len(para)
    if not para.strip():
        return [""], 0
    pen = linebreak.penalties(para)
    widths = {}

    def line(i, j):
        """(text, width counted against the line, hanging marks) of the line para[i:j]."""
        if (i, j) not in widths:
            content = para[i:j].strip()
            hang = _hang(content)
            counted = content[:len(content) - hang] if hang else content
            widths[(i, j)] = (content, text_size(counted, size, kind)[0] if counted else 0, hang)
        return widths[(i, j)]

    ends_at = {}

    def ends(i):
        """Where a line starting at i may end, with the cost of ending there."""
        if i not in ends_at:
            fit = []
            for j in range(i + 1, n + 1):
                content, w, _ = line(i, j)
                if w > max_w and content:
                    break
                fit.append((j, 0 if j == n else pen[j]))
            out = [(j, cost) for j, cost in fit if cost < linebreak.FORCED]
            if not out:
                # nothing the rules allow fits: cut as late as the line allows, but between words
                # rather than inside one, and never where a line would start with a small kana or a
                # closing mark, end on an opening one or split a number
                out = [(j, 0 if j == n else linebreak.forced_cost(para, j)) for j, _ in fit]
                out = out or [(i + 1, 0 if i + 1 == n else linebreak.forced_cost(para, i + 1))]
            ends_at[i] = out
        return ends_at[i]

    # Fewest lines first: a picture never takes more lines than the game's rules need.
    fewest = {0: 0}
    for i in range(n):
        if i in fewest:
            for j, _ in ends(i):
                if j not in fewest or fewest[j] > fewest[i] + 1:
                    fewest[j] = fewest[i] + 1
    limit = fewest[n]

    # best[(j, lines)] = (cost, previous end)
    best = {(0, 0): (0.0, None)}
    for i in range(n):
        for used in range(limit):
            if (i, used) not in best:
                continue
            here = best[(i, used)][0]
            for j, cost in ends(i):
                _, w, hang = line(i, j)
                slack = max(0.0, (max_w - w) / max_w)
                total = here + cost + HANG_COST * hang + SLACK_COST * slack * slack
                key = (j, used + 1)
                if key not in best or best[key][0] > total:
                    best[key] = (total, i)
    out, worst, j, k = [], 0, n, limit
    while j > 0:
        i = best[(j, k)][1]
        text = line(i, j)[0]
        if j < n:
            worst = max(worst, dict(ends(i))[j])
            if text.endswith(" /"):
                text = text[:-2].rstrip()  # the line break takes the place of a " / " separator
        out.append(text)
        j, k = i, k - 1
    return out[::-1], worst


def wrap(s, size, max_w, kind="regular"):
    """Breaks Japanese or mixed text into lines no wider than max_w, as a typesetter would.

    The game's rules (artlib/linebreak.py) decide where a line may end; of those places, ends at
    punctuation and between phrases are taken before ends inside a phrase or a word, and the lines
    of a block come out about as long as each other. Closing punctuation may hang past the edge.
    The text takes as few lines as the rules allow; Latin words stay whole unless one is wider
    than the line.
    """
    return _wrap(s, size, max_w, kind)[0]


def _wrap(s, size, max_w, kind):
    out, worst = [], 0
    for para in str(s).split("\n"):
        lines, cost = _wrap_paragraph(para, size, max_w, kind)
        out += lines
        worst = max(worst, cost)
    return out, worst


def fit_lines(s, size, max_w, kind="regular", max_lines=None, min_size=None):
    """(size, lines): s broken into lines no wider than max_w, at the largest size from `size` down to
    min_size (by default three quarters of it) at which every line ends between phrases (not inside
    a word, a katakana run, a number with its unit or a name of Latin words) and no more than
    max_lines lines are needed.

    When every size in that range has to break inside something, the largest one that breaks least
    badly within max_lines is taken; a text that needs more lines even at min_size goes smaller
    still, so that nothing is ever left out.
    """
    size = int(round(size))
    low = int(round(min_size)) if min_size else max(10, int(round(size * 0.75)))
    low = min(low, size)
    best = None
    for sz in range(size, low - 1, -1):
        lines, worst = _wrap(s, sz, max_w, kind)
        if max_lines and len(lines) > max_lines:
            continue
        # between phrases is best; inside a phrase (before a particle, inside a kana word) or between
        # two Latin words of a name will do when no size in the range avoids it; inside a word only
        # when nothing else fits
        grade = (0 if worst < linebreak.LATIN_SPACE else 1 if worst < linebreak.IN_WORD else 2, worst if
                 worst >= linebreak.IN_WORD else 0)
        if grade == (0, 0):
            return sz, lines
        if best is None or grade < best[0]:
            best = (grade, sz, lines)
    if best:
        return best[1:]
    sz, lines = low, _wrap(s, low, max_w, kind)[0]
    while sz > 6 and max_lines and len(lines) > max_lines:
        sz -= 1
        lines = _wrap(s, sz, max_w, kind)[0]
    return sz, lines


def save(img, path):
    """Writes a PNG with no metadata, so the same picture always gives the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(img, Canvas):
        img = img.result()
    img = img.convert("RGBA")
    img.save(path, "PNG", compress_level=9)
