#!/usr/bin/env python3
"""Generates the opponent name lists in assets/names/ from syllables, so that no real person's name is
taken from anywhere. Deterministic: the same seed gives the same lists.

    tools/names/make_names.py

Writes Default.json (1,183 player-style handles) and Chinese.json (432 pinyin-style handles).
"""
import json
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "names")

ONSETS = ["b", "br", "c", "ch", "d", "dr", "f", "fl", "g", "gr", "h", "j", "k", "kr", "l", "m", "n", "p", "pl",
          "qu", "r", "s", "sh", "sk", "sl", "st", "t", "tr", "v", "w", "z", "zy", ""]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ea", "io", "oo", "ou", "y"]
CODAS = ["", "", "n", "r", "x", "k", "l", "m", "s", "th", "nd", "rk", "z"]
WORDS = ["Ninja", "Pixel", "Shadow", "Turbo", "Lucky", "Crazy", "Mega", "Super", "Tiny", "Happy", "Dark", "Iron",
         "Neon", "Rogue", "Frost", "Blaze", "Storm", "Wolf", "Fox", "Tiger", "Panda", "Cookie", "Mango", "Noodle",
         "Rocket", "Comet", "Ghost", "King", "Queen", "Boss", "Hero", "Master", "Legend", "Gamer", "Player", "Star"]
PINYIN_ONSETS = ["b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h", "j", "q", "x", "zh", "ch", "sh", "r", "z",
                 "c", "s", "y", "w"]
PINYIN_FINALS = ["a", "ai", "an", "ang", "ao", "e", "ei", "en", "eng", "i", "ian", "iang", "iao", "in", "ing", "o",
                 "ong", "ou", "u", "uan", "ui", "un", "uo"]


def syllable(rng):
    return rng.choice(ONSETS) + rng.choice(VOWELS) + rng.choice(CODAS)


def handle(rng):
    style = rng.random()
    base = "".join(syllable(rng) for _ in range(rng.choice([1, 2, 2, 3])))
    if len(base) < 3:
        base += syllable(rng)
    if style < 0.25:
        return base.capitalize()
    if style < 0.40:
        return base.lower() + str(rng.randint(1, 999))
    if style < 0.55:
        return rng.choice(WORDS) + base.capitalize()
    if style < 0.65:
        return base.upper()[:6]
    if style < 0.75:
        return base.capitalize() + "_" + str(rng.randint(0, 99))
    if style < 0.85:
        return "xX" + base.capitalize() + "Xx"
    if style < 0.93:
        return base[:4].lower()
    return base.capitalize() + rng.choice(WORDS)


def pinyin(rng):
    parts = [rng.choice(PINYIN_ONSETS) + rng.choice(PINYIN_FINALS) for _ in range(rng.choice([1, 2, 2, 3]))]
    style = rng.random()
    if style < 0.4:
        return "".join(parts).capitalize()
    if style < 0.6:
        return "".join(parts).lower() + str(rng.randint(1, 9999))
    if style < 0.8:
        return "".join(p.capitalize() for p in parts)
    return "".join(parts).capitalize() + "_" + str(rng.randint(0, 99))


def unique(rng, make, count):
    seen, out = set(), []
    while len(out) < count:
        name = make(rng)
        if 3 <= len(name) <= 14 and name.lower() not in seen:
            seen.add(name.lower())
            out.append(name)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    lists = {"Default": unique(random.Random(1183), handle, 1183), "Chinese": unique(random.Random(432), pinyin, 432)}
    for name, names in lists.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump({"language": name, "names": names}, f, indent=0, ensure_ascii=False)
            f.write("\n")
        print(f"{name}: {len(names)} names")


if __name__ == "__main__":
    main()
