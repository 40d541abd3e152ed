#!/usr/bin/env python3
"""tools/check_floors.py on small trees: a sound tree passes, and each rule fails the one include or file that
breaks it, in every include form."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_floors  # noqa: E402

# A tree that keeps every rule: each layer, floor and feature reaches only what it may, in each include form.
SOUND = {
    "engine/core/Log.h": "#pragma once\n#include <string>\n",
    "engine/scene/Scene.h": '#pragma once\n#include "engine/core/Log.h"\n',
    "engine/scene/Scene.cpp": '#include "Scene.h"\n#include "../core/Log.h"\n',
    "game/config/GameConfig.h": '#pragma once\n#include <engine/core/Log.h>\n',
    "game/crowd/MinionManager.h": '#pragma once\n#include "game/config/GameConfig.h"\n',
    "game/match/GameManager.h": '#pragma once\n#include <game/crowd/MinionManager.h>\n#include "Feature.h"\n',
    "game/match/Feature.h": "#pragma once\n",
    "game/ui/HudScreen.cpp": '#include "../match/GameManager.h"\n',
    "game/features/magnet/StartMagnet.h": '#pragma once\n#include "game/match/Feature.h"\n',
    "game/features/magnet/StartMagnet.cpp": '#include "StartMagnet.h"\n#include "../../ui/HudScreen.h"\n',
    "game/features/katamari/KatamariBall.cpp": '#include <game/crowd/MinionManager.h>\n',
    "game/scenes/GameFeatures.cpp": ('#include "game/features/magnet/StartMagnet.h"\n'
                                     '#include <game/features/katamari/KatamariBall.h>\n'),
    "game/host/GameHost.cpp": '#include "game/scenes/GameScene.h"\n',
    "app/sim/MatchRunner.h": '#pragma once\n#include "game/host/GameHost.h"\n',
    "app/cli/SimCommandLine.h": '#pragma once\n#include "MatchRunner.h"\n',
    "app/throng-sim/main.cpp": '#include "SimCommandLine.h"\n#include "MatchRunner.h"\n',
    "tests/game/ui/HudTest.cpp": '#include "game/features/magnet/StartMagnet.h"\n#include "app/sim/MatchRunner.h"\n',
}

# (what is broken, the file added or replaced, its text, what the report must say)
FAULTS = [
    ("engine includes game, quoted", "engine/scene/Camera.cpp", '#include "game/match/GameManager.h"\n',
     "engine/scene/Camera.cpp:1: engine/ includes game/match/GameManager.h"),
    ("engine includes app, angled", "engine/core/Paths.cpp", "#include <string>\n#include <app/sim/MatchRunner.h>\n",
     "engine/core/Paths.cpp:2: engine/ includes app/sim/MatchRunner.h"),
    ("engine includes game, relative", "engine/scene/Camera.cpp", '#include "../../game/match/GameManager.h"\n',
     "engine/scene/Camera.cpp:1: engine/ includes game/match/GameManager.h"),
    ("game includes app", "game/match/GameManager.cpp", '#include "app/sim/MatchRunner.h"\n',
     "game/match/GameManager.cpp:1: game/ includes app/sim/MatchRunner.h"),
    ("floor upward, quoted", "game/crowd/Minion.cpp", '#include "game/match/GameManager.h"\n',
     "game/crowd/Minion.cpp:1: crowd/ includes match/, which is not below it"),
    ("floor upward, angled", "game/crowd/Minion.cpp", "#include <game/match/GameManager.h>\n",
     "game/crowd/Minion.cpp:1: crowd/ includes match/, which is not below it"),
    ("floor upward, relative", "game/crowd/Minion.cpp", '#include "../match/GameManager.h"\n',
     "game/crowd/Minion.cpp:1: crowd/ includes match/, which is not below it"),
    ("floor upward, relative spaced", "game/crowd/Minion.cpp", '  #  include "./../ui/HudScreen.h"\n',
     "game/crowd/Minion.cpp:1: crowd/ includes ui/, which is not below it"),
    ("same floor, other folder", "game/arena/Map.cpp", '#include "game/skins/Skin.h"\n',
     "game/arena/Map.cpp:1: arena/ includes skins/, which is not below it"),
    ("file loose in game/", "game/Helpers.h", "#pragma once\n", "game/Helpers.h: loose file"),
    ("file loose in game/features/", "game/features/Shared.cpp", "\n", "game/features/Shared.cpp: loose file"),
    ("folder on no floor", "game/pickups/Coin.cpp", "\n", "game/pickups/: folder on no floor"),
    ("include of a folder on no floor", "game/ui/Coins.cpp", '#include "game/pickups/Coin.h"\n',
     "game/ui/Coins.cpp:1: includes game/pickups/, which is on no floor"),
    ("feature includes feature", "game/features/magnet/Pull.cpp", '#include "game/features/katamari/KatamariBall.h"\n',
     "game/features/magnet/Pull.cpp:1: feature magnet includes feature katamari"),
    ("feature includes feature, relative", "game/features/magnet/Pull.cpp", '#include "../katamari/KatamariBall.h"\n',
     "game/features/magnet/Pull.cpp:1: feature magnet includes feature katamari"),
    ("match includes a feature", "game/match/GameManager.cpp", "#include <game/features/katamari/KatamariBall.h>\n",
     "game/match/GameManager.cpp:1: includes the feature game/features/katamari/KatamariBall.h"),
    ("host includes a feature", "game/host/GameHost.cpp", '#include "game/features/magnet/StartMagnet.h"\n',
     "game/host/GameHost.cpp:1: includes the feature game/features/magnet/StartMagnet.h"),
    ("app includes a feature", "app/sim/MatchRunner.cpp", '#include "game/features/magnet/StartMagnet.h"\n',
     "app/sim/MatchRunner.cpp:1: includes the feature game/features/magnet/StartMagnet.h"),
    ("feature includes the scenes", "game/features/magnet/Pull.cpp", '#include "game/scenes/GameScene.h"\n',
     "game/features/magnet/Pull.cpp:1: features/ includes scenes/, which is not below it"),
    ("app folders on a loop", "app/sim/main.cpp", '#include "SimCommandLine.h"\n',
     "app/sim/main.cpp:1: app/sim/ includes app/cli/, and they are on a loop (app/cli <-> app/sim)"),
    ("engine folders on a loop", "engine/core/Log.cpp", '#include "engine/scene/Scene.h"\n',
     "engine/core/Log.cpp:1: engine/core/ includes engine/scene/, and they are on a loop"),
]


def build(files):
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckFloorsTest(unittest.TestCase):
    def test_sound_tree_passes(self):
        with build(SOUND) as root:
            self.assertEqual(check_floors.check(root), [])

    def test_each_fault_is_named(self):
        for what, path, text, expected in FAULTS:
            with self.subTest(what), build({**SOUND, path: text}) as root:
                problems = check_floors.check(root)
                self.assertTrue(any(p.startswith(expected) for p in problems),
                                f"expected a line starting {expected!r}, got {problems}")

    def test_outside_the_tree_and_tests_are_not_checked(self):
        extra = {
            "game/crowd/Minion.cpp": '#include <box2d/box2d.h>\n#include "nlohmann/json.hpp"\n#include "Minion.h"\n',
            "tests/engine/scene/SceneTest.cpp": '#include "game/features/katamari/KatamariBall.h"\n',
            "bench/MatchBench.cpp": '#include "app/sim/MatchRunner.h"\n',
        }
        with build({**SOUND, **extra}) as root:
            self.assertEqual(check_floors.check(root), [])


if __name__ == "__main__":
    unittest.main()
