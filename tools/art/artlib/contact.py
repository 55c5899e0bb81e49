"""The contact sheet: every generated picture, shrunk onto one page with its path and size."""
import os

from PIL import Image, ImageDraw

from .canvas import font

CELL_W, CELL_H, THUMB = 210, 250, 190
COLS = 8
LIMIT = 6 * 1024 * 1024  # larger sheets go to build/ instead of the source tree


def make(res, paths, out=None):
    rows = (len(paths) + COLS - 1) // COLS
    sheet = Image.new("RGB", (COLS * CELL_W, rows * CELL_H + 40), (236, 239, 244))
    d = ImageDraw.Draw(sheet)
    d.text((10, 8), f"{len(paths)} pictures under Resources/ (path, width x height)", font=font("bold", 20),
           fill=(31, 42, 68))
    checker = Image.new("RGB", (THUMB, THUMB), (255, 255, 255))
    cd = ImageDraw.Draw(checker)
    for y in range(0, THUMB, 10):
        for x in range(0, THUMB, 10):
            if (x // 10 + y // 10) % 2:
                cd.rectangle((x, y, x + 9, y + 9), fill=(214, 219, 227))
    small = font("regular", 12)
    for i, rel in enumerate(paths):
        x0 = (i % COLS) * CELL_W + 10
        y0 = (i // COLS) * CELL_H + 44
        sheet.paste(checker, (x0, y0))
        try:
            with Image.open(os.path.join(res, rel)) as img:
                img = img.convert("RGBA")
                w, h = img.size
                k = min(THUMB / w, THUMB / h, 1.0)
                t = img.resize((max(1, int(w * k)), max(1, int(h * k))), Image.LANCZOS)
                sheet.paste(t, (x0 + (THUMB - t.size[0]) // 2, y0 + (THUMB - t.size[1]) // 2), t)
                label = f"{w} x {h}"
        except OSError:
            label = "MISSING"
        name = rel[len("image/"):] if rel.startswith("image/") else rel
        d.text((x0, y0 + THUMB + 4), name, font=small, fill=(31, 42, 68))
        d.text((x0, y0 + THUMB + 20), label, font=small, fill=(99, 108, 125))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = out or os.path.join(root, "contact_sheet.png")
    # a 256-colour palette keeps the sheet near 1 MB; the thumbnails are for review, not for the game
    sheet = sheet.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    sheet.save(target, "PNG", optimize=True)
    if os.path.getsize(target) > LIMIT and out is None:
        build = os.path.join(os.path.dirname(os.path.dirname(root)), "build")
        os.makedirs(build, exist_ok=True)
        moved = os.path.join(build, "contact_sheet.png")
        os.replace(target, moved)
        target = moved
    print(f"contact sheet: {target}")
    return target
