/*
 * Records which screens' manifests were passed to the current UI system's atlas, so that Load can
 * be called repeatedly, and looks sprites up there by name. The record belongs to one UI system
 * and starts afresh with another.
 */
#include "game/ui/UIArt.h"

#include <algorithm>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UISystem.h"

namespace game {
namespace {

struct Loaded {
    const engine::UISystem* system = nullptr; // a new UI system (tests make several) has an empty atlas
    std::vector<std::string> screens;
};

Loaded& State()
{
    static Loaded loaded;
    return loaded;
}

} // namespace

void UIArt::Load(std::string_view screen)
{
    engine::UISystem* ui = engine::UISystem::Current();
    if (!ui)
        return;
    Loaded& state = State();
    // The address alone does not prove it is the same system, since a new one may reuse it; an
    // empty atlas also resets the record.
    if (state.system != ui || ui->sprites().entryCount() == 0) {
        state.system = ui;
        state.screens.clear();
    }
    if (std::find(state.screens.begin(), state.screens.end(), screen) != state.screens.end())
        return;
    // Recorded before loading, so a manifest that adds nothing is not tried again while the atlas
    // holds other entries.
    state.screens.emplace_back(screen);
    ui->sprites().LoadManifest(engine::Paths::AssetsDir() / "ui" / std::string(screen) / "sprites.json");
}

engine::Sprite UIArt::Get(std::string_view name)
{
    engine::UISystem* ui = engine::UISystem::Current();
    return ui ? ui->sprites().Find(name) : engine::Sprite{};
}

} // namespace game
