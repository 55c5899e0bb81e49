"""The game's palette and shared measures (see tools/art/STYLE.md)."""

INK = "#1f2a44"          # navy: header, headings, dark text
INK_SOFT = "#4a5572"
PAPER = "#ffffff"
CREAM = "#fff8ec"
GOLD = "#f2c14e"
GOLD_DARK = "#c9962a"

CHAT_BLUE = "#75a5e2"    # the talk and answer parts (same as the next-question panel)
CHAT_BLUE_DOT = "#86b2e8"
CHAT_RED = "#c9505a"     # the reasoning part
CHAT_RED_DOT = "#d4646d"

BUBBLE_WHITE = "#ffffff"
BUBBLE_GREEN = "#8fdc68"  # the player's own lines
BUBBLE_YELLOW = "#ffe45c"  # the selected line

# Button families: (top colour, bottom colour, lip colour)
BUTTONS = {
    "orange": ("#ffb347", "#f28c28", "#c0641a"),
    "red": ("#f26b6b", "#d9434a", "#a52c33"),
    "blue": ("#5aa2f0", "#2f78d6", "#1f55a0"),
    "green": ("#5fd18a", "#2fae62", "#1f8048"),
    "grey": ("#b3bccb", "#8a94a6", "#636c7d"),
    "share": ("#4cc0ff", "#1d9bf0", "#1474b6"),
    "navy": ("#3b4a70", "#24304d", "#141b2e"),
    # closing over a darkened screen: a white key with navy type stands out where navy would not
    "light": ("#ffffff", "#dfe5ef", "#8d98ae"),
    "gold": ("#ffd77a", "#f2b53c", "#b9821d"),
}

# Label colour of the families whose face is too light for white type
BUTTON_INK = {"light": INK}

HEADER_TOP = "#34405f"
HEADER_BOTTOM = "#1f2a44"

# Backdrop colours of the cast, used when a look gives none.
DISC_COLORS = ["#f7c6c7", "#c6dbf7", "#c9f0d2", "#f7e3b5", "#dccbf5", "#f5cfe6", "#c8eef0",
               "#f0d9c6", "#e0e6ee", "#fbe0a8"]
SKINS = ["#f9d7bd", "#f1c6a2", "#e7b48f", "#d29a72", "#b87d58", "#fbe1cc"]
HAIR_COLORS = ["#2b2320", "#4a3226", "#6b4a2f", "#a4723f", "#d8b26a", "#3a3a48", "#7a2f2f", "#9aa0a8"]
SHIRTS = ["#e85a5a", "#4f86d9", "#3fb37a", "#f0a23a", "#8a63c9", "#2d3e5c", "#e87ab0", "#56b8c4",
          "#7f8c8d", "#c4a35a"]
HAIRS = ["short", "long", "bob", "ponytail", "bald", "spiky", "curly", "slick"]
ACCESSORIES = ["none", "glasses", "sunglasses", "cap", "beard", "earring", "hat", "mask",
               "headphones", "ribbon", "tie"]
