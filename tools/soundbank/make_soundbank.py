#!/usr/bin/env python3
"""Synthesises Throng's sound effects into assets/sounds/ and writes the bank that maps event names to them.

Everything is generated from fixed seeds, so running the script again gives byte-identical files.
Usage: tools/soundbank/make_soundbank.py [output folder, default assets/sounds next to this repository's tools/]
"""

import json
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050  # mono 16-bit; the mixer converts on load, and these are short effects
TAU = 2.0 * math.pi


def envelope(n, attack, release, total):
    """Linear attack, exponential-ish release; times in samples."""
    if n < attack:
        return n / max(attack, 1)
    tail = total - n
    if tail < release:
        return max(tail, 0) / max(release, 1)
    return 1.0


def tone(seconds, freq_at, shape="sine", attack=0.005, release=0.05, decay=0.0, harmonics=None):
    """freq_at(t) gives the frequency in Hz at time t; the phase is integrated so sweeps stay smooth."""
    total = int(seconds * RATE)
    out = []
    phase = 0.0
    for n in range(total):
        t = n / RATE
        phase += TAU * freq_at(t) / RATE
        if harmonics:
            v = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics))
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        else:
            v = math.sin(phase)
        amp = envelope(n, int(attack * RATE), int(release * RATE), total)
        if decay > 0:
            amp *= math.exp(-t * decay)
        out.append(v * amp)
    return out


def noise(seconds, seed, lowpass=0.2):
    """White noise through a one-pole low-pass; lowpass in (0, 1], smaller is darker."""
    rng = random.Random(seed)
    out = []
    y = 0.0
    for _ in range(int(seconds * RATE)):
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        out.append(y)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def scale(samples, gain):
    return [s * gain for s in samples]


def normalise(samples, peak=0.9):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def click():
    body = tone(0.03, lambda t: 2400 - 30000 * t, decay=180, attack=0.0005, release=0.005)
    tick = [s * math.exp(-i / 40) for i, s in enumerate(noise(0.01, seed=1, lowpass=0.9))]
    return normalise(mix(body, scale(tick, 0.6)), 0.7)


def whistle():
    seconds = 0.7
    # A pea whistle: a high tone warbling as the pea rattles, plus breath.
    base = tone(seconds, lambda t: 2900 + 120 * math.sin(TAU * 28 * t), attack=0.02, release=0.08)
    rattle = [s * (0.75 + 0.25 * math.sin(TAU * 28 * n / RATE)) for n, s in enumerate(base)]
    breath = scale(noise(seconds, seed=2, lowpass=0.6), 0.12)
    return normalise(mix(rattle, breath), 0.8)


def pop(variation):
    start = [620, 540, 700][variation]
    body = tone(0.12, lambda t: start * math.exp(-t * 14), attack=0.001, release=0.03, decay=25)
    return normalise(body, 0.8)


def crowd_loop():
    seconds, fade = 3.0, 0.4
    total = int(seconds * RATE)
    extra = int(fade * RATE)
    voices = []
    rng = random.Random(3)
    for v in range(12):
        src = noise(seconds + fade, seed=100 + v, lowpass=0.08 + 0.02 * (v % 4))
        rate = rng.uniform(2.5, 5.5)  # syllable rate of one talker
        offset = rng.uniform(0, TAU)
        voices.append([s * (0.5 + 0.5 * math.sin(TAU * rate * n / RATE + offset)) ** 2 for n, s in enumerate(src)])
    murmur = mix(*voices)
    # Fold the tail over the head so the loop point is seamless.
    looped = murmur[:total]
    for i in range(extra):
        w = i / extra
        looped[i] = looped[i] * w + murmur[total + i] * (1.0 - w)
    return normalise(looped, 0.6)


def fanfare():
    brass = [1.0, 0.6, 0.45, 0.3, 0.2, 0.12]
    notes = [(523.25, 0.14), (659.25, 0.14), (783.99, 0.14), (1046.5, 0.6)]
    out = []
    for freq, length in notes:
        out += tone(length, lambda t, f=freq: f * (1 + 0.004 * math.sin(TAU * 6 * t)), attack=0.01,
                    release=0.04 if length < 0.3 else 0.25, harmonics=brass)
    return normalise(out, 0.8)


def kill():
    thump = tone(0.35, lambda t: 140 * math.exp(-t * 6), attack=0.001, release=0.05, decay=9)
    crunch = [s * math.exp(-i / (0.05 * RATE)) for i, s in enumerate(noise(0.25, seed=4, lowpass=0.5))]
    return normalise(mix(thump, scale(crunch, 0.7)), 0.85)


def coin():
    first = tone(0.07, lambda t: 987.77, shape="square", attack=0.001, release=0.01)
    second = tone(0.22, lambda t: 1318.5, shape="square", attack=0.001, release=0.15, decay=6)
    return normalise(first + second, 0.55)


def countdown_tick():
    return normalise(tone(0.09, lambda t: 880, attack=0.002, release=0.04, harmonics=[1.0, 0.2]), 0.7)


def error():
    buzz = [1.0, 0.0, 0.35, 0.0, 0.2]
    first = tone(0.15, lambda t: 220, attack=0.004, release=0.02, harmonics=buzz)
    gap = [0.0] * int(0.04 * RATE)
    second = tone(0.22, lambda t: 165, attack=0.004, release=0.08, harmonics=buzz)
    return normalise(first + gap + second, 0.7)


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)

    files = {
        "click.wav": click(),
        "whistle.wav": whistle(),
        "pop_1.wav": pop(0),
        "pop_2.wav": pop(1),
        "pop_3.wav": pop(2),
        "crowd_loop.wav": crowd_loop(),
        "fanfare.wav": fanfare(),
        "kill.wav": kill(),
        "coin.wav": coin(),
        "countdown_tick.wav": countdown_tick(),
        "error.wav": error(),
    }
    for name, samples in files.items():
        write_wav(out_dir / name, samples)

    # minDistance/maxDistance (world units) matter only when an event is played in 3D.
    bank = {
        "version": 1,
        "events": {
            "ButtonClick": {"files": ["click.wav"], "volume": 0.6},
            "Whistle": {"files": ["whistle.wav"], "volume": 0.8},
            "Pop": {"files": ["pop_1.wav", "pop_2.wav", "pop_3.wav"], "volume": 0.5,
                    "minDistance": 5, "maxDistance": 45},
            "CrowdMurmur": {"files": ["crowd_loop.wav"], "volume": 0.35, "loop": True},
            "Fanfare": {"files": ["fanfare.wav"], "volume": 0.8},
            "Kill": {"files": ["kill.wav"], "volume": 0.9, "minDistance": 8, "maxDistance": 70},
            "Coin": {"files": ["coin.wav"], "volume": 0.6, "minDistance": 5, "maxDistance": 45},
            "CountdownTick": {"files": ["countdown_tick.wav"], "volume": 0.7},
            "Error": {"files": ["error.wav"], "volume": 0.7},
        },
    }
    (out_dir / "soundbank.json").write_text(json.dumps(bank, indent=2) + "\n")
    print(f"wrote {len(files)} sounds and soundbank.json to {out_dir}")


if __name__ == "__main__":
    main()
