#!/usr/bin/env python3
"""A review sheet of the pictures that changed since a commit: each as it was, as it is, and as the
chat shows it (half size), with review shots of the screens before and after if given.

  /usr/bin/python3 tools/art/before_after.py REV [OUT.png] [--shots BEFORE_DIR AFTER_DIR]

REV is a commit of this repository (the pictures under Resources/image as they were there); OUT
defaults to build/before_after.png. The shot folders are review_shots.sh's (run once with an older
Resources folder, once with this one); their header and answer-button cut-outs are set side by side.
"""
import io
import pathlib
import subprocess
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from artlib import required  # noqa: E402
from artlib.canvas import font  # noqa: E402

ROOT = required.ROOT
SCALE = 0.6      # the pictures before and after
CHAT = 0.5       # the chat shows pictures at half size
COLS = 3
GAP = 24
BG = (236, 239, 244)
INK = (31, 42, 68)
SHOTS = ("header_chat.png", "header_reasoning.png", "answer_waiting.png")


def changed(rev):
    """Paths under Resources/image whose picture differs from the one at rev (new ones included)."""
    out = []
    for path in sorted((ROOT / "Resources" / "image").rglob("*.png")):
        rel = path.relative_to(ROOT).as_posix()
        old = subprocess.run(["git", "-C", str(ROOT), "show", f"{rev}:{rel}"], capture_output=True)
        if old.returncode != 0 or old.stdout != path.read_bytes():
            out.append((rel, Image.open(io.BytesIO(old.stdout)).convert("RGBA") if old.returncode == 0 else None))
    return out


def backdrop(img, colour=(117, 165, 226, 255)):
    """The picture over the chat's blue, as a player sees it."""
    ground = Image.new("RGBA", img.size, colour)
    ground.alpha_composite(img)
    return ground


def shrink(img, k):
    return img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.LANCZOS)


def cell(rel, before, after):
    """Before and after (small interface pieces twice their size), and a chat picture at half size."""
    k = 2.0 if max(after.size) <= 200 else SCALE
    parts = [shrink(backdrop(before), k) if before else None, shrink(backdrop(after), k)]
    labels = ["before", "after"] if k == SCALE else ["before (2x)", "after (2x)"]
    if rel.startswith("image/illust/"):
        parts.append(shrink(backdrop(after), CHAT))
        labels.append("in the chat (50 %)")
    title = rel[len("image/"):]
    w = max(sum(p.width if p else parts[1].width for p in parts) + GAP * (len(parts) - 1),
            int(ImageDraw.Draw(Image.new("L", (1, 1))).textlength(title, font=font("bold", 18))) + 8)
    h = max(p.height for p in parts if p) + 44
    img = Image.new("RGB", (w, h), BG)
    d = ImageDraw.Draw(img)
    d.text((0, 4), title, font=font("bold", 18), fill=INK)
    x = 0
    for label, p in zip(labels, parts):
        d.text((x, 26), label, font=font("regular", 14), fill=(99, 108, 125))
        if p:
            img.paste(p, (x, 44))
            x += p.width + GAP
        else:
            d.text((x, 60), "(new)", font=font("regular", 16), fill=INK)
            x += parts[1].width + GAP
    return img


def shot_cells(before_dir, after_dir):
    out = []
    for name in SHOTS:
        a, b = pathlib.Path(before_dir) / name, pathlib.Path(after_dir) / name
        if not (a.is_file() and b.is_file()):
            continue
        with Image.open(a) as ia, Image.open(b) as ib:
            ia, ib = ia.convert("RGB"), ib.convert("RGB")
            img = Image.new("RGB", (ia.width + ib.width + GAP, max(ia.height, ib.height) + 44), BG)
            d = ImageDraw.Draw(img)
            d.text((0, 4), f"in the game: {name} (twice its size)", font=font("bold", 18), fill=INK)
            d.text((0, 26), "before", font=font("regular", 14), fill=(99, 108, 125))
            d.text((ia.width + GAP, 26), "after", font=font("regular", 14), fill=(99, 108, 125))
            img.paste(ia, (0, 44))
            img.paste(ib, (ia.width + GAP, 44))
            out.append(img)
    return out


def sheet(cells, shots):
    rows = [cells[i:i + COLS] for i in range(0, len(cells), COLS)] + [[s] for s in shots]
    width = max(sum(c.width for c in row) + GAP * (len(row) + 1) for row in rows)
    height = sum(max(c.height for c in row) + GAP for row in rows) + 60
    out = Image.new("RGB", (width, height), BG)
    d = ImageDraw.Draw(out)
    d.text((GAP, 16), f"{len(cells)} pictures changed: before, after, and at the chat's half size",
           font=font("bold", 24), fill=INK)
    y = 60
    for row in rows:
        x = GAP
        for c in row:
            out.paste(c, (x, y))
            x += c.width + GAP
        y += max(c.height for c in row) + GAP
    return out


def main(argv):
    args = list(argv[1:])
    shots = None
    if "--shots" in args:
        k = args.index("--shots")
        shots = args[k + 1:k + 3]
        del args[k:k + 3]
    if not args:
        print(__doc__)
        return 2
    rev = args[0]
    target = pathlib.Path(args[1]) if len(args) > 1 else ROOT / "build" / "before_after.png"
    cells = []
    for rel, before in changed(rev):
        with Image.open(ROOT / rel) as img:
            cells.append(cell(rel[len("Resources/"):], before, img.convert("RGBA")))
    out = sheet(cells, shot_cells(*shots) if shots else [])
    target.parent.mkdir(parents=True, exist_ok=True)
    # a 256-colour palette keeps the sheet small; it is for review, not for the game
    out.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(target, optimize=True)
    print(f"{target}: {len(cells)} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
