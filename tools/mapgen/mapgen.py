#!/usr/bin/env python3
"""Lays out Throng's maps from a seed and a theme and writes them to assets/maps/<Name>.json.

The output is committed so that maps are readable, diffable data; run this again after changing a theme:

    tools/mapgen/mapgen.py            # every map
    tools/mapgen/mapgen.py City       # one map

Authoring aid: scatter candidate points (interest points, neutral areas, start points) around a position of a
committed map, keeping those on walkable ground, and print them as JSON:

    tools/mapgen/mapgen.py --spawn-points City --amount 20 --min-step 5 --max-step 40 [--start X Y] [--seed N]

Coordinates are the game's ground plane: (x, y) in world units with the world point (x, 0, y); the map is
centred on the origin. Streets are at least 8 units wide so that crowds of hundreds flow through them.
"""
import json
import math
import os
import random
import sys

HALF = 125.0          # maps are 250 x 250 units
STREET = 10.0         # street width
BLOCK = 30.0          # building block edge
PITCH = BLOCK + STREET
SUPER_SEE_THROUGH_HEIGHT = 20.0  # metres
OUT_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "maps")

THEMES = {
    "City":   dict(seed=11, ground="#8FA37A", street="#5E6472", clear="#7EC8E3",
                   palette=["#E8D5B7", "#F2A65A", "#C9D6DF", "#F7E1A0", "#B8C480", "#E9B0A8"], roof="#6B6E7A"),
    "Pirate": dict(seed=23, ground="#E6D3A3", street="#B8A07A", clear="#5FB4D9",
                   palette=["#C98B5A", "#A0643C", "#E2C290", "#8C5A3C", "#D9A066"], roof="#7A3B2E"),
    "Zombie": dict(seed=37, ground="#6F7A5A", street="#4A4A48", clear="#9AA39A",
                   palette=["#8A8F80", "#7A6F66", "#9C9488", "#6E6A5E", "#A39E8F"], roof="#3E3A36"),
    "Farm":   dict(seed=41, ground="#9CCB5E", street="#C8A26B", clear="#A8DAF0",
                   palette=["#C0392B", "#E8D8B0", "#D35400", "#F0E6C8"], roof="#5D4037"),
}


def r2(v):
    return round(v, 2)


def block_origins():
    """Lower-left corners of the building blocks of a street grid that fills the map."""
    count = int((2 * HALF - STREET) // PITCH)
    span = count * PITCH - STREET
    start = -span / 2
    return [start + i * PITCH for i in range(count)], span


def street_lines():
    origins, span = block_origins()
    lines = [origins[0] - STREET / 2] + [o + BLOCK + STREET / 2 for o in origins]
    return lines, span


def building(rng, theme, cx, cy, w, d, h, kind="building", see_through=True, color=None):
    return {
        "kind": kind,
        "center": [r2(cx), r2(cy)],
        "size": [r2(w), r2(d)],
        "rotation": 0,
        "height": r2(h),
        "color": color or rng.choice(theme["palette"]),
        "roofColor": theme["roof"],
        "tag": "Obstacle",
        "seeThrough": see_through,
        # The towers hide a whole crowd: they turn more see-through than the rest.
        "superSeeThrough": see_through and h >= SUPER_SEE_THROUGH_HEIGHT,
    }


def fill_block(rng, theme, x0, y0, style):
    """Buildings of one block, leaving a margin so the streets stay clear."""
    out = []
    m = 1.0
    if style == "city":
        parts = rng.choice([1, 2, 2, 4])
        if parts == 1:
            out.append(building(rng, theme, x0 + BLOCK / 2, y0 + BLOCK / 2, BLOCK - 2 * m, BLOCK - 2 * m, rng.uniform(10, 26)))
        elif parts == 2:
            half = (BLOCK - 3 * m) / 2
            if rng.random() < 0.5:
                for i in range(2):
                    out.append(building(rng, theme, x0 + m + half / 2 + i * (half + m), y0 + BLOCK / 2, half, BLOCK - 2 * m, rng.uniform(8, 22)))
            else:
                for i in range(2):
                    out.append(building(rng, theme, x0 + BLOCK / 2, y0 + m + half / 2 + i * (half + m), BLOCK - 2 * m, half, rng.uniform(8, 22)))
        else:
            half = (BLOCK - 3 * m) / 2
            for i in range(2):
                for j in range(2):
                    out.append(building(rng, theme, x0 + m + half / 2 + i * (half + m), y0 + m + half / 2 + j * (half + m), half, half, rng.uniform(6, 18)))
    elif style == "ruins":
        for _ in range(rng.randint(1, 3)):
            w, d = rng.uniform(8, 16), rng.uniform(8, 16)
            cx = x0 + rng.uniform(m + w / 2, BLOCK - m - w / 2)
            cy = y0 + rng.uniform(m + d / 2, BLOCK - m - d / 2)
            out.append(building(rng, theme, cx, cy, w, d, rng.uniform(3, 12), kind="ruin"))
    elif style == "farm":
        roll = rng.random()
        if roll < 0.35:
            out.append(building(rng, theme, x0 + BLOCK / 2, y0 + BLOCK / 2, 16, 12, 9, kind="barn", color="#C0392B"))
            out.append(building(rng, theme, x0 + BLOCK - 5, y0 + 5, 4, 4, 14, kind="silo", color="#D5D8DC", see_through=False))
        elif roll < 0.6:
            for i in range(3):
                out.append(building(rng, theme, x0 + 6 + i * 9, y0 + BLOCK - 5, 3, 3, 6, kind="tree", color="#2E7D32", see_through=False))
    return out


def trail(rng, y_or_x, horizontal, lo, hi):
    n = 6
    pts = []
    for i in range(n):
        t = lo + (hi - lo) * i / (n - 1)
        pts.append([r2(t), r2(y_or_x)] if horizontal else [r2(y_or_x), r2(t)])
    return {"points": pts}


def generate_spawn_positions(rng, lines, count):
    """Leader start points: street crossings spread over the map, each with the Direction (0-3) whose home
    view looks at the map centre best, so the player starts looking into the action."""
    crossings = [(x, y) for x in lines for y in lines]
    rng.shuffle(crossings)
    chosen = []
    for c in sorted(crossings, key=lambda p: -max(abs(p[0]), abs(p[1]))):
        if all(math.dist(c, o) >= 55 for o in chosen):
            chosen.append(c)
        if len(chosen) == count:
            break
    for c in crossings:  # small maps: fill up with the next best spread
        if len(chosen) == count:
            break
        if c not in chosen and all(math.dist(c, o) >= 30 for o in chosen):
            chosen.append(c)
    # The spawner turns the camera rig by Direction: 0 looks toward +y, 1 toward -x, 2 toward +x, 3 toward -y
    # (the leader stands facing the camera). Each start point takes the one looking back at the centre.
    spawners = []
    for (x, y) in chosen:
        if abs(x) >= abs(y):
            direction = 1 if x > 0 else 2
        else:
            direction = 3 if y > 0 else 0
        spawners.append({"position": [r2(x), r2(y)], "direction": direction})
    return spawners


def make_map(name):
    theme = THEMES[name]
    rng = random.Random(theme["seed"])
    origins, span = block_origins()
    lines, _ = street_lines()
    style = {"City": "city", "Pirate": "city", "Zombie": "ruins", "Farm": "farm"}[name]

    buildings, water, decorations = [], [], []
    for bx in origins:
        for by in origins:
            if name == "Pirate" and by < -HALF + PITCH * 1.5:
                continue  # the harbour
            if name == "City" and abs(bx + BLOCK / 2) < PITCH / 2 and abs(by + BLOCK / 2) < PITCH / 2:
                decorations.append({"kind": "plaza", "center": [r2(bx + BLOCK / 2), r2(by + BLOCK / 2)], "size": [BLOCK, BLOCK]})
                continue  # a plaza in the middle
            if name == "Farm" and rng.random() < 0.45:
                decorations.append({"kind": "field", "center": [r2(bx + BLOCK / 2), r2(by + BLOCK / 2)],
                                    "size": [BLOCK, BLOCK], "color": rng.choice(["#E3C565", "#7CB342", "#A1887F"])})
                continue  # open fields stay walkable
            buildings.extend(fill_block(rng, theme, bx, by, style))

    if name == "Pirate":
        shore = -HALF + PITCH * 1.5 - STREET
        water.append({"points": [[-HALF, -HALF], [HALF, -HALF], [HALF, r2(shore - 12)], [-HALF, r2(shore - 12)]]})
        for i in range(4):
            x = -90 + i * 60
            buildings.append(building(rng, theme, x, shore - 30, 10, 28, 8, kind="ship", color="#6D4C41"))
            decorations.append({"kind": "pier", "center": [r2(x + 12), r2(shore - 6)], "size": [6, 12]})

    streets = []
    for v in lines:
        streets.append({"center": [r2(v), 0], "size": [STREET, r2(span + 2 * STREET)]})
        streets.append({"center": [0, r2(v)], "size": [r2(span + 2 * STREET), STREET]})

    spawners = generate_spawn_positions(rng, lines, 12)
    interest = [[r2(x), r2(y)] for x in lines for y in lines]
    mids = [(a + b) / 2 for a, b in zip(lines, lines[1:])]
    interest += [[r2(x), r2(m)] for x in lines for m in mids] + [[r2(m), r2(y)] for y in lines for m in mids]
    if name == "Pirate":
        floor = -HALF + PITCH * 1.5 - STREET - 12
        interest = [p for p in interest if p[1] > floor + 2]
        spawners = [s for s in spawners if s["position"][1] > floor + 2]
        extra = [s for s in generate_spawn_positions(random.Random(5), [l for l in lines if l > floor + 2], 20)
                 if s not in spawners]
        spawners += extra[: max(0, 12 - len(spawners))]
    bot_spawns = []
    for x in lines[1:-1:2]:
        for y in lines[1:-1:2]:
            if name == "Pirate" and y < -HALF + PITCH * 1.5:
                continue
            bot_spawns.append({"center": [r2(x), r2(y)], "diameter": 14})
    power_ups = [[r2(m), r2(lines[i])] for i, m in enumerate(mids) if i % 2 == 0]
    coin_trails = [trail(rng, lines[i], True, lines[0], lines[-1]) for i in range(1, len(lines) - 1, 2)]
    if name == "Pirate":
        power_ups = [p for p in power_ups if p[1] > -HALF + PITCH * 1.5 - STREET]
        coin_trails = [t for t in coin_trails if t["points"][0][1] > -HALF + PITCH * 1.5 - STREET]
    ads = []
    for b in buildings[:: max(1, len(buildings) // 6)][:6]:
        cx, cy = b["center"]
        ads.append({"position": [r2(cx), r2(b["height"] * 0.6), r2(cy - b["size"][1] / 2 - 0.05)],
                    "normal": [0, 0, -1], "size": [r2(min(8, b["size"][0] * 0.7)), 4]})

    return {
        "name": name,
        "theme": style,
        "seed": theme["seed"],
        "size": [2 * HALF, 2 * HALF],
        "clearColor": theme["clear"],
        "groundColor": theme["ground"],
        "streetColor": theme["street"],
        "spawners": spawners,
        "interestPoints": interest,
        "botSpawns": bot_spawns,
        "buildings": buildings,
        "water": water,
        "streets": streets,
        "decorations": decorations,
        "coinTrails": coin_trails,
        "powerUpSpawns": power_ups,
        "adPlacements": ads,
    }


def walkable(data, x, y):
    """Whether a plane point is on open ground: inside the map, outside every building footprint and all water."""
    hx, hy = data["size"][0] / 2, data["size"][1] / 2
    if not (-hx <= x <= hx and -hy <= y <= hy):
        return False
    for b in data["buildings"]:
        cx, cy = b["center"]
        a = math.radians(b.get("rotation", 0))
        dx, dy = x - cx, y - cy
        lx = dx * math.cos(a) - dy * math.sin(a)   # into the footprint's own axes
        ly = dx * math.sin(a) + dy * math.cos(a)
        if abs(lx) <= b["size"][0] / 2 and abs(ly) <= b["size"][1] / 2:
            return False
    for w in data["water"]:
        pts, inside = w["points"], False
        for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        if inside:
            return False
    return True


def generate_authoring_points(data, start, amount, min_step, max_step, rng):
    """`amount` tries: a uniform direction in the unit disc times a step uniform in [min_step, max_step] from
    start; a try that lands in a building, in water or off the map places nothing."""
    points = []
    for _ in range(amount):
        while True:  # uniform in the unit disc
            ux, uy = rng.uniform(-1, 1), rng.uniform(-1, 1)
            if ux * ux + uy * uy <= 1:
                break
        step = rng.uniform(min_step, max_step)
        x, y = start[0] + ux * step, start[1] + uy * step
        if walkable(data, x, y):
            points.append([r2(x), r2(y)])
    return points


def spawn_points_main(argv):
    import argparse
    parser = argparse.ArgumentParser(prog="mapgen.py --spawn-points",
                                     description="Scatter points on the walkable ground of a committed map.")
    parser.add_argument("--spawn-points", metavar="NAME", required=True, help="map name (assets/maps/NAME.json)")
    parser.add_argument("--amount", type=int, default=10, help="number of tries")
    parser.add_argument("--min-step", type=float, default=5.0)
    parser.add_argument("--max-step", type=float, default=30.0)
    parser.add_argument("--start", type=float, nargs=2, metavar=("X", "Y"), default=[0.0, 0.0])
    parser.add_argument("--seed", type=int, default=0)
    args = parser.parse_args(argv)
    if args.amount < 0 or args.min_step < 0 or args.max_step < args.min_step:
        parser.error("need --amount >= 0 and 0 <= --min-step <= --max-step")
    path = os.path.join(OUT_DIR, args.spawn_points + ".json")
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"{path}: cannot read the map: {e}")
    points = generate_authoring_points(data, args.start, args.amount, args.min_step, args.max_step,
                                       random.Random(args.seed))
    json.dump(points, sys.stdout)
    sys.stdout.write("\n")
    print(f"{len(points)} of {args.amount} points on walkable ground", file=sys.stderr)


def main(argv):
    if any(a == "--spawn-points" or a.startswith("--spawn-points=") for a in argv[1:]):
        return spawn_points_main(argv[1:])
    names = argv[1:] or list(THEMES)
    os.makedirs(OUT_DIR, exist_ok=True)
    for name in names:
        data = make_map(name)
        path = os.path.join(OUT_DIR, name + ".json")
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print(f"{path}: {len(data['buildings'])} buildings, {len(data['spawners'])} spawners")


if __name__ == "__main__":
    main(sys.argv)
