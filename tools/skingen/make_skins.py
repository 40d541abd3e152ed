#!/usr/bin/env python3
"""Writes Throng's skins: the catalogue assets/skins/catalogue.json and one glTF 2.0 model per model skin.

The output is committed; the game reads it and a build never runs this. Run it again after changing a skin:

    tools/skingen/make_skins.py

Standard library only. Every model is the crowd's person made leaner (its limbs are three-sided wedges whose
inner face, toward the other leg or the torso, is left out) so that a hat, hair, a mask or a prop still fits the
renderer's budget of 50 triangles a person. Models are flat-shaded (each face has its own vertices) and baked like
the generic body: the same cycles "idle", "walk" and "run", in that order, 8 frames each and the same lengths, so
a model plays from the very clocks that its member's body plays from.

How a baked cycle sits in the file: frame 0 of the whole mesh is the primitive's own POSITION and NORMAL, frame k
(k >= 1) is morph target k - 1 (differences from frame 0). Each cycle is a glTF animation of the node's morph
weights with STEP interpolation, one key a frame, each key turning on exactly the frame it shows; "extras" of the
animation give the cycle's length in seconds at speed 1. Positions are in glTF's frame (right-handed, +z forward,
so x is the mirror of the game's): the loader mirrors x back and turns the winding with it.

The catalogue lists every skin in catalogue order with the fields of the game's `Skin` record; "Prefab" names the
model file for model skins and is empty for base-body skins, which the game draws as the generic body tinted by
"MeshColor".
"""
import base64
import json
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "assets", "skins")

CYCLES = [  # name, seconds a cycle, leg swing, arm swing, lean, bob: the generic body's own cycles
    ("idle", 2.0, 0, 4, 0, 0.01),
    ("walk", 1.0, 30, 25, 3, 0.03),
    ("run", 0.6, 50, 45, 12, 0.06),
]
FRAMES_PER_CYCLE = 8
MAX_TRIANGLES = 50

HIP, SHOULDER = 0.8, 1.38
SKIN_TONE = (1.0, 0.93, 0.85, 1.0)


def hexcolor(h, alpha=1.0):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


# Vector helpers; points are tuples in the game's frame (left-handed, y up, +z forward).
def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def swing(p, degrees):
    """Turns p about the x axis: for positive degrees a point hanging below the axis comes forward (+z) and a
    point above it goes back, so a lean forward is a negative swing."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c + p[2] * s, -p[1] * s + p[2] * c)


def raise_side(p, degrees, side):
    """Lifts a hanging point sideways away from the body (90: straight out), on the side `side` (-1 or 1)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - side * p[1] * s, side * p[0] * s + p[1] * c, p[2])


class Frame:
    """The triangles of one baked frame, each with its colour, through a current placement function."""

    def __init__(self):
        self.triangles = []
        self.place = lambda p: p

    def tri(self, a, b, c, color, outward):
        a, b, c = self.place(a), self.place(b), self.place(c)
        out = sub(self.place(outward), self.place((0, 0, 0)))
        if dot(cross(sub(b, a), sub(c, a)), out) < 0:
            b, c = c, b
        self.triangles.append((a, b, c, color))

    def quad(self, a, b, c, d, color, outward):
        self.tri(a, b, c, color, outward)
        self.tri(a, c, d, color, outward)

    def box(self, lo, hi, color, faces="xXyYzZ"):
        """Faces by letter: X +x, x -x, Y +y, y -y, Z +z, z -z."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        p = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        if "X" in faces:
            self.quad(p[1], p[2], p[6], p[5], color, (1, 0, 0))
        if "x" in faces:
            self.quad(p[0], p[4], p[7], p[3], color, (-1, 0, 0))
        if "Y" in faces:
            self.quad(p[3], p[7], p[6], p[2], color, (0, 1, 0))
        if "y" in faces:
            self.quad(p[0], p[1], p[5], p[4], color, (0, -1, 0))
        if "Z" in faces:
            self.quad(p[4], p[5], p[6], p[7], color, (0, 0, 1))
        if "z" in faces:
            self.quad(p[0], p[3], p[2], p[1], color, (0, 0, -1))

    def pyramid(self, center, radius, height, sides, color, turn=0.0):
        """An n-sided pyramid standing on `center` (no base face)."""
        cx, cy, cz = center
        apex = (cx, cy + height, cz)
        for i in range(sides):
            a0 = math.radians(turn) + 2 * math.pi * i / sides
            a1 = math.radians(turn) + 2 * math.pi * (i + 1) / sides
            am = (a0 + a1) / 2
            p0 = (cx + math.cos(a0) * radius, cy, cz + math.sin(a0) * radius)
            p1 = (cx + math.cos(a1) * radius, cy, cz + math.sin(a1) * radius)
            self.tri(p0, p1, apex, color, (math.cos(am), 0.4, math.sin(am)))

    def wedge(self, top, bottom, width, depth, color, side):
        """A limb from y = top down to y = bottom: two faces meeting at an outer edge, the inner one left out."""
        inner_front, inner_back = (0, 0, depth), (0, 0, -depth)
        outer = (side * width, 0, 0)
        for a, b, out in ((inner_front, outer, (side, 0, 1)), (outer, inner_back, (side, 0, -1))):
            self.quad((a[0], top, a[2]), (b[0], top, b[2]), (b[0], bottom, b[2]), (a[0], bottom, a[2]), color, out)


def pose_at(cycle, phase01):
    name, _, leg, arm, lean, bob = cycle
    s = math.sin(2 * math.pi * phase01)
    pose = {"leftLeg": leg * s, "rightLeg": -leg * s, "leftArm": -arm * s, "rightArm": arm * s,
            "lean": lean, "bob": bob * abs(math.cos(2 * math.pi * phase01))}
    if leg == 0:  # idle: both arms sway together
        pose["leftArm"] = pose["rightArm"] = arm * s
    return pose


def person_frame(skin, pose):
    """One frame of a model skin: the lean body in the skin's outfit, then its accessories."""
    f = Frame()
    o = skin["outfit"]
    bob = pose["bob"]

    def body(p):  # the upper body leans forward about the hip
        q = swing((p[0], p[1] - HIP, p[2]), -pose["lean"])
        return (q[0], q[1] + HIP + bob, q[2])

    for side, angle in ((-1, pose["leftLeg"]), (1, pose["rightLeg"])):
        f.place = lambda p, side=side, angle=angle: add(swing((p[0], p[1] - HIP, p[2]), angle),
                                                         (side * 0.04, HIP + bob, 0))
        f.wedge(0.02, -HIP, 0.16, 0.1, o["legs"], side)

    f.place = body
    f.box((-0.25, HIP, -0.14), (0.25, 1.42, 0.14), o["shirt"], "xXYzZ")
    head_faces = "xXzZ" if skin.get("capped") else "xXYzZ"
    head_top = o.get("headTop", SKIN_TONE)
    if head_top != SKIN_TONE and not skin.get("capped"):
        f.box((-0.15, 1.46, -0.15), (0.15, 1.76, 0.15), o.get("face", SKIN_TONE), "xXzZ")
        f.quad((-0.15, 1.76, -0.15), (-0.15, 1.76, 0.15), (0.15, 1.76, 0.15), (0.15, 1.76, -0.15), head_top,
               (0, 1, 0))
    else:
        f.box((-0.15, 1.46, -0.15), (0.15, 1.76, 0.15), o.get("face", SKIN_TONE), head_faces)
    for part in skin.get("head", []):
        part(f)

    for side, swing_deg in ((-1, pose["leftArm"]), (1, pose["rightArm"])):
        raise_deg = skin.get("armRaise", {}).get(side, 0)

        def arm(p, side=side, swing_deg=swing_deg, raise_deg=raise_deg):
            q = raise_side(p, raise_deg, side)
            q = swing(q, swing_deg)
            return body(add(q, (side * 0.27, SHOULDER, 0)))

        f.place = arm
        f.wedge(0.0, -0.62, 0.12, 0.08, o["sleeves"], side)
        if side == 1:
            for part in skin.get("hand", []):
                part(f)
    f.place = body
    for part in skin.get("back", []):
        part(f)
    return f.triangles


# Accessories: functions of a frame, drawn in the frame's current placement (head and back parts in the upper
# body's, hand parts in the right arm's, whose hand is at y = -0.62).
def top_hat(color, band):
    def part(f):
        f.box((-0.13, 1.76, -0.13), (0.13, 2.06, 0.13), color, "xXYzZ")
        f.quad((-0.25, 1.77, -0.25), (-0.25, 1.77, 0.25), (0.25, 1.77, 0.25), (0.25, 1.77, -0.25), band, (0, 1, 0))
    return part


def wide_hat(crown, brim):
    def part(f):
        f.box((-0.14, 1.76, -0.14), (0.14, 1.92, 0.14), crown, "xXYzZ")
        f.quad((-0.34, 1.78, -0.34), (-0.34, 1.78, 0.34), (0.34, 1.78, 0.34), (0.34, 1.78, -0.34), brim, (0, 1, 0))
    return part


def cone_hat(color, height=0.42, radius=0.2, sides=4):
    def part(f):
        f.pyramid((0, 1.76, 0), radius, height, sides, color, turn=45)
    return part


def helmet(color, visor=None):
    def part(f):
        f.box((-0.17, 1.68, -0.17), (0.17, 1.84, 0.17), color, "xXYzZ")
        if visor:
                f.quad((-0.17, 1.69, 0.17), (0.17, 1.69, 0.17), (0.17, 1.69, 0.3), (-0.17, 1.69, 0.3), visor,
                   (0, 1, 0))
    return part


def horns(color):
    def part(f):
        for side in (-1, 1):
            f.pyramid((side * 0.2, 1.7, 0), 0.06, 0.22, 3, color, turn=90 if side > 0 else -90)
    return part


def mohawk(color):
    def part(f):
        f.box((-0.03, 1.76, -0.16), (0.03, 1.98, 0.12), color, "xXYzZ")
    return part


def long_hair(color):
    def part(f):
        f.box((-0.17, 1.2, -0.22), (0.17, 1.8, -0.15), color, "xXYz")
    return part


def eye_band(color, z=0.151, y0=1.58, y1=1.66):
    def part(f):
        f.quad((-0.16, y0, z), (0.16, y0, z), (0.16, y1, z), (-0.16, y1, z), color, (0, 0, 1))
        for side in (-1, 1):
            x = side * 0.151
            f.quad((x, y0, -0.16), (x, y0, 0.16), (x, y1, 0.16), (x, y1, -0.16), color, (side, 0, 0))
    return part


def face_mask(color):
    def part(f):
        f.quad((-0.12, 1.47, 0.151), (0.12, 1.47, 0.151), (0.12, 1.57, 0.151), (-0.12, 1.57, 0.151), color,
               (0, 0, 1))
    return part


def eye_patch(color):
    def part(f):
        f.quad((0.02, 1.58, 0.152), (0.1, 1.58, 0.152), (0.1, 1.67, 0.152), (0.02, 1.67, 0.152), color, (0, 0, 1))
    return part


def crown(color):
    def part(f):
        for i, x in enumerate((-0.1, 0.0, 0.1)):
            f.pyramid((x, 1.76, 0.04 * (i % 2)), 0.07, 0.2 if i == 1 else 0.15, 3, color, turn=90)
    return part


def ears(color):
    def part(f):
        for side in (-1, 1):
            x = side * 0.08
            f.quad((x - 0.04, 1.76, 0), (x + 0.04, 1.76, 0), (x + 0.04, 2.1, 0), (x - 0.04, 2.1, 0), color, (0, 0, 1))
            f.quad((x - 0.04, 1.76, 0), (x + 0.04, 1.76, 0), (x + 0.04, 2.1, 0), (x - 0.04, 2.1, 0), color,
                   (0, 0, -1))
    return part


def comb(color, beak):
    def part(f):
        f.box((-0.03, 1.76, -0.08), (0.03, 1.88, 0.1), color, "xXY")
        f.pyramid((0, 1.58, 0.15), 0.06, 0.12, 3, beak, turn=90)
    return part


def balloon(color, string):
    def part(f):  # a string up from the hand to a four-sided bobble well over the head
        f.quad((-0.01, -0.62, 0), (0.01, -0.62, 0), (0.01, 0.5, 0.0), (-0.01, 0.5, 0.0), string, (0, 0, 1))
        f.pyramid((0, 0.5, 0), 0.22, 0.28, 4, color)
        f.pyramid((0, 0.5, 0), 0.22, -0.18, 4, color)
    return part


def placard(board, stick):
    def part(f):
        f.quad((-0.015, -0.62, 0.05), (0.015, -0.62, 0.05), (0.015, 0.25, 0.05), (-0.015, 0.25, 0.05), stick,
               (0, 0, 1))
        f.box((-0.28, 0.25, 0.02), (0.28, 0.6, 0.08), board, "xXYzZ")
    return part


def sack(color):
    def part(f):
        f.box((-0.18, 0.9, -0.34), (0.18, 1.34, -0.14), color, "xXYz")
    return part


def backpack(color):
    def part(f):
        f.box((-0.2, 0.95, -0.26), (0.2, 1.38, -0.14), color, "Yz")
    return part


def cape(color):
    def part(f):
        f.quad((-0.26, 1.42, -0.15), (0.26, 1.42, -0.15), (0.3, 0.45, -0.28), (-0.3, 0.45, -0.28), color,
               (0, 0, -1))
        f.quad((-0.26, 1.42, -0.15), (0.26, 1.42, -0.15), (0.3, 0.45, -0.28), (-0.3, 0.45, -0.28), color,
               (0, 0.3, 1))
    return part


def sword(blade, hilt):
    def part(f):
        f.box((-0.03, -0.66, -0.1), (0.03, -0.58, 0.1), hilt, "xXY")
        f.quad((-0.02, -0.62, 0.1), (0.02, -0.62, 0.1), (0.02, -0.62, 0.8), (-0.02, -0.62, 0.8), blade, (0, 1, 0))
    return part


def outfit(shirt, legs, sleeves=None, **extra):
    o = {"shirt": hexcolor(shirt), "legs": hexcolor(legs), "sleeves": hexcolor(sleeves or shirt)}
    for key, value in extra.items():
        o[key] = hexcolor(value)
    return o


# The ten base-body skins: the generic body tinted by its colour. These are the colours the palette test holds
# apart for everyone (normal vision, deuteranopia, protanopia); the player's blue first.
BASE = [
    ("DEFAULT_1", "#395EA4"), ("RUST", "#A24F13"), ("LIME", "#BCEE0D"), ("TEAL", "#15AEA9"),
    ("ORANGE", "#CF7907"), ("VIOLET", "#8B6AFB"), ("PINK", "#D65E84"), ("SKY", "#84B1FB"),
    ("GREEN", "#50CF7C"), ("CRIMSON", "#B32157"),
]

# Model skins: outfit, accessories, and the interface colour of the team (one of the palette's, so it reads on the
# HUD; the model is what tells the crowd apart on the map).
MODELS = [
    {"id": "THIEF", "thief": True, "ui": "#8B6AFB", "capped": False,
     "outfit": outfit("#2B2B33", "#1B1B22", "#EDEDED", headTop="#1B1B22"),
     "head": [eye_band(hexcolor("#101014"))], "back": [sack(hexcolor("#C8B48A"))]},
    {"id": "TOP_HAT", "ui": "#84B1FB", "capped": True, "outfit": outfit("#3E4452", "#22252E", "#3E4452"),
     "head": [top_hat(hexcolor("#15161A"), hexcolor("#15161A"))]},
    {"id": "COWBOY", "ui": "#CF7907", "capped": True, "outfit": outfit("#B5562E", "#3C5A8C", "#B5562E"),
     "head": [wide_hat(hexcolor("#7A4B22"), hexcolor("#8E5A2C"))]},
    {"id": "CHEF", "ui": "#D65E84", "capped": True, "outfit": outfit("#F4F4F4", "#3A3A3A", "#F4F4F4"),
     "head": [top_hat(hexcolor("#FFFFFF"), hexcolor("#F0F0F0"))]},
    {"id": "VIKING", "ui": "#A24F13", "capped": True, "outfit": outfit("#6D8A3A", "#5A3E26", "#C9A46A"),
     "head": [helmet(hexcolor("#9AA0A8")), horns(hexcolor("#F2E6C8"))]},
    {"id": "PIRATE", "ui": "#B32157", "capped": True, "outfit": outfit("#D8D0C0", "#2A2A30", "#B32157"),
     "head": [wide_hat(hexcolor("#1C1C20"), hexcolor("#24242A")), eye_patch(hexcolor("#000000"))]},
    {"id": "TRAFFIC_CONE", "ui": "#CF7907", "capped": True, "outfit": outfit("#F08A1C", "#30343C", "#F4F4F4"),
     "head": [cone_hat(hexcolor("#FF7A00"), height=0.45, radius=0.22)]},
    {"id": "PUNK", "ui": "#D65E84", "capped": False, "outfit": outfit("#1E1E22", "#3A4F7A", "#1E1E22"),
     "head": [mohawk(hexcolor("#FF2E9A"))], "back": []},
    {"id": "LONG_HAIR", "ui": "#BCEE0D", "capped": False,
     "outfit": outfit("#7BC043", "#EAE3D2", "#7BC043", headTop="#E8C25A"), "back": [long_hair(hexcolor("#E8C25A"))]},
    {"id": "NINJA", "ui": "#15AEA9", "capped": False,
     "outfit": outfit("#17171B", "#17171B", "#17171B", face="#17171B", headTop="#17171B"),
     "head": [eye_band(hexcolor("#F2D9C0"), z=0.152, y0=1.6, y1=1.65)], "back": [sword(hexcolor("#D8DDE4"),
                                                                                      hexcolor("#8A1C1C"))]},
    {"id": "ASTRONAUT", "ui": "#84B1FB", "capped": True, "outfit": outfit("#F2F4F8", "#DDE1E8", "#F2F4F8"),
     "head": [helmet(hexcolor("#FFFFFF"), hexcolor("#2C3E66"))], "back": [backpack(hexcolor("#C8CCD4"))]},
    {"id": "BALLOON", "ui": "#B32157", "capped": False, "outfit": outfit("#F3E27A", "#4A6FB0", "#F3E27A"),
     "armRaise": {1: 20}, "hand": [balloon(hexcolor("#E8243C"), hexcolor("#F0F0F0"))]},
    {"id": "PROTESTER", "ui": "#50CF7C", "capped": False, "outfit": outfit("#6A8FCF", "#4A4A52", "#6A8FCF"),
     "armRaise": {1: 10}, "hand": [placard(hexcolor("#FFFFFF"), hexcolor("#9C6B3E"))]},
    {"id": "KING", "ui": "#CF7907", "capped": False, "outfit": outfit("#7A1FA2", "#F1E6C8", "#F1E6C8", headTop="#FFC629"),
     "head": [crown(hexcolor("#FFC629"))], "back": [cape(hexcolor("#C0182C"))]},
    {"id": "BUNNY", "ui": "#D65E84", "capped": False,
     "outfit": outfit("#F6C9D8", "#F6C9D8", "#F6C9D8", headTop="#F6C9D8"), "head": [ears(hexcolor("#FFB3CC"))]},
    {"id": "FIREFIGHTER", "ui": "#A24F13", "capped": True, "outfit": outfit("#2A2F3A", "#2A2F3A", "#F2C200"),
     "head": [helmet(hexcolor("#D7261E"), hexcolor("#B81F18"))], "back": [backpack(hexcolor("#9AA0A8"))]},
    {"id": "DOCTOR", "ui": "#15AEA9", "capped": False, "outfit": outfit("#5FB8A8", "#5FB8A8", "#5FB8A8",
                                                                        headTop="#5FB8A8"),
     "head": [face_mask(hexcolor("#EAF4F8"))]},
    {"id": "CHICKEN", "animal": True, "ui": "#BCEE0D", "capped": False,
     "outfit": outfit("#FBFBF5", "#F2A22C", "#FBFBF5", face="#FBFBF5", headTop="#FBFBF5"),
     "head": [comb(hexcolor("#E2231A"), hexcolor("#F2A22C"))]},
    {"id": "SUPERHERO", "ui": "#395EA4", "capped": False,
     "outfit": outfit("#2456C8", "#2456C8", "#2456C8", headTop="#1A1A1A"),
     "head": [eye_band(hexcolor("#C0182C"))], "back": [cape(hexcolor("#D7261E"))]},
    {"id": "KNIGHT", "ui": "#84B1FB", "capped": True, "outfit": outfit("#A8AEB8", "#7E848E", "#A8AEB8",
                                                                       face="#A8AEB8"),
     "head": [cone_hat(hexcolor("#C0182C"), height=0.2, radius=0.1, sides=3)],
     "hand": [sword(hexcolor("#E8ECF0"), hexcolor("#6E4A22"))]},
]

# The unlock order (position 1 is unlocked first): model skins and base colours alternate so that the early
# unlocks each show something new.
UNLOCK_ORDER = ["TOP_HAT", "RUST", "COWBOY", "TEAL", "TRAFFIC_CONE", "VIOLET", "CHEF", "PINK", "PIRATE", "LIME",
                "VIKING", "ORANGE", "LONG_HAIR", "SKY", "PUNK", "GREEN", "BALLOON", "CRIMSON", "BUNNY", "NINJA",
                "PROTESTER", "DOCTOR", "ASTRONAUT", "FIREFIGHTER", "CHICKEN", "SUPERHERO", "KNIGHT", "KING", "THIEF"]


def shadow_of(color):
    return tuple(c * 0.4 for c in color[:3]) + (1.0,)


def bake(skin):
    """Every frame's triangles, cycle after cycle; and the cycles as (name, first frame, frame count, length)."""
    frames, cycles = [], []
    for cycle in CYCLES:
        first = len(frames)
        for i in range(FRAMES_PER_CYCLE):
            frames.append(person_frame(skin, pose_at(cycle, i / FRAMES_PER_CYCLE)))
        cycles.append((cycle[0], first, FRAMES_PER_CYCLE, cycle[1]))
    counts = {len(f) for f in frames}
    assert len(counts) == 1, skin["id"] + ": frames differ in triangle count"
    triangles = counts.pop()
    assert 12 <= triangles <= MAX_TRIANGLES, "%s: %d triangles" % (skin["id"], triangles)
    return frames, cycles, triangles


def to_gltf(a):
    """The game's frame to glTF's: mirror x."""
    return (-a[0], a[1], a[2])


def flat(frame):
    """Per-vertex positions, normals and colours of one frame in glTF's frame, the winding turned with the
    mirror so that glTF's counter-clockwise front is the game's front."""
    positions, normals, colors = [], [], []
    for a, b, c, color in frame:
        n = cross(sub(b, a), sub(c, a))
        length = math.sqrt(dot(n, n)) or 1.0
        n = to_gltf((n[0] / length, n[1] / length, n[2] / length))
        for p in (a, c, b):
            positions.append(to_gltf(p))
            normals.append(n)
            colors.append(tuple(color[:3]) + (color[3] if len(color) > 3 else 1.0,))
    return positions, normals, colors


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, fmt, values, component, kind, count, minmax=False, target=None):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<%d%s" % (len(values), fmt), *values)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        if minmax:
            width = {"SCALAR": 1, "VEC3": 3}[kind]
            accessor["min"] = [min(values[i::width]) for i in range(width)]
            accessor["max"] = [max(values[i::width]) for i in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


def vec(values):
    return [round(x, 6) for v in values for x in v]


def write_model(skin):
    frames, cycles, triangles = bake(skin)
    buf = Buffer()
    base_p, base_n, base_c = flat(frames[0])
    count = len(base_p)
    attributes = {
        "POSITION": buf.add("f", vec(base_p), 5126, "VEC3", count, True, 34962),
        "NORMAL": buf.add("f", vec(base_n), 5126, "VEC3", count, False, 34962),
        "COLOR_0": buf.add("f", vec(base_c), 5126, "VEC4", count, False, 34962),
    }
    indices = buf.add("H", list(range(count)), 5123, "SCALAR", count, False, 34963)
    targets = []
    for frame in frames[1:]:
        p, n, _ = flat(frame)
        dp = [sub(x, y) for x, y in zip(p, base_p)]
        dn = [sub(x, y) for x, y in zip(n, base_n)]
        targets.append({"POSITION": buf.add("f", vec(dp), 5126, "VEC3", count, True),
                        "NORMAL": buf.add("f", vec(dn), 5126, "VEC3", count)})
    animations = []
    for name, first, n, length in cycles:
        times = [length * i / n for i in range(n)]
        weights = []
        for i in range(n):
            key = [0.0] * len(targets)
            if first + i > 0:
                key[first + i - 1] = 1.0
            weights += key
        sampler = {"input": buf.add("f", times, 5126, "SCALAR", n, True),
                   "output": buf.add("f", weights, 5126, "SCALAR", n * len(targets)), "interpolation": "STEP"}
        animations.append({"name": name, "samplers": [sampler],
                           "channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}],
                           "extras": {"length": length}})
    doc = {
        "asset": {"version": "2.0", "generator": "tools/skingen/make_skins.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": skin["id"], "mesh": 0}],
        "meshes": [{"name": skin["id"], "weights": [0.0] * len(targets),
                    "primitives": [{"attributes": attributes, "indices": indices, "mode": 4, "targets": targets}]}],
        "animations": animations,
        "buffers": [{"byteLength": len(buf.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buf.data)).decode()}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    name = skin["id"].lower() + ".gltf"
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")
    return name, triangles


def record(skin_id, base, prefab, mesh, ui, order, thief=False, animal=False):
    return {
        "Activated": True,
        "DefaultSkin": skin_id == "DEFAULT_1",
        "IsBaseMesh": base,
        "Unlocked": False,
        "Id": skin_id,
        "Prefab": prefab,
        "MeshColor": [round(c, 4) for c in mesh],
        "UITextColor": [round(c, 4) for c in ui],
        "UIShadowColor": [round(c, 4) for c in shadow_of(ui)],
        "Icon": "skin_" + skin_id.lower(),
        "IsAnimal": animal,
        "IsThief": thief,
        "UnlockOrder": order,
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    order = {skin_id: i + 1 for i, skin_id in enumerate(UNLOCK_ORDER)}
    skins = []
    for skin_id, color in BASE:
        c = hexcolor(color)
        skins.append(record(skin_id, True, "", c, c, 0 if skin_id == "DEFAULT_1" else order[skin_id]))
    for model in MODELS:
        name, triangles = write_model(model)
        ui = hexcolor(model["ui"])
        skins.append(record(model["id"], False, name, (1, 1, 1, 1), ui, order[model["id"]],
                            model.get("thief", False), model.get("animal", False)))
        print("%-14s %2d triangles" % (model["id"], triangles))
    assert sorted(order) == sorted(s["Id"] for s in skins if not s["DefaultSkin"]), "unlock order misses a skin"
    with open(os.path.join(OUT, "catalogue.json"), "w") as f:
        json.dump({"Skins": skins}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
