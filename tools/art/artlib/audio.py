"""The game's music and effects, synthesised note by note, finished with sox and encoded with lame.

The two tunes are written as loops: every note that rings past the loop's end wraps round to its
start, and the reverb is run over three copies of the loop of which only the middle one is kept, so
the end of the file joins its start without a click. lame writes its gapless header, so players that
honour it (mpg123, which SDL_mixer uses) repeat the loop without a gap.
"""
import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 44100


# --- instruments: each returns a list of float samples ------------------------------------------

def _env(i, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def epiano(freq, dur, vel=1.0):
    n = int((dur + 0.6) * RATE)
    out = [0.0] * n
    w = 2 * math.pi * freq / RATE
    decay = 1.0 / (RATE * 0.9)
    rel_start = int(dur * RATE)
    for i in range(n):
        t = i
        e = math.exp(-t * decay)
        if i > rel_start:
            e *= math.exp(-(i - rel_start) / (RATE * 0.12))
        a = min(1.0, i / 60.0)
        s = math.sin(w * t) + 0.35 * math.sin(2 * w * t) * math.exp(-t / (RATE * 0.25)) \
            + 0.12 * math.sin(3 * w * t + 0.4) * math.exp(-t / (RATE * 0.08))
        out[i] = s * e * a * vel
    return out


def bell(freq, dur, vel=1.0, ratio=3.5, index=1.6):
    n = int((dur + 0.8) * RATE)
    out = [0.0] * n
    w = 2 * math.pi * freq / RATE
    for i in range(n):
        e = math.exp(-i / (RATE * 0.45))
        mod = index * math.exp(-i / (RATE * 0.18)) * math.sin(w * ratio * i)
        out[i] = math.sin(w * i + mod) * e * min(1.0, i / 40.0) * vel
    return out


def pluck(freq, dur, vel=1.0, seed=1, bright=0.5):
    """Karplus-Strong string: a noise burst in a delay line that averages itself down."""
    n = int((dur + 0.5) * RATE)
    period = max(2, int(RATE / freq))
    rng = random.Random(seed)
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    # soften the burst
    for k in range(1, period):
        buf[k] = buf[k] * bright + buf[k - 1] * (1 - bright)
    out = [0.0] * n
    idx = 0
    rel_start = int(dur * RATE)
    damp = 0.996
    for i in range(n):
        v = buf[idx]
        nxt = buf[(idx + 1) % period]
        buf[idx] = (v + nxt) * 0.5 * damp
        g = vel if i < rel_start else vel * math.exp(-(i - rel_start) / (RATE * 0.06))
        out[i] = v * g
        idx = (idx + 1) % period
    return out


def bass(freq, dur, vel=1.0):
    n = int((dur + 0.15) * RATE)
    out = [0.0] * n
    w = 2 * math.pi * freq / RATE
    rel_start = int(dur * RATE)
    for i in range(n):
        e = math.exp(-i / (RATE * 0.6))
        if i > rel_start:
            e *= math.exp(-(i - rel_start) / (RATE * 0.03))
        s = math.sin(w * i) + 0.25 * math.sin(2 * w * i) + 0.1 * math.sin(3 * w * i)
        out[i] = s * e * min(1.0, i / 80.0) * vel
    return out


def pad(freq, dur, vel=1.0):
    n = int((dur + 0.5) * RATE)
    out = [0.0] * n
    ws = [2 * math.pi * freq * d / RATE for d in (1.0, 1.004, 0.996, 2.0)]
    amps = (0.5, 0.35, 0.35, 0.12)
    for i in range(n):
        e = _env(i, n, 0.35, 0.6)
        s = 0.0
        for w, a in zip(ws, amps):
            s += a * math.sin(w * i)
        out[i] = s * e * vel
    return out


def square(freq, dur, vel=1.0):
    n = int(dur * RATE)
    out = [0.0] * n
    w = 2 * math.pi * freq / RATE
    for i in range(n):
        s = sum(math.sin(w * i * k) / k for k in (1, 3, 5, 7))
        out[i] = s * _env(i, n, 0.005, 0.04) * vel
    return out


class Noise:
    """A repeatable noise source."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def __call__(self):
        return self.rng.uniform(-1.0, 1.0)


def kick(vel=1.0, f0=140.0, f1=45.0, length=0.35):
    n = int(length * RATE)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t * 30)
        ph += 2 * math.pi * f / RATE
        out[i] = math.sin(ph) * math.exp(-t * 9) * vel
    return out


def hat(vel=1.0, length=0.05, seed=7):
    n = int(length * RATE)
    noise = Noise(seed)
    out = [0.0] * n
    prev = 0.0
    for i in range(n):
        x = noise()
        hp = x - prev  # a crude high-pass: the difference of successive samples
        prev = x
        out[i] = hp * math.exp(-i / (RATE * length * 0.3)) * vel * 0.5
    return out


def snare(vel=1.0, seed=11):
    n = int(0.2 * RATE)
    noise = Noise(seed)
    out = [0.0] * n
    w = 2 * math.pi * 190 / RATE
    for i in range(n):
        e = math.exp(-i / (RATE * 0.05))
        out[i] = (noise() * 0.7 + math.sin(w * i) * 0.5 * math.exp(-i / (RATE * 0.03))) * e * vel
    return out


# --- arranging -------------------------------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4', 'F#3', 'Bb2' -> MIDI number."""
    letter = name[0]
    rest = name[1:]
    acc = 0
    while rest and rest[0] in "#b":
        acc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE[letter] + acc


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


class Track:
    def __init__(self, seconds, loop=True):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        i0 = int(round(start * RATE))
        buf, n = self.buf, self.n
        if self.loop:
            for k, v in enumerate(samples):
                buf[(i0 + k) % n] += v * gain
        else:
            for k, v in enumerate(samples):
                j = i0 + k
                if j >= n:
                    break
                buf[j] += v * gain


def _write_wav(path, samples, peak=0.89):
    m = max(1e-9, max(abs(v) for v in samples))
    k = peak / m
    data = array.array("h", (int(max(-32767, min(32767, v * k * 32767))) for v in samples))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data.tobytes())


def _run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _encode(wav, mp3, kbps):
    # constant bit rate, fixed quality, mono, no tags: the same input always gives the same bytes
    _run(["lame", "--quiet", "-b", str(kbps), "--cbr", "-q", "2", "-m", "m", "--noreplaygain",
          "--resample", "44.1", wav, mp3])


def finish_loop(track, mp3, kbps, reverb="40 50 70"):
    """Reverb over three copies, keep the middle one, normalise, encode."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        wet = os.path.join(tmp, "wet.wav")
        mid = os.path.join(tmp, "mid.wav")
        _write_wav(raw, track.buf * 3, peak=0.7)
        _run(["sox", "-R", "-D", raw, wet, "reverb"] + reverb.split())
        n = track.n
        _run(["sox", "-R", "-D", wet, mid, "trim", f"{n}s", f"{n}s", "gain", "-n", "-1.5"])
        seam = _seam(mid)
        _encode(mid, mp3, kbps)
        # a decoder that honours the gapless header must give back exactly the loop's length;
        # at some bit rates lame's header does not trim it, and the loop would stutter
        back = os.path.join(tmp, "back.wav")
        _run(["lame", "--quiet", "--decode", mp3, back])
        with wave.open(back, "rb") as f:
            decoded = f.getnframes()
    if decoded != n:
        raise RuntimeError(f"{mp3}: decodes to {decoded} samples, not the loop's {n}: the loop would not be seamless")
    print(f"loop {os.path.basename(mp3)}: {n} samples, decoded back exactly; jump at the seam {seam[0]}, "
          f"largest jump inside {seam[1]}")


def _seam(path):
    """The sample jump from the loop's last sample to its first, beside the median step inside it."""
    with wave.open(path, "rb") as f:
        data = array.array("h", f.readframes(f.getnframes()))
    return abs(data[0] - data[-1]), max(abs(data[i + 1] - data[i]) for i in range(len(data) - 1))


def finish_effect(samples, mp3, reverb=None):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        out = os.path.join(tmp, "out.wav")
        _write_wav(raw, samples + [0.0] * int(0.05 * RATE), peak=0.8)
        fx = ["reverb"] + reverb.split() if reverb else []
        _run(["sox", "-R", "-D", raw, out] + fx + ["gain", "-n", "-1"])
        _encode(out, mp3, 96)


# --- the main tune: calm, a café in the evening ----------------------------------------------

def _chord_tones(symbol):
    roots = {"C": "C3", "D": "D3", "E": "E3", "F": "F3", "G": "G3", "A": "A2", "B": "B2"}
    kinds = {"maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10), "7": (0, 4, 7, 10), "sus4": (0, 5, 7, 10),
             "m": (0, 3, 7), "": (0, 4, 7), "dim": (0, 3, 6, 9)}
    root = symbol[0]
    kind = symbol[1:]
    base = midi(roots[root])
    return base, [base + k for k in kinds[kind]]


def bgm_main():
    bpm = 96
    beat = 60 / bpm
    prog = ["Fmaj7", "Em7", "Dm7", "G7", "Fmaj7", "Em7", "Am7", "D7",
            "Am7", "Em7", "Fmaj7", "Cmaj7", "Dm7", "Em7", "Fmaj7", "Gsus4"]
    bars = len(prog)
    t = Track(bars * 4 * beat)
    rng = random.Random(20260)
    scale = [midi(x) for x in ("C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6", "D6", "E6")]
    mel = 4
    rhythms = [[0, 1.5, 2, 3], [0, 1, 2.5], [0.5, 1, 2, 3.5], [0, 2, 3], [0, 1.5, 2.5, 3]]
    for b, sym in enumerate(prog):
        start = b * 4 * beat
        root, tones = _chord_tones(sym)
        # electric piano comping: on the beat and on the "and" of two
        voicing = [m + 12 for m in tones[1:]] + [tones[0] + 12]
        for off, length, vel in ((0, 1.4, 0.55), (1.5, 2.3, 0.4)):
            for m in voicing:
                t.add(start + off * beat, epiano(hz(m), length * beat, vel), 0.22)
        # bass: root, fifth, and an approach note into the next bar
        nxt_root, _ = _chord_tones(prog[(b + 1) % bars])
        for off, m, length in ((0, root - 12, 1.8), (2, root - 5, 1.0), (3, root - 12, 0.5),
                               (3.5, nxt_root - 13 if nxt_root > root else nxt_root - 11, 0.45)):
            t.add(start + off * beat, bass(hz(m), length * beat), 0.5)
        # melody: chord tones on strong beats, steps in between; the last two bars breathe
        pattern = rhythms[rng.randrange(len(rhythms))] if b % 4 != 3 else [0, 2]
        chord_pcs = {m % 12 for m in tones}
        for k, off in enumerate(pattern):
            step = rng.choice([-2, -1, -1, 1, 1, 2]) if k else rng.choice([-1, 0, 1])
            mel = min(len(scale) - 1, max(0, mel + step))
            if off in (0, 2):
                for d in (0, 1, -1, 2, -2):
                    j = min(len(scale) - 1, max(0, mel + d))
                    if scale[j] % 12 in chord_pcs:
                        mel = j
                        break
            nxt = pattern[k + 1] if k + 1 < len(pattern) else 4
            length = (nxt - off) * beat * 0.92
            t.add(start + off * beat, bell(hz(scale[mel]), length, 0.8, ratio=2.0, index=0.9), 0.2)
            t.add(start + off * beat, epiano(hz(scale[mel]), length, 0.5), 0.12)
        # soft brushes: off-beat hats, a light kick on one and three
        for q in range(8):
            t.add(start + q * 0.5 * beat, hat(0.25 if q % 2 else 0.12, seed=b * 8 + q), 0.5)
        for off in (0, 2):
            t.add(start + off * beat, kick(0.5, 110, 45, 0.25), 0.35)
    return t


# --- the last tune: tense, a clock running out -----------------------------------------------

def bgm_last():
    bpm = 120
    beat = 60 / bpm
    prog = ["Am", "Am", "F", "E", "Am", "Am", "Dm", "E7",
            "F", "G", "Am", "Am", "Dm", "F", "E", "E7"]
    roots = {"Am": "A2", "F": "F2", "E": "E2", "E7": "E2", "Dm": "D2", "G": "G2"}
    thirds = {"Am": 3, "F": 4, "E": 4, "E7": 4, "Dm": 3, "G": 4}
    bars = len(prog)
    t = Track(bars * 4 * beat)
    for b, sym in enumerate(prog):
        start = b * 4 * beat
        root = midi(roots[sym])
        third = thirds[sym]
        # pulsing eighth-note bass
        for q in range(8):
            vel = 0.9 if q % 2 == 0 else 0.6
            t.add(start + q * 0.5 * beat, bass(hz(root), 0.42 * beat, vel), 0.45)
        # plucked arpeggio in sixteenths: root, fifth, octave, third above
        arp = [root + 24, root + 31, root + 36, root + 24 + third + 12]
        for q in range(16):
            m = arp[q % 4]
            t.add(start + q * 0.25 * beat, pluck(hz(m), 0.22 * beat, 0.5, seed=b * 16 + q, bright=0.35), 0.22)
        # low strings holding the chord
        for m in (root + 12, root + 12 + third, root + 19):
            t.add(start, pad(hz(m), 4 * beat * 0.98, 0.5), 0.16)
        # a heartbeat and a ticking clock
        t.add(start, kick(1.0, 120, 40, 0.3), 0.6)
        t.add(start + 0.35 * beat, kick(0.6, 110, 40, 0.25), 0.45)
        t.add(start + 2 * beat, kick(0.9, 120, 40, 0.3), 0.55)
        t.add(start + 2.35 * beat, kick(0.5, 110, 40, 0.25), 0.4)
        for q in range(16):
            t.add(start + q * 0.25 * beat, hat(0.35 if q % 4 == 0 else 0.18, 0.03, seed=500 + b * 16 + q), 0.5)
        if b % 2 == 1:
            t.add(start + 3 * beat, snare(0.6, seed=900 + b), 0.25)
        # a high, uneasy motif every other bar: a minor second that will not resolve
        if b % 4 in (1, 3):
            top = root + 36 + (7 if sym.startswith("E") else 0)
            for k, (off, m) in enumerate(((0, top), (0.5, top + 1), (1.5, top), (2, top + 1))):
                t.add(start + off * beat, bell(hz(m), 0.45 * beat, 0.6, ratio=3.5, index=1.2), 0.12)
    return t


# --- effects ---------------------------------------------------------------------------------

def _mix(*parts):
    n = max(len(p) for p, _, _ in parts)
    out = [0.0] * n
    for samples, start, gain in parts:
        i0 = int(start * RATE)
        for k, v in enumerate(samples):
            if i0 + k < n:
                out[i0 + k] += v * gain
            else:
                out.append(v * gain)
    return out


def se_select():
    n = int(0.08 * RATE)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        tt = i / RATE
        f = 700 + 900 * math.exp(-tt * 60)
        ph += 2 * math.pi * f / RATE
        out[i] = math.sin(ph) * math.exp(-tt * 45) * min(1.0, i / 30.0)
    return out


def se_select_talk():
    return _mix((bell(hz(midi("E6")), 0.06, 1.0, ratio=2.0, index=0.8)[: int(0.12 * RATE)], 0.0, 0.8),
                (bell(hz(midi("B6")), 0.09, 1.0, ratio=2.0, index=0.8)[: int(0.2 * RATE)], 0.06, 0.8))


def se_correct():
    parts = []
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        parts.append((bell(hz(midi(name)), 0.3, 1.0, ratio=2.0, index=1.0)[: int(0.9 * RATE)], k * 0.08, 0.6))
    parts.append((pad(hz(midi("C5")), 0.5, 1.0)[: int(0.9 * RATE)], 0.24, 0.3))
    parts.append((pad(hz(midi("G5")), 0.5, 1.0)[: int(0.9 * RATE)], 0.24, 0.25))
    return _mix(*parts)


def se_incorrect():
    return _mix((square(hz(midi("D3")), 0.18, 1.0), 0.0, 0.5),
                (square(hz(midi("Db3")), 0.36, 1.0), 0.22, 0.5))


def se_cutin1():
    """A whoosh: noise through a low-pass filter that opens as it swells."""
    n = int(0.4 * RATE)
    noise = Noise(31)
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        p = i / n
        a = 0.02 + 0.5 * p ** 2
        y += a * (noise() - y)
        env = math.sin(math.pi * min(1.0, p * 1.1)) ** 1.5
        out[i] = y * env * 3.0
    return out


def se_cutin2():
    """The slam of the word: a deep hit, a crash and a bright chord."""
    n = int(0.9 * RATE)
    noise = Noise(47)
    crash = [0.0] * n
    prev = 0.0
    for i in range(n):
        x = noise()
        crash[i] = (x - prev * 0.5) * math.exp(-i / (RATE * 0.22)) * 0.5
        prev = x
    chord = []
    for name in ("A4", "C#5", "E5", "A5"):
        chord.append((epiano(hz(midi(name)), 0.4, 1.0)[:n], 0.0, 0.25))
    return _mix((kick(1.0, 160, 38, 0.7), 0.0, 1.0), (crash, 0.0, 0.5), *chord)


def make_all(out_dir):
    out_dir = str(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    finish_loop(bgm_main(), os.path.join(out_dir, "bgm_main.mp3"), 56, reverb="45 50 80")
    finish_loop(bgm_last(), os.path.join(out_dir, "bgm_last.mp3"), 56, reverb="25 50 50")
    effects = {"se_select.mp3": (se_select, None), "se_select_talk.mp3": (se_select_talk, "20 50 30"),
               "se_correct.mp3": (se_correct, "40 50 60"), "se_incorrect.mp3": (se_incorrect, None),
               "se_cutin1.mp3": (se_cutin1, None), "se_cutin2.mp3": (se_cutin2, "30 50 60")}
    for name, (fn, rv) in effects.items():
        finish_effect(fn(), os.path.join(out_dir, name), rv)
    for name in sorted(os.listdir(out_dir)):
        print(f"sound: {name} {os.path.getsize(os.path.join(out_dir, name))} bytes")
