#!/usr/bin/env python3
"""Fails when an include in engine/, game/ or app/ runs against the layers or the game's floors.

- Layers point one way: engine/ <- game/ <- app/. The engine includes neither game/ nor app/; the game never
  includes app/.
- Inside game/ every folder is on a floor (FLOORS, lowest first). A folder may include its own folder and every
  floor below it, never a floor above nor another folder of its own floor. No source sits loose in game/.
- Features are plug-ins (game/features/<name>/): a feature never includes another feature, and nothing but the
  features and game/scenes/ (which lists them) includes one. No source sits loose in game/features/.
- The folders of engine/ and of app/ include each other one way only: no two of them sit on a loop.

Every include form counts: "game/match/X.h", <game/match/X.h>, a path relative to the including file
("../match/X.h"), and in app/ a bare name that one of the app folders' include directories provides.
Tests, benchmarks and tools may use any layer and are not checked."""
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
    ["features"],
    ["scenes"],
    ["host"],
]

LAYERS = ["engine", "game", "app"]
# Only these may include a feature (besides the feature itself).
FEATURE_USERS = {"features", "scenes"}
SOURCE = (".h", ".cpp")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.M)


def resolve(root, path, target, angled):
    """The repository-relative path an include names, or None when it names something outside the tree
    (the standard library, SDL, Box2D...). `path` is the including file, relative to root."""
    here = os.path.dirname(path)
    first = target.split("/")[0]
    if first in (".", ".."):
        rel = os.path.normpath(os.path.join(here, target))
        return None if rel.startswith("..") else rel
    if first in LAYERS:
        return os.path.normpath(target)
    if not angled and os.path.isfile(os.path.join(root, here, target)):
        return os.path.normpath(os.path.join(here, target))
    # The app folders export their own folder as an include directory, so app code names a header of a
    # neighbouring folder by its bare name.
    if path.startswith("app" + os.sep) or path.startswith("app/"):
        app = os.path.join(root, "app")
        for folder in sorted(os.listdir(app)) if os.path.isdir(app) else []:
            if os.path.isfile(os.path.join(app, folder, target)):
                return os.path.normpath(os.path.join("app", folder, target))
    return None


def sources(root):
    for layer in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        quoted, angled = m.group(1), m.group(2)
        dst = resolve(root, path, quoted or angled, angled is not None)
        if dst is not None:
            yield text.count("\n", 0, m.start()) + 1, dst.replace(os.sep, "/")


def loops(edges):
    """Folders on a loop of `edges` ({folder: {folder: first (path, line)}}): Tarjan's components of two or
    more."""
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(set(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def check(root):
    floor_of = {name: i for i, names in enumerate(FLOORS) for name in names}
    problems = []
    folder_edges = {}  # engine/ and app/ folders: {src: {dst: (path, line)}}

    game = os.path.join(root, "game")
    for sub in (["game"], ["game", "features"]):
        folder = os.path.join(root, *sub)
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith(SOURCE) and os.path.isfile(os.path.join(folder, name)):
                    where = "a folder of game/" if len(sub) == 1 else "its feature's folder"
                    problems.append(f"{'/'.join(sub)}/{name}: loose file; move it into {where}")
    if os.path.isdir(game):
        for name in sorted(os.listdir(game)):
            if os.path.isdir(os.path.join(game, name)) and name not in floor_of:
                problems.append(f"game/{name}/: folder on no floor; add it to FLOORS in tools/check_floors.py")

    for path in sources(root):
        parts = path.split("/")
        layer = parts[0]
        for line, dst in includes(root, path):
            where = f"{path}:{line}"
            dparts = dst.split("/")
            dlayer = dparts[0]
            if dlayer not in LAYERS:
                continue
            if LAYERS.index(dlayer) > LAYERS.index(layer):
                problems.append(f"{where}: {layer}/ includes {dst}; {layer}/ never includes {dlayer}/")
                continue
            if dlayer == "game" and len(dparts) > 2 and dparts[1] == "features":
                mine = layer == "game" and len(parts) > 2 and parts[1] == "features"
                if mine and len(parts) > 3 and len(dparts) > 3 and parts[2] != dparts[2]:
                    problems.append(f"{where}: feature {parts[2]} includes feature {dparts[2]} ({dst}); a feature "
                                    f"never includes another: publish an event or fill a slot instead")
                    continue
                if not (layer == "game" and len(parts) > 2 and parts[1] in FEATURE_USERS):
                    problems.append(f"{where}: includes the feature {dst}; only game/scenes/ and the feature "
                                    f"itself include a feature")
                    continue
            if layer == "game" and dlayer == "game" and len(parts) > 2 and len(dparts) > 2:
                src, to = parts[1], dparts[1]
                if src not in floor_of:
                    continue  # reported once above
                if to not in floor_of:
                    problems.append(f"{where}: includes game/{to}/, which is on no floor")
                elif floor_of[to] > floor_of[src] or (floor_of[to] == floor_of[src] and to != src):
                    problems.append(f"{where}: {src}/ includes {to}/, which is not below it")
            if layer == dlayer and layer in ("engine", "app") and len(parts) > 2 and len(dparts) > 2:
                if parts[1] != dparts[1]:
                    first = folder_edges.setdefault(f"{layer}/{parts[1]}", {})
                    first.setdefault(f"{layer}/{dparts[1]}", (path, line))

    for part in loops(folder_edges):
        names = " <-> ".join(sorted(part))
        for src in sorted(part):
            for dst, (path, line) in sorted(folder_edges[src].items()):
                if dst in part:
                    problems.append(f"{path}:{line}: {src}/ includes {dst}/, and they are on a loop ({names})")
    return sorted(set(problems))


def main(root):
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("Floors of game/, lowest first:", " -> ".join("/".join(f) for f in FLOORS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
