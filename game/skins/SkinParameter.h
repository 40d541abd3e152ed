#pragma once
// The authored skin catalogue (assets/skins/catalogue.json, written with the models by tools/skingen): the
// records in catalogue order, which is the order of the skin screen's grid, of the inventory's lists and of
// index lookups. Loaded once a process and checked: a record that breaks a rule is left out with a log line that
// names the file, the record's field and what was expected; a file that leaves fewer than kMinActive active
// skins is replaced whole by the built-in catalogue (ten base-body skins), so a match always has a skin a team.

#include <filesystem>
#include <string>
#include <vector>

#include "game/skins/Skin.h"

namespace game {

struct SkinParameter {
    static constexpr int kMinActive = 10; // the player's skin and one for each of the nine opponents
    static constexpr int kMinTriangles = 12, kMaxTriangles = 50; // the renderer's budget for a person

    std::vector<Skin> Skins;

    /// The game's catalogue, read from the assets the first time it is asked for (any thread).
    static const SkinParameter& Default();
    /// Reads and checks a catalogue file; model files are looked for beside it.
    static SkinParameter Load(const std::filesystem::path& file);
    /// Same from text; `source` names it in the log, models are looked for in `modelDir`.
    static SkinParameter Parse(const std::string& text, const std::string& source,
                               const std::filesystem::path& modelDir);
    /// Ten base-body skins in the palette's colours, "DEFAULT_1" (blue) first.
    static SkinParameter BuiltIn();

    /// Authoring aid, never run by the game: skins authored as unlocked get UnlockOrder 0, the locked ones 0, 1,
    /// 2, ... in catalogue order.
    void GenerateIDs();
    int ActiveCount() const;
};

} // namespace game
