#!/usr/bin/env python3
"""The notes and the finishing of the game's sounds; scripts/sounds runs it.

    sounds.py music OUT.mid            the soundtrack as Standard MIDI, two rounds of the loop
    sounds.py effects DIR              one MIDI file per effect (click, start, complete, close, nudge)
    sounds.py master-music IN OUT      keeps the second round of a render: a loop without a seam,
                                       high-passed, its sections levelled, set to -20 LUFS, 16-bit
                                       stereo WAV
    sounds.py master-effect NAME IN OUT   high-passed (nothing below 120 Hz), cut to length, faded,
                                       set to its level, 16-bit mono WAV
    sounds.py loudness FILE.wav        integrated loudness (LUFS), peak and seam figures

Everything here is arithmetic on fixed numbers: no clock and no library random numbers, so the same
notes and the same samples come out on every run. The renders come from fluidsynth (Debian package
fluidsynth) with the FluidR3 General MIDI soundfont (fluid-soundfont-gm); numpy does the filters.
"""
import struct
import sys
import wave

import numpy as np

RATE = 44100
PPQ = 480
BPM = 72
BAR_TICKS = 4 * PPQ
SECONDS_PER_TICK = 60.0 / BPM / PPQ

# ---------------------------------------------------------------- Standard MIDI

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes); order keeps note-offs before note-ons at one tick

    def add(self, tick, data, order=1):
        self.events.append((int(tick), order, len(self.events), bytes(data)))

    def program(self, tick, channel, program):
        self.add(tick, [0xC0 | channel, program], 0)

    def cc(self, tick, channel, number, value):
        self.add(tick, [0xB0 | channel, number, max(0, min(127, int(round(value))))], 0)

    def note(self, tick, length, channel, key, velocity):
        self.add(tick, [0x90 | channel, key, max(1, min(127, int(round(velocity))))], 2)
        self.add(tick + length, [0x80 | channel, key, 0], 1)

    def tempo(self, tick, bpm):
        us = int(round(60_000_000 / bpm))
        self.add(tick, [0xFF, 0x51, 3, (us >> 16) & 0xFF, (us >> 8) & 0xFF, us & 0xFF], 0)

    def encode(self, end_tick):
        body = bytearray()
        last = 0
        for tick, _, _, data in sorted(self.events):
            body += vlq(tick - last) + data
            last = tick
        body += vlq(max(0, end_tick - last)) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write_midi(path, track, end_tick):
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ))
        f.write(track.encode(end_tick))

# ---------------------------------------------------------------- the soundtrack

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {
    "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10), "7sus": (0, 5, 7, 10), "sus": (0, 5, 7, 14),
    "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 10, 14), "6": (0, 4, 7, 9), "": (0, 4, 7),
    "m": (0, 3, 7),
}


def chord(name):
    """'F#m7' -> (root pitch class, intervals); a bass note may follow a slash: 'D/F#'."""
    bass = None
    if "/" in name:
        name, bass_name = name.split("/")
        bass = NAMES[bass_name[0]] + (1 if bass_name[1:] == "#" else 0)
    root = NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        root += 1
        rest = rest[1:]
    root %= 12
    return root, QUALITIES[rest], bass if bass is not None else root


# Four sections in D major, one chord a bar; the last bar of each leans into the next.
SECTIONS = [
    # A: piano arpeggios over a warm pad, a quiet piano tune from bar 5
    ["Dmaj7", "Bm7", "Gmaj7", "A7sus", "Dmaj7", "F#m7", "Gmaj7", "A7sus",
     "Bm7", "Gmaj7", "Em7", "A7sus", "Dmaj7", "Bm7", "Em7", "A7sus"],
    # B: harp and strings, a flute sings
    ["Gmaj7", "Em7", "Cmaj7", "D/F#", "Gmaj7", "Bm7", "Cmaj7", "Dsus",
     "Em7", "F#m7", "Gmaj7", "A7sus"],
    # C: the relative minor, vibraphone and celesta over harp
    ["Bm7", "Gmaj7", "Dmaj7", "Em7", "Bm7", "Gmaj7", "Dadd9", "A6",
     "Gmaj7", "F#m7", "Em7", "Dmaj7", "Gmaj7", "Em7", "F#7sus", "F#m7"],
    # D: the piano comes home, thinning out into the first bar again
    ["Dmaj7", "Gmaj7", "Bm7", "Gmaj7", "Em7", "A7sus", "Dmaj7", "Bm7",
     "Gmaj7", "Em7", "A7sus", "Asus"],
]
BARS = sum(len(s) for s in SECTIONS)
LOOP_TICKS = BARS * BAR_TICKS

PIANO, PAD, STRINGS, BASS, HARP, FLUTE, VIBES, CELESTA = range(8)
PROGRAMS = {PIANO: 0, PAD: 89, STRINGS: 49, BASS: 42, HARP: 46, FLUTE: 73, VIBES: 11, CELESTA: 8}
# Per section, how present each instrument is (0 absent, 1 full); it glides between sections.
PRESENCE = {
    PIANO:   [1.0, 0.4, 0.5, 1.0],
    PAD:     [0.8, 0.7, 0.9, 0.8],
    STRINGS: [0.3, 1.0, 0.7, 0.5],
    BASS:    [0.7, 0.8, 0.8, 0.6],
    HARP:    [0.0, 1.0, 0.9, 0.3],
    FLUTE:   [0.0, 1.0, 0.0, 0.0],
    VIBES:   [0.0, 0.0, 1.0, 0.2],
    CELESTA: [0.0, 0.0, 0.8, 0.0],
}


class Lcg:
    """A tiny fixed random walk, the same on every machine and every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n


def voice_chord(root, intervals, previous, low=52, high=74):
    """Four pad voices from the chord, each as near as it can be to the voice before it."""
    tones = sorted({(root + i) % 12 for i in intervals})
    candidates = [p for p in range(low, high + 1) if p % 12 in tones]
    if previous is None:
        previous = [57, 62, 66, 69]
    voiced = []
    for target in previous:
        best = min((p for p in candidates if p not in voiced), key=lambda p: (abs(p - target), p))
        voiced.append(best)
    # every chord tone of a seventh chord once if there is room
    missing = [t for t in tones if all(v % 12 != t for v in voiced)]
    for t in missing[:1]:
        voiced[-1] = min((p for p in candidates if p % 12 == t), key=lambda p: abs(p - voiced[-1]))
    return sorted(voiced)


D_MAJOR = [2, 4, 6, 7, 9, 11, 1]
PENTATONIC = [2, 4, 6, 9, 11]
RHYTHMS = [  # one bar of a tune: (start in eighths, length in eighths); quiet, long notes
    [(0, 3), (3, 1), (4, 4)],
    [(0, 6), (6, 2)],
    [(0, 2), (2, 2), (4, 4)],
    [(0, 8)],
    [(2, 3), (5, 3)],
    [(0, 4), (4, 2), (6, 2)],
]


def melody_bar(rng, root, intervals, last, low, high, resting, phrase_bar):
    """A bar of tune: chord tones on the strong notes, steps of the scale between them, rising over
    the first half of a four-bar phrase and falling over the second; a resting bar is one long note."""
    rhythm = RHYTHMS[3] if resting else RHYTHMS[rng.below(len(RHYTHMS))]
    chord_tones = {(root + i) % 12 for i in intervals}
    rising = phrase_bar % 4 < 2
    notes = []
    for start, length in rhythm:
        strong = start in (0, 4) or length >= 4
        pool = [p for p in range(low, high + 1)
                if (p % 12 in chord_tones if strong else p % 12 in PENTATONIC) and 0 < abs(p - last) <= 5]
        if not pool:
            pool = [p for p in range(low, high + 1) if p % 12 in chord_tones] or [last]
            pool.sort(key=lambda p: (abs(p - last), p))
            pick = pool[0]
        else:
            ahead = [p for p in pool if (p > last) == rising] or pool
            ahead.sort(key=lambda p: (abs(p - last), p))
            pick = ahead[rng.below(min(2, len(ahead)))]
        notes.append((start, length, pick))
        last = pick
    return notes, last


def compose(rounds):
    t = Track()
    t.tempo(0, BPM)
    for ch, prog in PROGRAMS.items():
        t.program(0, ch, prog)
        t.cc(0, ch, 7, 100)
        t.cc(0, ch, 91, 70)   # reverb send: a room around everything
        t.cc(0, ch, 93, 0)    # no chorus
        t.cc(0, ch, 10, {PIANO: 64, PAD: 64, STRINGS: 52, BASS: 64, HARP: 44, FLUTE: 78,
                         VIBES: 82, CELESTA: 40}[ch])
    t.cc(0, PIANO, 91, 55)
    t.cc(0, PAD, 91, 85)

    bars = [(s, i, name) for s, sec in enumerate(SECTIONS) for i, name in enumerate(sec)]
    for r in range(rounds):
        rng = Lcg(0x7A11)  # every round the same notes
        base = r * LOOP_TICKS
        previous = None
        tune_last = {PIANO: 74, FLUTE: 74, VIBES: 78, CELESTA: 86}
        for b, (s, i, name) in enumerate(bars):
            tick = base + b * BAR_TICKS
            root, intervals, bass = chord(name)
            voiced = voice_chord(root, intervals, previous)
            previous = voiced
            length = len(SECTIONS[s])
            # expression: glide from this section's presence to the next over the last two bars
            nxt = (s + 1) % len(SECTIONS)
            for ch, levels in PRESENCE.items():
                here, there = levels[s], levels[nxt]
                for step in range(4):
                    f = 0.0
                    if i >= length - 2:
                        f = ((i - (length - 2)) * 4 + step + 1) / 8.0
                    level = here + (there - here) * f
                    t.cc(tick + step * PPQ, ch, 11, 20 + 107 * level)

            # pad: the chord held over the bar, tied across by a small overlap
            for p in voiced:
                t.note(tick, BAR_TICKS - 10, PAD, p, 52)
            # slow strings: upper voices, a little later and longer
            if PRESENCE[STRINGS][s] > 0 or PRESENCE[STRINGS][nxt] > 0:
                for p in voiced[1:]:
                    t.note(tick + PPQ // 4, BAR_TICKS - PPQ // 4 - 10, STRINGS, p + 12, 46)
            # cello: the bass note, low but above the rumble
            bass_key = 36 + (bass - 36) % 12
            if bass_key < 38:
                bass_key += 12
            t.note(tick, BAR_TICKS - 20, BASS, bass_key, 50)

            tones = sorted({(root + iv) % 12 for iv in intervals})
            arp = [p for p in range(55, 84) if p % 12 in tones]
            # piano: gentle rising and falling eighths (sparser in B and C)
            if PRESENCE[PIANO][s] > 0:
                pattern = [0, 2, 4, 3, 5, 4, 2, 1] if s in (0, 3) else [0, 3, 5, 3]
                step_len = BAR_TICKS // len(pattern)
                for k, idx in enumerate(pattern):
                    p = arp[min(idx + 1, len(arp) - 1)]
                    vel = 44 + (6 if k == 0 else 0) - (k % 2) * 4
                    t.note(tick + k * step_len, step_len * 2, PIANO, p, vel)
            # harp: broken chords upward across two octaves
            if PRESENCE[HARP][s] > 0 or PRESENCE[HARP][nxt] > 0:
                harp = [p for p in range(50, 86) if p % 12 in tones]
                run = harp[1:9]
                for k, p in enumerate(run):
                    t.note(tick + k * (BAR_TICKS // 8), BAR_TICKS, HARP, p, 50 - k * 2)

            # tunes
            resting = i == length - 1
            if s == 0 and i >= 4 or s == 3 and i < length - 2:
                notes, tune_last[PIANO] = melody_bar(rng, root, intervals, tune_last[PIANO], 69, 86, resting, i)
                for start, ln, p in notes:
                    t.note(tick + start * PPQ // 2, ln * PPQ // 2, PIANO, p, 58)
            elif s == 1 and i >= 1:
                notes, tune_last[FLUTE] = melody_bar(rng, root, intervals, tune_last[FLUTE], 69, 86, resting, i)
                for start, ln, p in notes:
                    t.note(tick + start * PPQ // 2, ln * PPQ // 2 - 20, FLUTE, p, 62)
            elif s == 2:
                voice = VIBES if (i // 4) % 2 == 0 else CELESTA
                lo, hi = (69, 86) if voice == VIBES else (74, 91)
                notes, tune_last[voice] = melody_bar(rng, root, intervals, tune_last[voice], lo, hi, resting, i)
                for start, ln, p in notes:
                    t.note(tick + start * PPQ // 2, ln * PPQ // 2, voice, p, 60)
    return t


def music(path):
    rounds = 2
    track = compose(rounds)
    # a few bars of silence after the second round let the last notes ring into the render
    write_midi(path, track, rounds * LOOP_TICKS + 3 * BAR_TICKS)

# ---------------------------------------------------------------- the effects

# Each effect: notes (start in seconds, GM program, key, velocity, length in seconds), its length once
# cut, and its level: the loudest 400 ms of it in LUFS, against the soundtrack's -20 LUFS. At the
# scene's volumes (music 0.6, click 0.8, start 0.9, completion 1, closeness 0.5 at full strength,
# nudge 0.7) the music is heard at about -24.4, the click at -21.9, the start at -17.9, the completion
# at -15 over the music ducked to -28.8, the closeness tone at -21 and the nudge at -21.1: every cue a
# little above the music, none far. The family: celesta, harp and vibraphone of the soundtrack.
EFFECTS = {
    # a tiny celesta tick
    "click": dict(notes=[(0.0, 8, 96, 70, 0.05)], length=0.09, loudness=-20.0),
    # D major rising on harp and celesta: the game is here
    "start": dict(notes=[(0.00, 46, 74, 70, 1.2), (0.09, 46, 78, 70, 1.2), (0.18, 46, 81, 72, 1.2),
                         (0.27, 8, 86, 62, 1.0)], length=1.5, loudness=-17.0),
    # the picture is whole: harp up to the high D, vibraphone chord under it
    "complete": dict(notes=[(0.00, 46, 74, 72, 1.4), (0.10, 46, 78, 72, 1.4), (0.20, 46, 81, 74, 1.4),
                            (0.30, 46, 85, 74, 1.4), (0.42, 8, 86, 70, 1.4), (0.42, 11, 78, 60, 1.6),
                            (0.42, 11, 81, 58, 1.6), (0.42, 11, 85, 56, 1.6)], length=2.2, loudness=-15.0),
    # nearly there: one soft vibraphone A with a fifth above it
    "close": dict(notes=[(0.0, 11, 81, 56, 0.4), (0.0, 11, 88, 40, 0.4)], length=0.55, loudness=-15.0),
    # the wrong way: a muted harp step down, soft and low in the middle range
    "nudge": dict(notes=[(0.0, 46, 66, 58, 0.15), (0.09, 46, 62, 50, 0.2)], length=0.36, loudness=-18.0),
}


def effects(folder):
    tick = lambda seconds: int(round(seconds / SECONDS_PER_TICK))
    for name, e in EFFECTS.items():
        t = Track()
        t.tempo(0, BPM)
        programs = sorted({n[1] for n in e["notes"]})
        for ch, prog in enumerate(programs):
            t.program(0, ch, prog)
            t.cc(0, ch, 7, 110)
            t.cc(0, ch, 91, 40)
            t.cc(0, ch, 93, 0)
        # everything starts a quarter later, so that the programs are set before the first note
        for start, prog, key, vel, length in e["notes"]:
            t.note(PPQ + tick(start), tick(length), programs.index(prog), key, vel)
        write_midi(f"{folder}/{name}.mid", t, PPQ + tick(e["length"] + 1.0))

# ---------------------------------------------------------------- samples

def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(frames)
    if width == 2:
        x = np.frombuffer(data, "<i2").astype(np.float64) / 32768.0
    else:
        raise SystemExit(f"{path}: 16-bit WAV expected")
    return x.reshape(-1, channels), rate


def read_float_wav(path):
    """fluidsynth's 32-bit float WAV (format 3), which the wave module does not read."""
    raw = open(path, "rb").read()
    pos = 12
    channels = None
    while pos + 8 <= len(raw):
        kind, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if fmt not in (3, 0xFFFE) or bits != 32:
                raise SystemExit(f"{path}: float WAV expected")
        elif kind == b"data":
            return np.frombuffer(body, "<f4").astype(np.float64).reshape(-1, channels)
        pos += 8 + size + (size & 1)
    raise SystemExit(f"{path}: no data")


def write_wav(path, x):
    x = np.atleast_2d(x.T).T
    pcm = np.clip(np.round(x * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def fft_highpass(x, fc, order=8):
    """A zero-phase high-pass done in the frequency domain: |H| of a Butterworth of the given order.
    For a loop, x is taken as circular, which is exactly what a seamless loop wants."""
    spectrum = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(x.shape[0], 1.0 / RATE)
    with np.errstate(divide="ignore"):
        gain = 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-9)) ** (2 * order))
    gain[0] = 0.0
    return np.fft.irfft(spectrum * gain[:, None], n=x.shape[0], axis=0)


def k_filter_coefficients(rate):
    """The two biquads of the K filter at any sample rate (those of the measurement's 48 kHz table
    when rate is 48000): a high shelf of +4 dB from about 1.7 kHz and a high-pass at 38 Hz."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    return shelf_b, shelf_a, (1.0, -2.0, 1.0), (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)


def k_weight(x, circular=False):
    """The K filter of loudness measurement (a high shelf and a high-pass), in the frequency domain.
    The magnitude response is that of the two biquads; phase does not change the energy measured."""
    n = x.shape[0]
    pad = 0 if circular else RATE
    padded = np.concatenate([x, np.zeros((pad, x.shape[1]))]) if pad else x
    f = np.fft.rfftfreq(padded.shape[0], 1.0 / RATE)
    z = np.exp(-2j * np.pi * f / RATE)

    def response(b, a):
        return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)

    shelf_b, shelf_a, high_b, high_a = k_filter_coefficients(RATE)
    shelf = response(shelf_b, shelf_a)
    high = response(high_b, high_a)
    y = np.fft.irfft(np.fft.rfft(padded, axis=0) * (shelf * high)[:, None], n=padded.shape[0], axis=0)
    return y[:n]


def integrated_loudness(x, circular=False):
    """Gated integrated loudness in LUFS: 400 ms blocks every 100 ms, -70 LUFS absolute gate and a
    relative gate 10 LU under the ungated mean. Channels are left and right, weight 1 each."""
    y = k_weight(x, circular)
    block, hop = int(0.4 * RATE), int(0.1 * RATE)
    power = (y * y).sum(axis=1)
    csum = np.concatenate([[0.0], np.cumsum(power)])
    starts = np.arange(0, len(power) - block + 1, hop)
    z = (csum[starts + block] - csum[starts]) / block
    with np.errstate(divide="ignore"):
        lk = -0.691 + 10 * np.log10(np.maximum(z, 1e-20))
    z = z[lk > -70]
    relative = -0.691 + 10 * np.log10(z.mean()) - 10
    z = z[-0.691 + 10 * np.log10(z) > relative]
    return -0.691 + 10 * np.log10(z.mean())


def momentary_max(x):
    """The loudest 400 ms in LUFS; a mono effect counts as heard on both speakers."""
    x = np.concatenate([x, np.zeros((int(0.4 * RATE), x.shape[1]))])
    y = k_weight(x)
    power = (y * y).sum(axis=1) * (2 if x.shape[1] == 1 else 1)
    block = int(0.4 * RATE)
    csum = np.concatenate([[0.0], np.cumsum(power)])
    return -0.691 + 10 * np.log10((csum[block:] - csum[:-block]).max() / block)


def level_sections(x):
    """One loudness for every section: each is brought to the loop's mean K-weighted power, the gain
    gliding from one section's to the next over the two bars around their border (and around the
    loop point, the loop being taken as circular), so that the music neither swells nor sinks."""
    bar = int(round(BAR_TICKS * SECONDS_PER_TICK * RATE))
    edges = np.cumsum([0] + [len(section) for section in SECTIONS]) * bar
    y = k_weight(x, circular=True)
    power = (y * y).sum(axis=1)
    mean = power.mean()
    steps = np.empty(x.shape[0])
    for k in range(len(SECTIONS)):
        steps[edges[k]:edges[k + 1]] = np.sqrt(mean / power[edges[k]:edges[k + 1]].mean())
    window = np.zeros(x.shape[0])
    hann = np.hanning(2 * bar)
    window[:bar] = hann[bar:]
    window[-bar:] = hann[:bar]
    window /= window.sum()
    gain = np.fft.irfft(np.fft.rfft(steps) * np.fft.rfft(window), n=x.shape[0])
    return x * gain[:, None]


def master_music(src, dst):
    x = read_float_wav(src)
    loop = int(round(LOOP_TICKS * SECONDS_PER_TICK * RATE))
    x = x[loop:2 * loop]
    if x.shape[0] != loop:
        raise SystemExit("render shorter than two rounds")
    x = fft_highpass(x, 45.0, order=4)  # no rumble that small speakers waste power on
    x = level_sections(x)
    gain = 10 ** ((-20.0 - integrated_loudness(x, circular=True)) / 20)
    x = x * gain
    peak = np.abs(x).max()
    if peak > 0.89:  # -1 dBFS: never expected for this music; softer rather than clipped
        x *= 0.89 / peak
    write_wav(dst, x)


def master_effect(name, src, dst):
    e = EFFECTS[name]
    x = read_float_wav(src).mean(axis=1, keepdims=True)
    offset = int(round(PPQ * SECONDS_PER_TICK * RATE))
    n = int(round(e["length"] * RATE))
    x = x[offset:offset + n + RATE]  # a second more, so that the filter's own ringing is cut with it
    x = fft_highpass(x, 180.0, order=8)[:n]
    # a short fade in (no click from the cut) and a fade out over the last third
    fade_in = min(int(0.002 * RATE), n)
    x[:fade_in] *= np.linspace(0.0, 1.0, fade_in)[:, None]
    tail = n // 3
    x[n - tail:] *= (np.cos(np.linspace(0.0, np.pi, tail)) * 0.5 + 0.5)[:, None]
    x *= 10 ** ((e["loudness"] - momentary_max(x)) / 20)
    if np.abs(x).max() > 0.89:
        raise SystemExit(f"{name}: its level would peak above -1 dBFS")
    write_wav(dst, x)


def report(path):
    x, rate = read_wav(path)
    if x.shape[0] < 10 * rate:
        spectrum = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
        f = np.fft.rfftfreq(x.shape[0], 1.0 / rate)
        print(f"{path}: {x.shape[0] / rate:.3f} s, loudest 400 ms {momentary_max(x):.1f} LUFS, "
              f"peak {20 * np.log10(np.abs(x).max()):.1f} dBFS, "
              f"below 120 Hz {10 * np.log10(spectrum[f < 120].sum() / spectrum.sum()):.1f} dB")
        return
    d = np.abs(np.diff(np.concatenate([x, x[:1]]), axis=0)).max(axis=1)
    seam = d[-1]
    print(f"{path}: {x.shape[0] / rate:.2f} s, {integrated_loudness(x, True):.2f} LUFS, "
          f"peak {20 * np.log10(np.abs(x).max()):.2f} dBFS, seam step {seam:.5f}, "
          f"99.9% step {np.quantile(d[:-1], 0.999):.5f}")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"music": music, "effects": effects, "master-music": master_music,
     "master-effect": master_effect, "loudness": report}[command](*args)
