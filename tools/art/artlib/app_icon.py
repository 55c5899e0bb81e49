"""The game's icon: a white chat bubble on the sky-blue tile of the title, one line of it
marked yellow, and the gold magnifier over that line.

Drawn afresh at every size rather than shrunk from the largest, so that the small ones keep
strokes a pixel or more wide and drop the detail that would only blur.
"""
from .canvas import Canvas, lighten
from . import style as S

# The desktop id: the icon theme's file name, the desktop entry's Icon= and the metainfo's id.
APP_ID = "net.talkmystery.TalkMystery"
THEME_SIZES = (16, 32, 48, 64, 128, 256, 512)
# The window icon the desktop game loads.
WINDOW_ICON = "image/icon/app_icon.png"
WINDOW_ICON_SIZE = 256

SKY_TOP = "#8fbcf0"
SKY_BOTTOM = "#4f86d9"
LINE_GREY = "#c3cad6"


def draw(size):
    """The icon at size x size pixels. Coordinates below are on a 512 grid."""
    k = size / 512
    c = Canvas(size, size, ss=4 if size < 128 else 2)
    small = size <= 32
    # strokes that would fall under a pixel get thicker at the small sizes
    bold = 1.0 if size >= 64 else (1.35 if size == 48 else 1.8)

    def p(*v):
        return tuple(x * k for x in v)

    # the tile, inset so the theme's other icons and ours look the same size
    inset = 12 if small else 24
    c.gradient(p(inset, inset, 512 - inset, 512 - inset), SKY_TOP, SKY_BOTTOM, r=104 * k)
    if not small:
        c.rrect(p(inset + 10, inset + 10, 502 - inset, 502 - inset), 94 * k,
                outline=(255, 255, 255, 70), width=6 * k)

    # the player's green reply, up on the right behind the main bubble
    if size >= 64:
        c.polygon([p(440, 118), p(476, 150), p(420, 140)], fill=S.BUBBLE_GREEN)
        c.rrect(p(300, 62, 456, 146), 40 * k, fill=S.BUBBLE_GREEN)
        c.rrect(p(330, 96, 426, 112), 8 * k, fill=lighten(S.BUBBLE_GREEN, 0.45))

    # the white bubble with its tail on the speaker's side, bottom left
    bx0, by0, bx1, by1 = (56, 112, 404, 352) if not small else (40, 96, 420, 360)
    c.polygon([p(bx0 + 44, by1 - 24), p(bx0 + 8, by1 + 56), p(bx0 + 124, by1 - 8)], fill=S.BUBBLE_WHITE)
    c.rrect(p(bx0, by0, bx1, by1), 64 * k, fill=S.BUBBLE_WHITE)

    # its lines of text; the last one, the lie, is marked yellow
    if small:
        c.rrect(p(96, 250, 300, 306), 22 * k, fill=S.BUBBLE_YELLOW)
    else:
        for y, x1 in ((160, 330), (214, 292)):
            c.rrect(p(100, y, x1, y + 26), 13 * k, fill=LINE_GREY)
        c.rrect(p(88, 258, 318, 306), 20 * k, fill=S.BUBBLE_YELLOW)
        c.rrect(p(100, 270, 270, 294), 12 * k, fill=lighten(S.INK, 0.35))

    # the gold magnifier over the marked line: a clear glass, a ring, a navy grip
    cx, cy, r = (318, 300, 104) if not small else (306, 296, 118)
    c.circle(cx * k, cy * k, r * k, fill=(255, 255, 255, 70))
    grip = 58 * k * bold
    end = (cx + r * 1.5, cy + r * 1.5)
    c.line([p(cx + r * 0.78, cy + r * 0.78), p(*end)], S.INK, grip)
    c.circle(end[0] * k, end[1] * k, grip / 2, fill=S.INK)
    c.line([p(cx + r * 0.7, cy + r * 0.7), p(cx + r * 0.98, cy + r * 0.98)], S.GOLD_DARK, 62 * k * bold)
    c.circle(cx * k, cy * k, r * k, outline=S.GOLD, width=26 * k * bold)
    if not small:
        c.arc(p(cx - r * 0.66, cy - r * 0.66, cx + r * 0.66, cy + r * 0.66), 200, 250,
              (255, 255, 255, 210), 12 * k)
    return c


def pictures():
    """Path (relative to Resources/) -> a function that draws it: the window icon and the
    icon theme's sizes (installed to share/icons, not with the game's resources)."""
    p = {WINDOW_ICON: lambda: draw(WINDOW_ICON_SIZE)}
    for n in THEME_SIZES:
        p[f"icons/hicolor/{n}x{n}/apps/{APP_ID}.png"] = (lambda n=n: draw(n))
    return p
