#!/usr/bin/env python3
"""Checks that every picture and sound the game loads is in Resources/, at the size its layout needs,
that pictures leave empty the bands their layout covers or that would cut a drawing off, and that
pictures under white text stay dark enough for it.

Exits 0 when all is there; otherwise prints what is missing or mis-sized and exits 1.
Run with Debian's interpreter: /usr/bin/python3 tools/art/check_assets.py
"""
import sys

from artlib import required as R

try:
    from PIL import Image, ImageChops, ImageFilter
except ImportError:  # sizes are then left unchecked; presence is still checked
    Image = None


MUSIC_LIMIT = 300_000  # bytes per tune
LETTER = 21  # design units: a letter of the prologue's 27-point text, without its side bearings


def band_problems(path, rel):
    """Sides of the picture that something else covers, or that would cut a drawing off, must be empty."""
    problems = []
    with Image.open(path) as img:
        alpha = img.convert("RGBA").getchannel("A")
    w, h = alpha.size
    for side, depth in R.CLEAR_BANDS.get(rel, []):
        box = {"left": (0, 0, depth, h), "right": (w - depth, 0, w, h),
               "top": (0, 0, w, depth), "bottom": (0, h - depth, w, h)}[side]
        if alpha.crop(box).getbbox() is not None:
            problems.append(f"{rel}: something is drawn in its {side} {depth}, which must stay empty")
    return problems


def _linear(v):
    v /= 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def white_text_contrast(img):
    """The lowest contrast white text would have anywhere on img, over a background the size of a
    letter (so a star or a lit window does not count, a pale face does)."""
    r, g, b = img.convert("RGB").split()
    parts = [ch.point([round(255 * k * _linear(v)) for v in range(256)])
             for ch, k in ((r, 0.2126), (g, 0.7152), (b, 0.0722))]
    luminance = ImageChops.add(ImageChops.add(parts[0], parts[1]), parts[2])
    brightest = luminance.filter(ImageFilter.BoxBlur(LETTER // 2)).getextrema()[1] / 255
    return 1.05 / (brightest + 0.05)


def contrast_problems(path, rel):
    if rel not in R.UNDER_WHITE_TEXT:
        return []
    with Image.open(path) as img:
        ratio = white_text_contrast(img)
    want = R.UNDER_WHITE_TEXT[rel]
    if ratio < want:
        return [f"{rel}: white text over it falls to a contrast of {ratio:.1f}:1 somewhere, "
                f"it needs {want}:1 everywhere"]
    return []


def size_problems(path, rel):
    if Image is None:
        return []
    with Image.open(path) as img:
        w, h = img.size
    problems = []
    if rel in R.EXACT_SIZES:
        ew, eh = R.EXACT_SIZES[rel]
        if (ew is not None and w != ew) or (eh is not None and h != eh):
            want = f"{ew or '*'} x {eh or '*'}"
            problems.append(f"{rel}: {w} x {h}, the layout needs {want}")
    if rel in R.MAX_SIZES:
        mw, mh = R.MAX_SIZES[rel]
        if w > mw or h > mh:
            problems.append(f"{rel}: {w} x {h}, the layout allows at most {mw} x {mh}")
    if rel.startswith("image/icon/") and not 120 <= w <= 150:
        problems.append(f"{rel}: {w} wide, icons are drawn 130 wide so the tail meets the bubble")
    return problems


def main():
    missing, wrong, covered, faint = [], [], [], []
    for rel in R.required_images() + R.SOUNDS:
        path = R.RESOURCES / rel
        if not path.is_file():
            missing.append(rel)
        elif rel.endswith(".png"):
            wrong += size_problems(path, rel)
            if Image is not None:
                covered += band_problems(path, rel)
                faint += contrast_problems(path, rel)
        elif rel.startswith("sound/bgm_") and path.stat().st_size > MUSIC_LIMIT:
            wrong.append(f"{rel}: {path.stat().st_size} bytes, music must stay within {MUSIC_LIMIT}")
    for rel in missing:
        print(f"missing: Resources/{rel}")
    for line in wrong:
        print(f"size: {line}")
    for line in covered:
        print(f"band: {line}")
    for line in faint:
        print(f"contrast: {line}")
    total = len(R.required_images()) + len(R.SOUNDS)
    if missing or wrong or covered or faint:
        print(f"{len(missing)} missing, {len(wrong)} mis-sized, {len(covered)} drawn where they must stay empty, "
              f"{len(faint)} too light under white text, of {total} assets")
        return 1
    print(f"all {total} assets present")
    return 0


if __name__ == "__main__":
    sys.exit(main())
