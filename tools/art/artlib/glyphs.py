"""Small vector glyphs drawn in a box of half-size r around (cx, cy)."""
import math


def back(c, cx, cy, r, col):
    w = r * 0.32
    c.line([(cx + r * 0.55, cy - r * 0.85), (cx - r * 0.45, cy), (cx + r * 0.55, cy + r * 0.85)], col, w)


def person(c, cx, cy, r, col):
    c.circle(cx, cy - r * 0.42, r * 0.42, fill=col)
    c.pieslice((cx - r * 0.85, cy + r * 0.1, cx + r * 0.85, cy + r * 1.7), 180, 360, col)


def question(c, cx, cy, r, col):
    c.text((cx, cy + r * 0.05), "？", r * 2.1, col)


def bulb(c, cx, cy, r, col):
    c.circle(cx, cy - r * 0.25, r * 0.62, fill=col)
    c.polygon([(cx - r * 0.38, cy + r * 0.1), (cx + r * 0.38, cy + r * 0.1), (cx + r * 0.28, cy + r * 0.62),
               (cx - r * 0.28, cy + r * 0.62)], fill=col)
    c.rect((cx - r * 0.3, cy + r * 0.7, cx + r * 0.3, cy + r * 0.82), fill=col)
    c.rect((cx - r * 0.22, cy + r * 0.9, cx + r * 0.22, cy + r * 1.0), fill=col)
    for a in (-150, -115, -65, -30):
        t = math.radians(a)
        c.line([(cx + math.cos(t) * r * 0.85, cy - r * 0.25 + math.sin(t) * r * 0.85),
                (cx + math.cos(t) * r * 1.12, cy - r * 0.25 + math.sin(t) * r * 1.12)], col, r * 0.12)


def skip(c, cx, cy, r, col):
    for dx in (-r * 0.45, r * 0.35):
        c.polygon([(cx + dx - r * 0.4, cy - r * 0.75), (cx + dx + r * 0.45, cy), (cx + dx - r * 0.4, cy + r * 0.75)],
                  fill=col)


def share(c, cx, cy, r, col):
    """Three joined dots: a generic share mark."""
    pts = [(cx + r * 0.55, cy - r * 0.6), (cx - r * 0.55, cy), (cx + r * 0.55, cy + r * 0.6)]
    c.line([pts[0], pts[1], pts[2]], col, r * 0.16)
    for x, y in pts:
        c.circle(x, y, r * 0.3, fill=col)


def arrow_right(c, cx, cy, r, col):
    c.line([(cx - r * 0.6, cy), (cx + r * 0.5, cy)], col, r * 0.3)
    c.polygon([(cx + r * 0.1, cy - r * 0.6), (cx + r * 0.8, cy), (cx + r * 0.1, cy + r * 0.6)], fill=col)


def lst(c, cx, cy, r, col):
    for dy in (-0.6, 0, 0.6):
        c.circle(cx - r * 0.65, cy + dy * r, r * 0.14, fill=col)
        c.line([(cx - r * 0.35, cy + dy * r), (cx + r * 0.75, cy + dy * r)], col, r * 0.22)


def cross(c, cx, cy, r, col):
    w = r * 0.3
    c.line([(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)], col, w)
    c.line([(cx - r * 0.6, cy + r * 0.6), (cx + r * 0.6, cy - r * 0.6)], col, w)


def cross_disc(c, cx, cy, r, col, mark="#ffffff"):
    """A close mark: a filled disc with a cross cut out of it."""
    c.circle(cx, cy, r, fill=col)
    cross(c, cx, cy, r * 0.62, mark)


def check(c, cx, cy, r, col):
    c.line([(cx - r * 0.7, cy), (cx - r * 0.2, cy + r * 0.55), (cx + r * 0.8, cy - r * 0.6)], col, r * 0.32)


def retry(c, cx, cy, r, col):
    c.arc((cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7), 40, 320, col, r * 0.26)
    c.polygon([(cx + r * 0.35, cy - r * 0.85), (cx + r * 0.95, cy - r * 0.55), (cx + r * 0.35, cy - r * 0.15)],
              fill=col)


def magnifier(c, cx, cy, r, col):
    c.circle(cx - r * 0.15, cy - r * 0.15, r * 0.55, outline=col, width=r * 0.2)
    c.line([(cx + r * 0.25, cy + r * 0.25), (cx + r * 0.8, cy + r * 0.8)], col, r * 0.3)


def note(c, cx, cy, r, col):
    """A music note."""
    c.ellipse((cx - r * 0.7, cy + r * 0.3, cx - r * 0.1, cy + r * 0.8), fill=col)
    c.ellipse((cx + r * 0.2, cy + r * 0.1, cx + r * 0.8, cy + r * 0.6), fill=col)
    c.line([(cx - r * 0.15, cy + r * 0.55), (cx - r * 0.15, cy - r * 0.7)], col, r * 0.14)
    c.line([(cx + r * 0.75, cy + r * 0.35), (cx + r * 0.75, cy - r * 0.9)], col, r * 0.14)
    c.polygon([(cx - r * 0.15, cy - r * 0.7), (cx + r * 0.75, cy - r * 0.9), (cx + r * 0.75, cy - r * 0.6),
               (cx - r * 0.15, cy - r * 0.4)], fill=col)


def note_off(c, cx, cy, r, col):
    note(c, cx, cy, r, col)
    c.line([(cx - r * 0.9, cy - r * 0.9), (cx + r * 0.9, cy + r * 0.9)], col, r * 0.16)


def star(c, cx, cy, r, col):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, fill=col)


def gift(c, cx, cy, r, col):
    c.rect((cx - r * 0.8, cy - r * 0.2, cx + r * 0.8, cy + r * 0.85), fill=col)
    c.rect((cx - r * 0.9, cy - r * 0.5, cx + r * 0.9, cy - r * 0.15), fill=col)
    c.ellipse((cx - r * 0.7, cy - r * 0.95, cx - r * 0.05, cy - r * 0.45), outline=col, width=r * 0.16)
    c.ellipse((cx + r * 0.05, cy - r * 0.95, cx + r * 0.7, cy - r * 0.45), outline=col, width=r * 0.16)


def play(c, cx, cy, r, col):
    c.polygon([(cx - r * 0.5, cy - r * 0.75), (cx + r * 0.75, cy), (cx - r * 0.5, cy + r * 0.75)], fill=col)


def padlock(c, cx, cy, r, col, body=None):
    c.arc((cx - r * 0.5, cy - r * 0.95, cx + r * 0.5, cy + r * 0.05), 180, 360, col, r * 0.22)
    c.line([(cx - r * 0.5 + r * 0.11, cy - r * 0.45), (cx - r * 0.5 + r * 0.11, cy - r * 0.05)], col, r * 0.22)
    c.line([(cx + r * 0.5 - r * 0.11, cy - r * 0.45), (cx + r * 0.5 - r * 0.11, cy - r * 0.05)], col, r * 0.22)
    c.rrect((cx - r * 0.75, cy - r * 0.1, cx + r * 0.75, cy + r * 0.9), r * 0.18, fill=body or col)
