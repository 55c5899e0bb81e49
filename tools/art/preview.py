#!/usr/bin/env python3
"""Lays the generated chat pieces out as the game's chat rows do, to review bubbles, tails and icons.

  /usr/bin/python3 tools/art/preview.py [OUT.png]     (default build/art_preview_chat.png)

Left: a feed of rows at 1x (blue, with a selected message, a picture, a note and a stamp). Right:
the same bubble stretched to 1x and 3x of its size by nine-slice, to see that corners stay round.
"""
import pathlib
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from artlib import required  # noqa: E402
from artlib.canvas import font, wrap  # noqa: E402

RES = required.RESOURCES / "image"


def load(rel):
    return Image.open(RES / rel).convert("RGBA")


def nine_slice(img, w, h):
    """Stretches img to w x h keeping the corners: the caps are a third of each side."""
    iw, ih = img.size
    cx, cy = iw // 3, ih // 3
    xs = [0, cx, iw - cx, iw]
    ys = [0, cy, ih - cy, ih]
    dx = [0, cx, w - cx, w]
    dy = [0, cy, h - cy, h]
    out = Image.new("RGBA", (w, h))
    for i in range(3):
        for j in range(3):
            part = img.crop((xs[i], ys[j], xs[i + 1], ys[j + 1]))
            tw, th = dx[i + 1] - dx[i], dy[j + 1] - dy[j]
            if tw > 0 and th > 0:
                out.alpha_composite(part.resize((tw, th), Image.NEAREST if 0 < i < 2 or 0 < j < 2 else Image.BILINEAR),
                                    (dx[i], dy[j]))
    return out


def text_row(cid, text, selected=False):
    f = font("regular", 26)
    lines = wrap(text, 26, 300, "regular")
    d = ImageDraw.Draw(Image.new("L", (1, 1)))
    lw = max(d.textbbox((0, 0), ln, font=f)[2] for ln in lines)
    lh = 36 * len(lines)
    bw, bh = lw + 40, lh + 40
    color = "yellow" if selected else ("green" if cid == 0 else "white")
    bubble = nine_slice(load(f"play/hukidashi_{color}01.png"), bw, bh)
    dd = ImageDraw.Draw(bubble)
    for k, ln in enumerate(lines):
        dd.text((20, 20 + 36 * k), ln, font=f, fill=(0, 0, 0))
    tail = load(f"play/hukidashi_{color}02.png")
    if cid == 0 and selected:
        tail = tail.transpose(Image.FLIP_LEFT_RIGHT)
    icon = load(f"icon/icon_{cid}.png")
    iw = icon.size[0]
    icon = icon.resize((70, int(icon.size[1] * 70 / iw)), Image.LANCZOS)
    H = bh
    row = Image.new("RGBA", (640, H))
    # positions from the row's bottom-left in the game; converted to top-left here
    if cid == 0:
        ix, tx, bx = 595, 595 - iw / 2, 640 - bw / 2 - 110
    else:
        ix, tx, bx = 45, 45 + iw / 2, bw / 2 + 110
    row.alpha_composite(icon, (int(ix - 35), 0))
    row.alpha_composite(tail, (int(tx - tail.size[0] / 2), 0))
    row.alpha_composite(bubble, (int(bx - bw / 2), 0))
    return row


def picture_row(cid, name):
    pic = load(f"illust/{name}")
    pic = pic.resize((pic.size[0] // 2, pic.size[1] // 2), Image.LANCZOS)
    bw, bh = pic.size[0] + 40, pic.size[1] + 40
    bubble = nine_slice(load("play/hukidashi_white01.png"), bw, bh)
    bubble.alpha_composite(pic, (20, 20))
    icon = load(f"icon/icon_{cid}.png").resize((70, 70), Image.LANCZOS)
    tail = load("play/hukidashi_white02.png")
    row = Image.new("RGBA", (640, bh))
    row.alpha_composite(icon, (10, 0))
    row.alpha_composite(tail, (int(110 - tail.size[0] / 2), 0))
    row.alpha_composite(bubble, (110, 0))
    return row


def note_row(text):
    frame = load("play/setsumei_flame.png")
    d = ImageDraw.Draw(frame)
    d.text((frame.size[0] / 2, frame.size[1] / 2), text, font=font("regular", 20), fill=(255, 255, 255),
           anchor="mm")
    row = Image.new("RGBA", (640, frame.size[1]))
    row.alpha_composite(frame, ((640 - frame.size[0]) // 2, 0))
    return row


def stamp_row():
    st = load("play/stamp_no.png")
    icon = load("icon/icon_0.png").resize((70, 70), Image.LANCZOS)
    row = Image.new("RGBA", (640, st.size[1]))
    row.alpha_composite(icon, (560, 0))
    row.alpha_composite(st, (640 - st.size[0] - 110, 0))
    return row


def main(out):
    screen = load("play/bg_blue.png")
    screen.alpha_composite(load("header/header.png"), (0, 0))
    y = 120
    pics = sorted((RES / "illust").glob("ill_0*.png"))
    rows = [text_row(1, "昨日の夜、どこにいたか覚えてる？"), text_row(2, "うん"),
            text_row(0, "わたしは家にいたよ。雨がすごくて外に出られなかった"),
            note_row("― 翌日 ―"),
            text_row(5, "僕は駅前のカフェで星を眺めていました", selected=True),
            picture_row(4, pics[0].name) if pics else note_row("(no picture)"),
            text_row(0, "…今のウソだよね？", selected=True), stamp_row()]
    for r in rows:
        if y + r.size[1] > 1136 - 120:
            break
        screen.alpha_composite(r, (0, y))
        y += r.size[1] + 20
    btn = load("play/btn_suirikaishi.png")
    screen.alpha_composite(btn, ((640 - btn.size[0]) // 2, 1136 - 120 - btn.size[1]))
    sheet = Image.new("RGBA", (640 + 40 + 640, 1136), (236, 239, 244, 255))
    sheet.alpha_composite(screen, (0, 0))
    d = ImageDraw.Draw(sheet)
    x0 = 680
    y = 20
    for name in ("white", "green", "yellow"):
        src = load(f"play/hukidashi_{name}01.png")
        for k in (1, 3):
            w, h = src.size[0] * k, src.size[1] * k
            d.text((x0, y), f"hukidashi_{name}01 {k}x ({w} x {h})", font=font("regular", 16), fill=(31, 42, 68))
            bg = Image.new("RGBA", (w + 20, h + 20), (117, 165, 226, 255))
            bg.alpha_composite(nine_slice(src, w, h), (10, 10))
            sheet.alpha_composite(bg, (x0, y + 24))
            x0 += w + 40
        x0 = 680
        y += 3 * src.size[1] + 70
    wide = nine_slice(load("play/hukidashi_white01.png"), 470, 140)
    d.text((x0, y), "question bubble 470 x 140", font=font("regular", 16), fill=(31, 42, 68))
    bg = Image.new("RGBA", (490, 160), (117, 165, 226, 255))
    bg.alpha_composite(wide, (10, 10))
    sheet.alpha_composite(bg, (x0, y + 24))
    out.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else required.ROOT / "build" / "art_preview_chat.png")
