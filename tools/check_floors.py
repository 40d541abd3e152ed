#!/usr/bin/env python3
"""Fails when a game/ folder includes a folder on a higher floor, or when two folders include each other.

The floors, lowest first. A folder may include its own floor and every floor below it."""
import os
import re
import sys

FLOORS = [
    ["config"],
    ["services"],
    ["boot"],
    ["progression"],
    ["arena", "skins"],
    ["crowd"],
    ["ai"],
    ["match"],
    ["ui"],
    ["scenes"],
    ["host"],
]


def main(root):
    game = os.path.join(root, "game")
    floor_of = {name: i for i, names in enumerate(FLOORS) for name in names}
    problems = []
    include = re.compile(r'^\s*#\s*include\s*"game/([^/"]+)/', re.M)
    for folder, _, files in os.walk(game):
        rel = os.path.relpath(folder, game)
        if rel == ".":
            continue
        src = rel.split(os.sep)[0]
        if src not in floor_of:
            problems.append(f"game/{rel}: folder on no floor; add it to tools/check_floors.py")
            continue
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in include.finditer(text):
                dst = m.group(1)
                if dst not in floor_of:
                    problems.append(f"{os.path.relpath(path, root)}: includes game/{dst}/, which is on no floor")
                elif floor_of[dst] > floor_of[src] or (floor_of[dst] == floor_of[src] and dst != src):
                    line = text.count("\n", 0, m.start()) + 1
                    problems.append(f"{os.path.relpath(path, root)}:{line}: {src}/ includes {dst}/, "
                                    f"which is not below it")
    for p in sorted(set(problems)):
        print(p)
    if problems:
        print("Floors, lowest first:", " -> ".join("/".join(f) for f in FLOORS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
