#pragma once
// The UI art of the game's screens. Each screen keeps its SVG files and a manifest (sprites.json: name, file,
// design size in canvas units, nine-slice borders) in a folder of its own under assets/ui/; Load adds a
// screen's manifest to the UI system's sprite atlas once per process, and Get hands out sprites by name. The
// atlas rasterises them at the window's scale (see engine/ui/SpriteAtlas.h). Without a UI system, or with a
// missing manifest, sprites draw as their Image's plain colour. Main thread only.

#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace game {

class UIArt {
public:
    /// Adds assets/ui/<screen>/sprites.json to the current UI system's atlas unless already added.
    static void Load(std::string_view screen);
    static engine::Sprite Get(std::string_view name);
};

} // namespace game
