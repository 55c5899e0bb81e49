"""Where Japanese (and mixed) text written into a picture may end a line, and how well.

The game's labels break lines with libunibreak's Japanese rules, and keep small kana and ー off a
line's start. Pictures follow the same rules, through the same library, and go further, as a
typesetter would: a line ends at punctuation or between phrases (bunsetsu, found with MeCab), and
only when nothing else fits inside a phrase, then between the words of a katakana or kanji run,
then inside a word or a number with its sign and unit. Even a cut forced by a narrow line keeps
small kana, ー and closing marks off a line's start and opening brackets off its end.
"""
import ctypes
import ctypes.util
from functools import lru_cache

# Penalty of ending a line at a place, by kind of place; "never" is left to breaks by force.
AFTER_SENTENCE = 0      # 。！？ and the space after a " / " separator
AFTER_COMMA = 20        # 、，
AFTER_CLOSE = 40        # a closing bracket
AFTER_SPACE = 60        # between words written with a space
AFTER_DOT = 80          # ・ in a list of things
PHRASE = 100            # between two phrases: before a content word, after its particles
LATIN_SPACE = 150       # between two Latin words, which are often one name (MAISON ROSE)
IN_PHRASE = 3000        # inside a phrase: before a particle, between kana of one word
SEAM = 5000             # between two words of one run of kanji or katakana: ドラッグストア|サクラ
IN_WORD = 8000          # inside a word of kanji, katakana or Latin letters, or in a number with its unit
FORCED = 100000         # where the game's rules allow no break at all

SENTENCE_END = set("。．！？!?")
COMMAS = set("、，,")
CLOSING = set("」』）)】〕］]｝}〉》")
OPENING = set("「『（(【〔［[｛{〈《")

# Signs that belong to the number after them (¥12,800, ×2, 第3号, No.7) and the slash of a unit
# per unit (20,000円／室).
NUMBER_SIGNS = set("¥￥$＄#＃×✕第№")
UNIT_SLASHES = set("/／")

# Characters a line may not start with although libunibreak allows it for Japanese: small kana and
# the prolonged sound mark (the engine's LineBreaker keeps them off a line's start too).
NOT_STARTERS = set("ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶーｧｨｩｪｫｯｬｭｮｰ") | \
    {chr(c) for c in range(0x31F0, 0x3200)}

_MUST, _ALLOW, _NO = 0, 1, 2


@lru_cache(maxsize=None)
def _unibreak():
    name = ctypes.util.find_library("unibreak")
    if not name:
        raise RuntimeError("libunibreak is missing: install libunibreak-dev (scripts/packages.txt)")
    lib = ctypes.CDLL(name)
    lib.init_linebreak()
    lib.set_linebreaks_utf8.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_char_p]
    lib.set_linebreaks_utf8.restype = None
    return lib


def allowed(text):
    """allowed(text)[k] for 0 < k < len(text): True when the game's rules let a line end before text[k]."""
    raw = text.encode("utf-8")
    brks = ctypes.create_string_buffer(len(raw))
    _unibreak().set_linebreaks_utf8(raw, len(raw), b"ja", brks)
    out = [False] * (len(text) + 1)
    end = 0
    for k, ch in enumerate(text):
        end += len(ch.encode("utf-8"))
        if k + 1 < len(text):
            ok = brks.raw[end - 1] in (_MUST, _ALLOW)
            out[k + 1] = ok and text[k + 1] not in NOT_STARTERS
    return out


@lru_cache(maxsize=None)
def _tagger():
    try:
        import MeCab
    except ImportError as e:
        raise RuntimeError("MeCab is missing: install python3-mecab and mecab-ipadic-utf8 "
                           "(scripts/packages.txt)") from e
    return MeCab.Tagger()


def _tokens(text):
    """(start index, surface, part of speech, its two subclasses) of each MeCab token of text."""
    out, pos = [], 0
    node = _tagger().parseToNode(text)
    while node:
        surface = node.surface
        if surface:
            at = text.find(surface, pos)
            if at < 0:  # the tagger changed the text: no phrases rather than wrong ones
                return []
            feats = node.feature.split(",")
            feats += ["*"] * (7 - len(feats))
            out.append((at, surface, feats[0], feats[1], feats[2]))
            pos = at + len(surface)
        node = node.next
    return out


CONTENT = {"名詞", "動詞", "形容詞", "副詞", "連体詞", "接続詞", "感動詞", "接頭詞", "フィラー"}
DEPENDENT = {"接尾", "非自立"}


def _binds(prev, pos):
    """True when a content word of part of speech pos forms one word with the token before it."""
    if prev[2] == "接頭詞":
        return True
    # compounds: 探偵事務所, ダメ男, 面倒見, 取材し; but a count (一人, 三時間) or a time word (昨日)
    # ends its phrase
    counted = prev[3] == "接尾" and prev[4] == "助数詞"
    return prev[2] == "名詞" and pos in ("名詞", "動詞") and not counted and prev[3] != "副詞可能"


@lru_cache(maxsize=4096)
def phrase_starts(text):
    """Indices of text at which a phrase begins: a content word with what depends on it after it."""
    starts = set()
    prev = None
    for token in _tokens(text):
        at, surface, pos, sub, _ = token
        if pos == "記号":
            if sub == "括弧開":
                starts.add(at)
            prev = token
            continue
        starts_here = pos in CONTENT and sub not in DEPENDENT
        if starts_here and prev is not None and prev[0] + len(prev[1]) == at and _binds(prev, pos):
            starts_here = False
        if starts_here:
            starts.add(at)
        prev = token
    return starts


@lru_cache(maxsize=4096)
def word_starts(text):
    """Indices of text at which one of MeCab's words begins."""
    return frozenset(at for at, *_ in _tokens(text))


def _digit(ch):
    return "0" <= ch <= "9" or "０" <= ch <= "９"


def _in_number(before, after):
    """True between a number and what is written onto it: its sign, its unit or its counter."""
    if before in NUMBER_SIGNS and _digit(after):
        return True
    if _digit(before):
        return not after.isspace() and after not in OPENING and after not in "・〜～~-－‐"
    return False


def _script(ch):
    o = ord(ch)
    if 0x30A0 <= o <= 0x30FF or 0xFF66 <= o <= 0xFF9F:
        return "katakana"
    if 0x4E00 <= o <= 0x9FFF or 0x3400 <= o <= 0x4DBF or ch in "々〆":
        return "kanji"
    if ch.isascii() and ch.isalnum() or 0xFF10 <= o <= 0xFF5A:
        return "latin"
    return None


def penalties(text):
    """penalties(text)[k] for 0 < k < len(text): the cost of ending a line before text[k]."""
    ok = allowed(text)
    starts = phrase_starts(text)
    words = word_starts(text)
    out = [FORCED] * (len(text) + 1)
    for k in range(1, len(text)):
        before, after = text[k - 1], text[k]
        if not ok[k]:
            # a typesetter may start a line with an opening bracket after a number (¥12,800|（税込）),
            # which the library's tables do not allow
            if after in OPENING and _digit(before):
                out[k] = PHRASE
            continue
        if before.isspace():
            back = text[:k].rstrip()
            if back.endswith(("/", "／")) or back[-1:] in SENTENCE_END:
                out[k] = AFTER_SENTENCE
            elif before == "\u3000":
                out[k] = AFTER_COMMA  # a wide space parts the entries of a list
            elif _script(back[-1:] or " ") == "latin" and _script(after) == "latin":
                out[k] = LATIN_SPACE
            else:
                out[k] = AFTER_SPACE
        elif before in SENTENCE_END:
            out[k] = AFTER_SENTENCE
        elif before in COMMAS:
            out[k] = AFTER_COMMA
        elif before in CLOSING:
            out[k] = AFTER_CLOSE
        elif _in_number(before, after) or ((before in UNIT_SLASHES or after in UNIT_SLASHES)
                                           and not (before.isspace() or after.isspace())):
            out[k] = IN_WORD
        elif before == "・":
            out[k] = AFTER_DOT
        elif k in starts:
            out[k] = PHRASE
        elif _script(before) is not None and _script(before) == _script(after):
            out[k] = SEAM if k in words and _script(before) != "latin" else IN_WORD
        else:
            out[k] = IN_PHRASE
    return out


def bad_cut(text, k):
    """True when a line ending before text[k] breaks the rules even as a last resort: the next line
    would start with a small kana, ー or closing punctuation, this one end on an opening bracket, or
    a number would lose a digit or its sign."""
    before, after = text[k - 1], text[k]
    if after in NOT_STARTERS or after in HANGING or after in "…‥・" or before in OPENING:
        return True
    return (_digit(before) or before in NUMBER_SIGNS or before in ",.") and (_digit(after) or after in ",.")


def forced_cost(text, k):
    """The cost of cutting before text[k] when no break the rules allow fits: a cut between two words
    is better than one inside a word, and either is far better than a bad cut."""
    return FORCED + (0 if k in word_starts(text) else IN_WORD) + (FORCED if bad_cut(text, k) else 0)


# Punctuation that may hang past the line's end rather than start the next line.
HANGING = SENTENCE_END | COMMAS | CLOSING
