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


def pitched(samples, ratio):
    """Resamples by ratio (above 1 is higher and shorter), linear interpolation; variations of one sound."""
    out = []
    pos = 0.0
    while pos < len(samples) - 1:
        i = int(pos)
        f = pos - i
        out.append(samples[i] * (1.0 - f) + samples[i + 1] * f)
        pos += ratio
    return out


def collect():
    # A bright two-step blip: the sound of one pedestrian joining, heard hundreds of times a match.
    body = tone(0.05, lambda t: 880, attack=0.001, release=0.01, harmonics=[1.0, 0.3])
    up = tone(0.07, lambda t: 1320, attack=0.001, release=0.05, decay=20, harmonics=[1.0, 0.3])
    return normalise(body + up, 0.7)


def lose():
    return normalise(tone(0.12, lambda t: 700 * math.exp(-t * 9), attack=0.001, release=0.05, decay=14,
                          harmonics=[1.0, 0.25]), 0.6)


def defeat():
    # The player's leader is down: a falling minor line, slow enough to read as "over".
    notes = [(392.0, 0.18), (349.2, 0.18), (311.1, 0.18), (261.6, 0.6)]
    out = []
    for freq, length in notes:
        out += tone(length, lambda t, f=freq: f * (1 - 0.02 * t), attack=0.01,
                    release=0.05 if length < 0.3 else 0.35, harmonics=[1.0, 0.5, 0.2, 0.1])
    return normalise(out, 0.8)


def arpeggio(freqs, step, last, harmonics):
    out = []
    for k, freq in enumerate(freqs):
        length = last if k == len(freqs) - 1 else step
        out += tone(length, lambda t, f=freq: f, attack=0.003, release=min(length * 0.6, 0.3), decay=3,
                    harmonics=harmonics)
    return out


def upgrade():
    return normalise(arpeggio([523.25, 659.25, 783.99, 1046.5, 1318.5], 0.06, 0.3, [1.0, 0.4, 0.15]), 0.75)


def unlock_skin():
    chime = arpeggio([1046.5, 1318.5, 1568.0, 2093.0], 0.08, 0.7, [1.0, 0.0, 0.3, 0.0, 0.1])
    sparkle = [s * math.exp(-i / (0.2 * RATE)) for i, s in enumerate(noise(0.5, seed=5, lowpass=0.95))]
    return normalise(mix(chime, scale(sparkle, 0.15)), 0.8)


def skin_progress():
    return normalise(tone(0.35, lambda t: 1568.0, attack=0.002, release=0.25, decay=8,
                          harmonics=[1.0, 0.0, 0.25]), 0.7)


def katamari_move():
    # The ball rolling over the street: dark rumble with a slow wobble, short so it can be retriggered.
    seconds = 0.5
    rumble = noise(seconds, seed=6, lowpass=0.03)
    wobble = [s * (0.6 + 0.4 * math.sin(TAU * 7 * n / RATE)) for n, s in enumerate(rumble)]
    body = tone(seconds, lambda t: 70 + 10 * math.sin(TAU * 3 * t), attack=0.05, release=0.15)
    return normalise(mix(wobble, scale(body, 0.5)), 0.7)


def katamari_activate():
    sweep = tone(0.45, lambda t: 200 + 1400 * t, attack=0.01, release=0.15, harmonics=[1.0, 0.5, 0.3])
    whoosh = scale(noise(0.45, seed=7, lowpass=0.4), 0.3)
    return normalise(mix(sweep, whoosh), 0.75)


def propellor():
    # Blade chop: noise gated at 18 Hz over a low hum, looped seamlessly (whole number of chops per loop).
    seconds = 1.0
    air = noise(seconds, seed=8, lowpass=0.15)
    chop = [s * (0.5 + 0.5 * math.sin(TAU * 18 * n / RATE)) ** 3 for n, s in enumerate(air)]
    hum = tone(seconds, lambda t: 108, attack=0.0, release=0.0, harmonics=[1.0, 0.4])
    return normalise(mix(chop, scale(hum, 0.35)), 0.6)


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
        "lose_1.wav": lose(),
        "defeat.wav": defeat(),
        "upgrade.wav": upgrade(),
        "unlock_skin.wav": unlock_skin(),
        "skin_progress.wav": skin_progress(),
        "katamari_move.wav": katamari_move(),
        "katamari_activate.wav": katamari_activate(),
        "propellor.wav": propellor(),
    }
    # Pitch variations, so a crowd joining is a patter rather than one note repeated.
    base = collect()
    for k, ratio in enumerate([0.89, 0.94, 1.0, 1.06, 1.12]):
        files[f"collect_{k + 1}.wav"] = pitched(base, ratio)
    for k, ratio in enumerate([0.92, 1.08]):
        files[f"lose_{k + 2}.wav"] = pitched(files["lose_1.wav"], ratio)
    for name, samples in files.items():
        write_wav(out_dir / name, samples)

    # minDistance/maxDistance (world units) matter only when an event is played in 3D. Sounds are heard from the
    # camera, some 40 units above and behind the player's leader and further out as the crowd grows, so the
    # player's own crowd is at full volume and a crowd across the map fades out. maxVoices caps how many
    # of an event sound at once (a newcomer past it is dropped); volumeJitter lowers each play by up to that
    # fraction at random. The mixer scales everything so that the loudest possible moment (every event at its
    # voice limit and peak) stays below full scale, so keep the limits modest: they set the headroom.
    collects = [f"collect_{k}.wav" for k in range(1, 6)]
    bank = {
        "version": 1,
        "events": {
            "ButtonClick": {"files": ["click.wav"], "volume": 0.6, "maxVoices": 1},
            "Whistle": {"files": ["whistle.wav"], "volume": 0.7, "maxVoices": 1},
            "CollectFollower": {"files": collects, "volume": 0.8, "maxVoices": 2, "volumeJitter": 0.4,
                                "minDistance": 50, "maxDistance": 110},
            "LoseFollower": {"files": ["lose_1.wav", "lose_2.wav", "lose_3.wav"], "volume": 0.6, "maxVoices": 2,
                             "volumeJitter": 0.4, "minDistance": 50, "maxDistance": 110},
            "KillPlayer": {"files": ["defeat.wav"], "volume": 0.8, "maxVoices": 1},
            "KillOpponent": {"files": ["kill.wav"], "volume": 0.8, "maxVoices": 1},
            "Win": {"files": ["fanfare.wav"], "volume": 0.8, "maxVoices": 1},
            "TimerTick": {"files": ["countdown_tick.wav"], "volume": 0.6, "maxVoices": 1},
            "Upgrade": {"files": ["upgrade.wav"], "volume": 0.7, "maxVoices": 1},
            "UnlockSkin": {"files": ["unlock_skin.wav"], "volume": 0.8, "maxVoices": 1},
            "SkinProgress": {"files": ["skin_progress.wav"], "volume": 0.6, "maxVoices": 1},
            "KatamariMove": {"files": ["katamari_move.wav"], "volume": 0.5, "maxVoices": 1,
                             "minDistance": 50, "maxDistance": 120},
            "KatamariActivate": {"files": ["katamari_activate.wav"], "volume": 0.7, "maxVoices": 1},
            "Propellor": {"files": ["propellor.wav"], "volume": 0.4, "maxVoices": 1, "loop": True,
                          "minDistance": 50, "maxDistance": 120},
            "Coin": {"files": ["coin.wav"], "volume": 0.5, "maxVoices": 2, "volumeJitter": 0.2,
                     "minDistance": 50, "maxDistance": 110},
            "Pop": {"files": ["pop_1.wav", "pop_2.wav", "pop_3.wav"], "volume": 0.5, "maxVoices": 2,
                    "volumeJitter": 0.3, "minDistance": 50, "maxDistance": 110},
            "CrowdMurmur": {"files": ["crowd_loop.wav"], "volume": 0.35, "loop": True, "maxVoices": 2},
            "Fanfare": {"files": ["fanfare.wav"], "volume": 0.8, "maxVoices": 1},
            "Kill": {"files": ["kill.wav"], "volume": 0.9, "maxVoices": 1, "minDistance": 50, "maxDistance": 130},
            "CountdownTick": {"files": ["countdown_tick.wav"], "volume": 0.7, "maxVoices": 1},
            "Error": {"files": ["error.wav"], "volume": 0.7, "maxVoices": 1},
        },
    }
    (out_dir / "soundbank.json").write_text(json.dumps(bank, indent=2) + "\n")
    print(f"wrote {len(files)} sounds and soundbank.json to {out_dir}")


if __name__ == "__main__":
    main()
