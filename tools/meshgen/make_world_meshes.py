#!/usr/bin/env python3
"""Writes the meshes that dress Throng's maps to assets/meshes/world.json.

The output is committed; the game reads it and a build never runs this. Run it again after changing a mesh:

    tools/meshgen/make_world_meshes.py

Standard library only, so nothing needs pinning. Every mesh is flat-shaded (each face has its own vertices and
the face's normal) and stands on y = 0 facing +z, sizes in metres, except the building blocks, which are unit
blocks (x, z in -0.5..0.5, y in 0..1) scaled per building. Ambient occlusion is baked into the vertex colours:
faces darken towards the ground they stand on, so walls and props sit on the street instead of floating.
Colours that a renderer's tint should recolour (building walls, car bodies) are kept white or grey.

File layout: {"meshes": {name: {"positions": [x, y, z, ...], "normals": [...], "colors": [r, g, b, ...],
"indices": [...]}}}, colours in 0..1; a mesh named "<name>.low" is the stand-in drawn for <name> from afar; triangles wound clockwise seen from their front (the engine's
convention: the cross product of (b - a) and (c - a) points out of the face).
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "meshes", "world.json")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(v):
    length = math.sqrt(dot(v, v)) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def ground_occlusion(y, reach, darkest):
    """Light reaching a point y metres over the ground: `darkest` at the foot, whole from `reach` up."""
    if reach <= 0:
        return 1.0
    t = max(0.0, min(1.0, y / reach))
    return darkest + (1.0 - darkest) * (t * (2 - t))


class Mesh:
    def __init__(self, reach=0.5, darkest=0.6):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []
        self.reach, self.darkest = reach, darkest

    def triangle(self, a, b, c, color, outward=None):
        n = cross(sub(b, a), sub(c, a))
        if outward is not None and dot(n, outward) < 0:
            b, c = c, b
            n = (-n[0], -n[1], -n[2])
        n = normalize(n)
        base = len(self.positions) // 3
        for p in (a, b, c):
            ao = ground_occlusion(p[1], self.reach, self.darkest)
            # Faces looking down get no sky at all; faces looking up keep most of it even at the foot.
            if n[1] > 0.7:
                ao = 1.0 - (1.0 - ao) * 0.35
            self.positions.extend(p)
            self.normals.extend(n)
            self.colors.extend(min(1.0, ch * ao) for ch in color)
        self.indices.extend((base, base + 1, base + 2))

    def quad(self, a, b, c, d, color, outward):
        self.triangle(a, b, c, color, outward)
        self.triangle(a, c, d, color, outward)

    def quad_fade(self, a, b, c, d, low, high, outward):
        """A quad coloured `low` along a-b and `high` along c-d (no baked occlusion: for scaled blocks)."""
        base = len(self.positions) // 3
        n = normalize(cross(sub(b, a), sub(c, a)))
        flip = dot(n, outward) < 0
        if flip:
            n = (-n[0], -n[1], -n[2])
        for p, colour in ((a, low), (b, low), (c, high), (d, high)):
            self.positions.extend(p)
            self.normals.extend(n)
            self.colors.extend(colour)
        order = (0, 2, 1, 0, 3, 2) if flip else (0, 1, 2, 0, 2, 3)
        self.indices.extend(base + i for i in order)

    def box(self, lo, hi, color, top=None, skip=(), rows=()):
        """An axis-aligned box; `rows` are extra heights at which the side faces are split, so that the baked
        occlusion darkens only their foot; `skip` names faces left out ("-y" by default is kept)."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        heights = [y0] + [y for y in sorted(rows) if y0 < y < y1] + [y1]
        sides = {
            "+x": ((x1, z0), (x1, z1), (1, 0, 0)),
            "-x": ((x0, z1), (x0, z0), (-1, 0, 0)),
            "+z": ((x1, z1), (x0, z1), (0, 0, 1)),
            "-z": ((x0, z0), (x1, z0), (0, 0, -1)),
        }
        for name, ((ax, az), (bx, bz), out) in sides.items():
            if name in skip:
                continue
            for ya, yb in zip(heights, heights[1:]):
                self.quad((ax, ya, az), (bx, ya, bz), (bx, yb, bz), (ax, yb, az), color, out)
        if "+y" not in skip:
            self.quad((x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1), top or color, (0, 1, 0))
        if "-y" not in skip:
            self.quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), color, (0, -1, 0))

    def prism(self, cx, cz, radius, y0, y1, sides, color, top=None, top_radius=None, cap=True, rows=()):
        top_radius = radius if top_radius is None else top_radius
        heights = [y0] + [y for y in sorted(rows) if y0 < y < y1] + [y1]

        def at(i, y):
            r = radius + (top_radius - radius) * ((y - y0) / (y1 - y0))
            a = 2 * math.pi * i / sides
            return (cx + math.cos(a) * r, y, cz + math.sin(a) * r)

        for i in range(sides):
            mid = 2 * math.pi * (i + 0.5) / sides
            out = (math.cos(mid), 0, math.sin(mid))
            for ya, yb in zip(heights, heights[1:]):
                self.quad(at(i, ya), at(i + 1, ya), at(i + 1, yb), at(i, yb), color, out)
        if cap and top_radius > 0:
            centre = (cx, y1, cz)
            for i in range(sides):
                self.triangle(at(i, y1), at(i + 1, y1), centre, top or color, (0, 1, 0))

    def cone(self, cx, cz, radius, y0, y1, sides, color):
        tip = (cx, y1, cz)
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            mid = (a0 + a1) / 2
            p0 = (cx + math.cos(a0) * radius, y0, cz + math.sin(a0) * radius)
            p1 = (cx + math.cos(a1) * radius, y0, cz + math.sin(a1) * radius)
            self.triangle(p0, p1, tip, color, (math.cos(mid), 0.6, math.sin(mid)))

    def flat(self, x0, z0, x1, z1, y, color):
        self.quad((x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), color, (0, 1, 0))

    def data(self):
        r = lambda v: round(v, 4)
        return {
            "positions": [r(v) for v in self.positions],
            "normals": [r(v) for v in self.normals],
            "colors": [round(v, 3) for v in self.colors],
            "indices": self.indices,
        }


WHITE = (1.0, 1.0, 1.0)


def building(floors, columns=5):
    """A unit block: walls white (the building's colour comes from the tint), rows of windows on every side,
    a parapet round the roof. The occlusion band at the foot is a fixed share of the height."""
    m = Mesh(reach=0.0)
    walls_with_foot(m, 0.5)
    # Windows: glass a dark blue-grey fading to the sky's light at the top, the sky reflected in it.
    glass, sky = (0.36, 0.42, 0.54), (0.62, 0.70, 0.82)
    out_off = 0.503
    band = 0.80 / floors
    for f in range(floors):
        y0 = 0.14 + band * f + band * 0.18
        y1 = y0 + band * 0.58
        for c in range(columns):
            w = 1.0 / columns
            u0 = -0.5 + w * c + w * 0.2
            u1 = u0 + w * 0.6
            for axis, sign in (("x", 1), ("x", -1), ("z", 1), ("z", -1)):
                def pt(u, y, s=sign, ax=axis, o=out_off):
                    return (s * o, y, u) if ax == "x" else (u, y, s * o)
                out = (sign, 0, 0) if axis == "x" else (0, 0, sign)
                m.quad_fade(pt(u0, y0), pt(u1, y0), pt(u1, y1), pt(u0, y1), glass, sky, out)
    # Roof under the map's own roof colour quad, and a parapet standing over it.
    m.flat(-0.5, -0.5, 0.5, 0.5, 1.0, (0.7, 0.7, 0.72))
    rim, height, inner = 0.035, 1.03, (0.78, 0.78, 0.8)
    for lo, hi in (((-0.5, 1.0, -0.5), (0.5, height, -0.5 + rim)), ((-0.5, 1.0, 0.5 - rim), (0.5, height, 0.5)),
                   ((-0.5, 1.0, -0.5 + rim), (-0.5 + rim, height, 0.5 - rim)),
                   ((0.5 - rim, 1.0, -0.5 + rim), (0.5, height, 0.5 - rim))):
        m.box(lo, hi, inner, top=WHITE, skip=("-y",))
    return m


def walls_with_foot(m, shade_foot=0.5, foot=0.07):
    """The four walls of a unit block, white, darkened towards the foot (colours set by hand: it is scaled)."""
    sides = [((0.5, -0.5), (0.5, 0.5), (1, 0, 0)), ((-0.5, 0.5), (-0.5, -0.5), (-1, 0, 0)),
             ((0.5, 0.5), (-0.5, 0.5), (0, 0, 1)), ((-0.5, -0.5), (0.5, -0.5), (0, 0, -1))]
    shade = {0.0: shade_foot, foot: 0.93, 1.0: 1.0}
    for (ax, az), (bx, bz), out in sides:
        for ya, yb in ((0.0, foot), (foot, 1.0)):
            a, b = (ax, ya, az), (bx, ya, bz)
            c, d = (bx, yb, bz), (ax, yb, az)
            base = len(m.positions) // 3
            for p in (a, b, c, a, c, d):
                m.positions.extend(p)
                m.normals.extend(out)
                m.colors.extend([shade[p[1]]] * 3)
            if dot(cross(sub(b, a), sub(c, a)), out) < 0:
                m.indices.extend([base, base + 2, base + 1, base + 3, base + 5, base + 4])
            else:
                m.indices.extend(range(base, base + 6))


def on_face(axis, sign, u, y, off=0.503):
    return (sign * off, y, u) if axis == "x" else (u, y, sign * off)


FACES = (("x", 1), ("x", -1), ("z", 1), ("z", -1))


def ruin_block(floors=3, columns=4):
    """A gutted unit block: dark empty window holes (some bricked up), a broken parapet."""
    m = Mesh(reach=0.0)
    walls_with_foot(m, 0.45)
    rng = random.Random(17)
    hole, bricked = (0.13, 0.13, 0.15), (0.78, 0.74, 0.7)
    band = 0.8 / floors
    for f in range(floors):
        y0 = 0.14 + band * f + band * 0.2
        y1 = y0 + band * 0.55
        for c in range(columns):
            w = 1.0 / columns
            u0 = -0.5 + w * c + w * 0.22
            u1 = u0 + w * 0.56
            for axis, sign in FACES:
                out = (sign, 0, 0) if axis == "x" else (0, 0, sign)
                colour = bricked if rng.random() < 0.2 else hole
                top = y1 - (rng.random() * band * 0.25 if colour == hole else 0)
                m.quad(on_face(axis, sign, u0, y0), on_face(axis, sign, u1, y0), on_face(axis, sign, u1, top),
                       on_face(axis, sign, u0, top), colour, out)
    m.flat(-0.5, -0.5, 0.5, 0.5, 1.0, (0.62, 0.6, 0.58))
    rim = 0.04
    for axis in ("x", "z"):
        for sign in (-1, 1):
            u = -0.5
            while u < 0.5 - 1e-6:
                w = min(rng.uniform(0.08, 0.2), 0.5 - u)
                h = 1.0 + (0.0 if rng.random() < 0.3 else rng.uniform(0.01, 0.06))
                if h > 1.0:
                    if axis == "x":
                        lo, hi = (sign * 0.5 - (rim if sign > 0 else 0), 1.0, u), (sign * 0.5 + (rim if sign < 0 else 0), h, u + w)
                    else:
                        lo, hi = (u, 1.0, sign * 0.5 - (rim if sign > 0 else 0)), (u + w, h, sign * 0.5 + (rim if sign < 0 else 0))
                    m.box(lo, hi, (0.85, 0.83, 0.8), top=WHITE, skip=("-y",))
                u += w
    return m


def barn():
    """A unit barn: plank walls (white for the tint) with dark seams, white corner trim, a big door with a cross
    brace on both ends. Its gable is "barn_roof"."""
    m = Mesh(reach=0.0)
    walls_with_foot(m, 0.5)
    seam, trim, door = (0.72, 0.72, 0.72), (1.0, 1.0, 1.0), (0.55, 0.55, 0.55)
    for axis, sign in FACES:
        out = (sign, 0, 0) if axis == "x" else (0, 0, sign)
        for i in range(1, 10):
            u = -0.5 + i / 10
            m.quad(on_face(axis, sign, u - 0.004, 0.0), on_face(axis, sign, u + 0.004, 0.0),
                   on_face(axis, sign, u + 0.004, 1.0), on_face(axis, sign, u - 0.004, 1.0), seam, out)
        for u in (-0.5, 0.47):
            m.quad(on_face(axis, sign, u, 0.0, 0.505), on_face(axis, sign, u + 0.03, 0.0, 0.505),
                   on_face(axis, sign, u + 0.03, 1.0, 0.505), on_face(axis, sign, u, 1.0, 0.505), trim, out)
        if axis == "z":
            p = lambda u, y: on_face(axis, sign, u, y, 0.507)
            m.quad(p(-0.22, 0.0), p(0.22, 0.0), p(0.22, 0.62), p(-0.22, 0.62), door, out)
            q = lambda u, y: on_face(axis, sign, u, y, 0.509)
            for (a, b) in (((-0.22, 0.0), (0.22, 0.62)), ((0.22, 0.0), (-0.22, 0.62))):
                d = 0.025
                m.quad(q(a[0] - d, a[1]), q(a[0] + d, a[1]), q(b[0] + d, b[1]), q(b[0] - d, b[1]), trim, out)
            m.quad(q(-0.24, 0.6), q(0.24, 0.6), q(0.24, 0.65), q(-0.24, 0.65), trim, out)
    return m


def barn_roof():
    """A unit gable over a unit barn: the ridge along z at y = 1, eaves at y = 0 overhanging a little."""
    m = Mesh(reach=0.0)
    slate, ridge = (0.82, 0.82, 0.82), (1.0, 1.0, 1.0)
    o = 0.54
    for sign in (-1, 1):
        m.quad((sign * o, -0.05, -o), (sign * o, -0.05, o), (0, 1.0, o), (0, 1.0, -o), slate, (sign, 1.2, 0))
        # Gable ends, lighter than the slopes.
        m.triangle((0.5, 0.0, sign * 0.5), (0, 0.93, sign * 0.5), (-0.5, 0.0, sign * 0.5), ridge, (0, 0, sign))
    m.box((-0.03, 0.97, -o), (0.03, 1.03, o), ridge, skip=("-y",))
    return m


def silo(sides=12):
    """A unit silo: a cylinder of radius 0.5 over y 0..1 with dark hoops (white for the tint); "silo_cap" is its dome."""
    m = Mesh(reach=0.0)
    body, hoop = (1.0, 1.0, 1.0), (0.7, 0.7, 0.72)
    rows = [0.0, 0.06] + [0.2 * i for i in range(1, 5)] + [1.0]
    for ya, yb in zip(rows, rows[1:]):
        m.prism(0, 0, 0.5, ya, yb, sides, body, cap=False)
    # Darken the foot: the first row's bottom vertices.
    for i in range(0, len(m.colors), 3):
        if m.positions[i + 1] == 0.0:
            m.colors[i:i + 3] = [0.5, 0.5, 0.5]
    for y in (0.2, 0.4, 0.6, 0.8):
        m.prism(0, 0, 0.505, y - 0.012, y + 0.012, sides, hoop, cap=False)
    m.prism(0.42, 0, 0.06, 0.0, 1.05, 4, hoop, cap=False)
    return m


def silo_cap(sides=12):
    m = Mesh(reach=0.0)
    m.prism(0, 0, 0.52, 0.0, 0.25, sides, (1.0, 1.0, 1.0), top_radius=0.4, cap=False)
    m.prism(0, 0, 0.4, 0.25, 0.6, sides, (0.95, 0.95, 0.95), top_radius=0.18, cap=False)
    m.cone(0, 0, 0.18, 0.6, 1.0, sides, (1.0, 1.0, 1.0))
    return m


def ship():
    """A unit sailing ship in its own colours (not tinted): hull along z with the bow at +z, deck, a cabin at the
    stern, two masts with furled sails and a flag. Height 1 is the mast tops."""
    m = Mesh(reach=0.0)
    hull, stripe, deck, cabin, mast, sail = ((0.36, 0.24, 0.17), (0.85, 0.75, 0.45), (0.72, 0.56, 0.36),
                                            (0.55, 0.38, 0.26), (0.3, 0.2, 0.14), (0.95, 0.92, 0.84))
    # Hull: a box with a pointed bow, its sides leaning in towards the keel.
    top = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.25), (0.0, 0.5), (-0.5, 0.25)]
    keel = [(x * 0.6, z * 0.92) for x, z in top]
    yt, yk = 0.24, -0.05
    n = len(top)
    for i in range(n):
        a, b = top[i], top[(i + 1) % n]
        ka, kb = keel[i], keel[(i + 1) % n]
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        out = (mid[0], -0.2, mid[1])
        m.quad((ka[0], yk, ka[1]), (kb[0], yk, kb[1]), (b[0], yt * 0.8, b[1]), (a[0], yt * 0.8, a[1]), hull, out)
        m.quad((a[0], yt * 0.8, a[1]), (b[0], yt * 0.8, b[1]), (b[0], yt, b[1]), (a[0], yt, a[1]), stripe, out)
    for i in range(1, n - 1):
        m.triangle((top[0][0], yt, top[0][1]), (top[i][0], yt, top[i][1]), (top[i + 1][0], yt, top[i + 1][1]), deck, (0, 1, 0))
    m.box((-0.38, yt, -0.48), (0.38, 0.36, -0.22), cabin, top=deck, skip=("-y",))
    for z, h in ((-0.05, 1.0), (0.25, 0.85)):
        m.box((-0.025, yt, z - 0.01), (0.025, h, z + 0.01), mast, skip=("-y",))
        m.box((-0.45, h * 0.55, z - 0.02), (0.45, h * 0.6, z + 0.02), mast, skip=("-y",))
        m.box((-0.4, h * 0.6, z - 0.015), (0.4, h * 0.8, z + 0.015), sail, skip=("-y",))
    m.quad((0.0, 0.93, -0.05), (0.2, 0.93, -0.05), (0.2, 1.0, -0.05), (0.0, 1.0, -0.05), (0.15, 0.15, 0.15), (0, 0, -1))
    m.quad((0.0, 0.93, -0.05), (0.2, 0.93, -0.05), (0.2, 1.0, -0.05), (0.0, 1.0, -0.05), (0.15, 0.15, 0.15), (0, 0, 1))
    return m


def roof_tank():
    m = Mesh(reach=0.4, darkest=0.55)
    legs = (0.3, 0.3, 0.34)
    for x in (-0.6, 0.6):
        for z in (-0.6, 0.6):
            m.box((x - 0.08, 0, z - 0.08), (x + 0.08, 1.0, z + 0.08), legs, skip=("-y",))
    m.box((-0.75, 0.95, -0.75), (0.75, 1.05, 0.75), legs)
    wood, bands = (0.58, 0.43, 0.30), (0.32, 0.26, 0.22)
    m.prism(0, 0, 0.95, 1.05, 1.25, 10, bands, cap=False)
    m.prism(0, 0, 0.92, 1.25, 2.35, 10, wood, cap=False)
    m.prism(0, 0, 0.95, 2.35, 2.5, 10, bands, cap=False)
    m.cone(0, 0, 1.0, 2.5, 3.1, 10, (0.40, 0.36, 0.34))
    return m


def roof_vent():
    m = Mesh(reach=0.3, darkest=0.55)
    metal, dark = (0.74, 0.76, 0.78), (0.3, 0.32, 0.35)
    m.box((-0.7, 0, -0.5), (0.7, 0.55, 0.5), metal, skip=("-y",))
    for i in range(4):
        x = -0.55 + i * 0.35
        m.flat(x, -0.4, x + 0.2, 0.4, 0.556, dark)
    m.prism(0.9, 0, 0.14, 0, 1.1, 6, metal, top=dark)
    return m


def roof_ac():
    m = Mesh(reach=0.3, darkest=0.55)
    m.box((-0.5, 0, -0.45), (0.5, 0.8, 0.45), (0.85, 0.86, 0.86), skip=("-y",))
    m.prism(0, 0, 0.32, 0.8, 0.81, 8, (0.22, 0.23, 0.25))
    return m


def roof_garden():
    m = Mesh(reach=0.35, darkest=0.6)
    wood, soil = (0.52, 0.36, 0.24), (0.30, 0.46, 0.22)
    m.box((-2.5, 0, -1.7), (2.5, 0.35, 1.7), wood, top=soil, skip=("-y",))
    m.flat(-2.3, -1.5, 2.3, 1.5, 0.36, (0.36, 0.56, 0.26))
    for (x, z, r, h, g) in ((-1.5, -0.6, 0.7, 1.1, (0.26, 0.52, 0.24)), (0.2, 0.5, 0.85, 1.4, (0.32, 0.6, 0.28)),
                            (1.6, -0.5, 0.6, 0.9, (0.22, 0.46, 0.2))):
        m.prism(x, z, r, 0.35, 0.35 + h * 0.55, 6, g, top_radius=r * 0.85, cap=False)
        m.cone(x, z, r * 0.85, 0.35 + h * 0.55, 0.35 + h, 6, (g[0] * 1.15, g[1] * 1.12, g[2] * 1.1))
    return m


def lamp():
    """A street lamp 4.8 m tall whose arm reaches 1.1 m along +z, over the street it faces."""
    m = Mesh(reach=0.5, darkest=0.55)
    iron = (0.22, 0.24, 0.27)
    m.prism(0, 0, 0.2, 0, 0.35, 6, iron)
    m.prism(0, 0, 0.09, 0.35, 4.7, 6, iron)
    m.box((-0.05, 4.6, 0), (0.05, 4.7, 1.1), iron)
    m.box((-0.22, 4.45, 0.8), (0.22, 4.62, 1.35), iron, skip=("-y",))
    m.flat(-0.2, 0.82, 0.2, 1.33, 4.449, (1.0, 0.93, 0.62))
    m.quad((-0.2, 4.449, 0.82), (0.2, 4.449, 0.82), (0.2, 4.449, 1.33), (-0.2, 4.449, 1.33), (1.0, 0.93, 0.62),
           (0, -1, 0))
    return m


def car():
    """A small car 4.2 m long along z; the body is white for the tint, glass and tyres stay dark."""
    m = Mesh(reach=0.45, darkest=0.5)
    body, glass, tyre, lights, rear = WHITE, (0.26, 0.30, 0.36), (0.12, 0.12, 0.13), (1.0, 0.97, 0.85), (0.8, 0.2, 0.2)
    m.box((-0.88, 0.28, -2.1), (0.88, 0.95, 2.1), body, rows=(0.5,))
    m.box((-0.78, 0.95, -1.05), (0.78, 1.5, 1.0), glass)
    m.box((-0.7, 1.5, -0.95), (0.7, 1.56, 0.9), body)
    for x in (-0.9, 0.65):
        for z in (-1.45, 1.05):
            m.box((x, 0, z), (x + 0.25, 0.62, z + 0.6), tyre, skip=("-y",))
    m.quad((-0.8, 0.62, 2.102), (-0.45, 0.62, 2.102), (-0.45, 0.8, 2.102), (-0.8, 0.8, 2.102), lights, (0, 0, 1))
    m.quad((0.45, 0.62, 2.102), (0.8, 0.62, 2.102), (0.8, 0.8, 2.102), (0.45, 0.8, 2.102), lights, (0, 0, 1))
    m.quad((-0.8, 0.65, -2.102), (-0.5, 0.65, -2.102), (-0.5, 0.8, -2.102), (-0.8, 0.8, -2.102), rear, (0, 0, -1))
    m.quad((0.5, 0.65, -2.102), (0.8, 0.65, -2.102), (0.8, 0.8, -2.102), (0.5, 0.8, -2.102), rear, (0, 0, -1))
    return m


def crates():
    """Three wooden crates, two on the ground and one on them, about 2.3 m by 1.1 m."""
    m = Mesh(reach=0.45, darkest=0.55)
    wood, plank, lid = (0.66, 0.48, 0.28), (0.46, 0.32, 0.18), (0.74, 0.56, 0.34)

    def crate(x0, y0, z0, s, tone):
        c = tuple(ch * tone for ch in wood)
        m.box((x0, y0, z0), (x0 + s, y0 + s, z0 + s), c, top=tuple(ch * tone for ch in lid), skip=("-y",))
        # Dark slats across the two long faces and the ends.
        for f in (0.3, 0.7):
            y = y0 + s * f
            m.quad((x0, y - 0.03, z0 - 0.004), (x0 + s, y - 0.03, z0 - 0.004), (x0 + s, y + 0.03, z0 - 0.004),
                   (x0, y + 0.03, z0 - 0.004), plank, (0, 0, -1))
            m.quad((x0, y - 0.03, z0 + s + 0.004), (x0 + s, y - 0.03, z0 + s + 0.004),
                   (x0 + s, y + 0.03, z0 + s + 0.004), (x0, y + 0.03, z0 + s + 0.004), plank, (0, 0, 1))

    crate(-1.15, 0, -0.55, 1.1, 1.0)
    crate(0.05, 0, -0.5, 1.0, 0.9)
    crate(-0.6, 1.1, -0.45, 0.9, 1.08)
    return m


def fence():
    """A city railing 5 m long along x on a low stone base, 1.4 m tall, with stone piers at its ends and middle."""
    m = Mesh(reach=0.5, darkest=0.55)
    stone, cap, iron = (0.72, 0.70, 0.66), (0.8, 0.78, 0.74), (0.18, 0.2, 0.23)
    m.box((-2.5, 0, -0.22), (2.5, 0.4, 0.22), stone, top=cap, skip=("-y", "-x", "+x"))
    for x in (-2.5, 0.0, 2.5):
        m.box((x - 0.14, 0, -0.14), (x + 0.14, 1.5, 0.14), stone, top=cap, skip=("-y",))
    for y in (0.55, 1.25):
        m.box((-2.5, y, -0.03), (2.5, y + 0.06, 0.03), iron, skip=("-y", "-x", "+x"))
    # Bars as thin slats seen from both sides of the railing; from the camera's height a bar is a pixel wide.
    for i in range(10):
        x = -2.25 + i * 0.5
        for side in (-1, 1):
            z = side * 0.02
            m.quad((x - 0.025, 0.4, z), (x + 0.025, 0.4, z), (x + 0.025, 1.42, z), (x - 0.025, 1.42, z), iron,
                   (0, 0, side))
    return m


def low(*parts):
    """A stand-in for a prop seen from afar (a few pixels tall): a box or two in its main colours."""
    m = Mesh(reach=0.0)
    for lo, hi, colour in parts:
        m.box(lo, hi, colour, skip=("-y",))
    return m


def hedge():
    """A trimmed hedge 5 m long, 1.4 m tall, lumpy on top."""
    m = Mesh(reach=0.6, darkest=0.5)
    leaf = (0.27, 0.52, 0.22)
    m.box((-2.5, 0, -0.5), (2.5, 1.15, 0.5), leaf, top=(0.33, 0.6, 0.26), rows=(0.5,), skip=("-y",))
    rng = random.Random(5)
    x = -2.5
    while x < 2.4:
        w = rng.uniform(0.7, 1.1)
        h = rng.uniform(1.3, 1.5)
        g = rng.uniform(0.92, 1.1)
        m.box((x, 1.1, -0.45), (min(2.5, x + w), h, 0.45), tuple(c * g for c in leaf),
              top=tuple(min(1.0, c * g * 1.18) for c in leaf), skip=("-y",))
        x += w
    return m


def quay():
    """A stone quay edge 5 m long along x: the water lies on the -z side, the land on +z. Its top stands 0.35 m
    over the ground, 2 m deep, in slabs of two greys behind a pale coping; its face drops into the water below
    it; a bollard stands on every length."""
    m = Mesh(reach=0.0)
    stone, coping, wet, back = (0.56, 0.57, 0.58), (0.88, 0.87, 0.83), (0.30, 0.34, 0.35), (0.46, 0.46, 0.46)
    # The water face: wet and dark low down, then dry stone.
    m.quad((-2.5, -0.8, 0), (2.5, -0.8, 0), (2.5, 0.05, 0), (-2.5, 0.05, 0), wet, (0, 0, -1))
    m.quad((-2.5, 0.05, 0), (2.5, 0.05, 0), (2.5, 0.35, 0), (-2.5, 0.35, 0), coping, (0, 0, -1))
    for i in range(4):
        x0 = -2.5 + i * 1.25
        tone = 1.0 if i % 2 == 0 else 0.9
        m.flat(x0, 0, x0 + 1.25, 0.45, 0.35, coping)
        m.flat(x0, 0.45, x0 + 1.25, 2.0, 0.35, tuple(c * tone for c in stone))
    m.quad((-2.5, 0.35, 2.0), (2.5, 0.35, 2.0), (2.5, 0.0, 2.0), (-2.5, 0.0, 2.0), back, (0, 0, 1))
    bollard = Mesh(reach=0.25, darkest=0.6)
    bollard.prism(0, 0.8, 0.22, 0.35, 0.95, 8, (0.16, 0.17, 0.19), top=(0.3, 0.31, 0.33), rows=(0.45,))
    bollard.prism(0, 0.8, 0.3, 0.95, 1.05, 8, (0.16, 0.17, 0.19), top=(0.3, 0.31, 0.33))
    append(m, bollard)
    return m


def ruin_wall():
    """A low broken wall 5 m long: blocks of uneven height, a breach, rubble at its foot."""
    m = Mesh(reach=0.5, darkest=0.5)
    rng = random.Random(11)
    brick = (0.60, 0.48, 0.40)
    x = -2.5
    while x < 2.5:
        w = min(rng.uniform(0.45, 0.9), 2.5 - x)
        h = 0.25 if -0.6 < x < 0.2 else rng.uniform(0.5, 1.5)
        tone = rng.uniform(0.85, 1.08)
        c = tuple(min(1.0, ch * tone) for ch in brick)
        m.box((x, 0, -0.3), (x + w, h, 0.3), c, top=tuple(min(1.0, ch * 1.1) for ch in c), rows=(0.4,),
              skip=("-y",))
        x += w
    for _ in range(5):
        cx, cz = rng.uniform(-2.2, 2.2), rng.choice((-0.55, 0.55)) + rng.uniform(-0.15, 0.15)
        s = rng.uniform(0.15, 0.3)
        m.box((cx - s, 0, cz - s), (cx + s, s * 1.2, cz + s), (0.5, 0.44, 0.38), skip=("-y",))
    return m


def crossing():
    """A zebra crossing on a unit square: seven stripes along z, side by side across x; scaled per street."""
    m = Mesh(reach=0.0)
    for i in range(7):
        x0 = -0.5 + (i + 0.25) / 7
        m.flat(x0, -0.5, x0 + 0.5 / 7, 0.5, 0.0, (0.93, 0.93, 0.9))
    return m


def dead_tree():
    m = Mesh(reach=0.5, darkest=0.6)
    bark = (0.36, 0.31, 0.27)
    m.prism(0, 0, 0.2, 0, 3.2, 5, bark, top_radius=0.08)
    for (dx, dz, y, length) in ((1, 0.2, 1.8, 1.3), (-0.8, 0.6, 2.3, 1.0), (0.1, -1, 2.6, 0.9)):
        d = normalize((dx, 0, dz))
        tip = (d[0] * length, y + length * 0.8, d[2] * length)
        side = (-d[2] * 0.07, 0, d[0] * 0.07)
        a, b = (side[0], y, side[2]), (-side[0], y, -side[2])
        m.triangle(a, b, tip, bark, (d[2], 0.3, -d[0]))
        m.triangle(a, b, tip, bark, (-d[2], 0.3, d[0]))
    return m


def rubble():
    m = Mesh(reach=0.4, darkest=0.55)
    rng = random.Random(3)
    for _ in range(7):
        cx, cz = rng.uniform(-0.9, 0.9), rng.uniform(-0.7, 0.7)
        s, h = rng.uniform(0.2, 0.45), rng.uniform(0.15, 0.6)
        tone = rng.uniform(0.85, 1.1)
        m.box((cx - s, 0, cz - s * 0.8), (cx + s, h, cz + s * 0.8), (0.55 * tone, 0.5 * tone, 0.45 * tone),
              skip=("-y",))
    return m


def hay_bale():
    m = Mesh(reach=0.5, darkest=0.6)
    m.prism(0, 0, 0.75, 0, 1.2, 10, (0.86, 0.72, 0.38), top=(0.93, 0.82, 0.5), rows=(0.4,))
    return m


def append(into, other):
    base = len(into.positions) // 3
    into.positions += other.positions
    into.normals += other.normals
    into.colors += other.colors
    into.indices += [i + base for i in other.indices]


def main():
    meshes = {
        "building_3": building(3),
        "building_5": building(5),
        "building_8": building(8),
        "ruin_block": ruin_block(),
        "barn": barn(),
        "barn_roof": barn_roof(),
        "silo": silo(),
        "silo_cap": silo_cap(),
        "ship": ship(),
        "roof_tank": roof_tank(),
        "roof_vent": roof_vent(),
        "roof_ac": roof_ac(),
        "roof_garden": roof_garden(),
        "lamp": lamp(),
        "car": car(),
        "crates": crates(),
        "fence": fence(),
        "hedge": hedge(),
        "quay": quay(),
        "ruin_wall": ruin_wall(),
        "crossing": crossing(),
        "dead_tree": dead_tree(),
        "rubble": rubble(),
        "hay_bale": hay_bale(),
        # Stand-ins the engine draws while the prop shows fewer pixels tall than its low-detail threshold.
        "fence.low": low(((-2.5, 0, -0.22), (2.5, 0.4, 0.22), (0.72, 0.70, 0.66)),
                         ((-2.5, 0.4, -0.03), (2.5, 1.4, 0.03), (0.3, 0.32, 0.34))),
        "hedge.low": low(((-2.5, 0, -0.5), (2.5, 1.35, 0.5), (0.3, 0.56, 0.24))),
        "ruin_wall.low": low(((-2.5, 0, -0.3), (2.5, 0.9, 0.3), (0.58, 0.47, 0.4))),
        "car.low": low(((-0.88, 0, -2.1), (0.88, 0.95, 2.1), WHITE), ((-0.78, 0.95, -1.05), (0.78, 1.5, 1.0),
                                                                     (0.26, 0.30, 0.36))),
        "lamp.low": low(((-0.09, 0, -0.09), (0.09, 4.7, 0.09), (0.22, 0.24, 0.27)),
                        ((-0.2, 4.45, 0.8), (0.2, 4.62, 1.35), (0.9, 0.85, 0.6))),
        "crates.low": low(((-1.15, 0, -0.55), (1.05, 1.1, 0.55), (0.66, 0.48, 0.28))),
        "roof_tank.low": low(((-0.9, 0, -0.9), (0.9, 2.6, 0.9), (0.5, 0.4, 0.3))),
        "quay.low": low(((-2.5, -0.8, 0), (2.5, 0.35, 2.0), (0.6, 0.6, 0.6))),
    }
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        json.dump({"meshes": {name: m.data() for name, m in meshes.items()}}, f, separators=(",", ":"))
        f.write("\n")
    for name, m in meshes.items():
        print(f"{name}: {len(m.indices) // 3} triangles")


if __name__ == "__main__":
    main()
