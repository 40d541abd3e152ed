#pragma once
// The look of a team: the model (or the generic body recoloured) that its leader and every member wear, and the
// colours the interface uses for that team. The catalogue's records are authored (SkinParameter); the inventory
// works on copies, so nothing changes an authored record at run time.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
} // namespace engine

namespace game {

/// A skin's model template: the baked mesh and the material its copies share, so every copy of one skin draws
/// in one batch. Base-body skins carry the generic body tinted by their MeshColor (the unlock camera and the
/// icons show it); model skins carry their glTF model, drawn in its own colours.
struct SkinPrefab {
    std::string file; // the model's file under assets/skins/; empty for the generic body
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;

    explicit operator bool() const { return mesh != nullptr; }
    /// An active copy under parent (at its origin, unturned): a renderer with the mesh's blob shadow and an
    /// animation player, waiting for clocks.
    engine::GameObject& Instantiate(engine::Transform& parent) const;
};

struct Skin {
    bool Activated = true;       // false: left out of the inventory entirely
    bool DefaultSkin = false;    // always owned, and what every lookup that finds nothing falls back to
    bool IsBaseMesh = true;      // the generic body tinted with MeshColor, no model pool for its team
    bool Unlocked = false;       // authored: owned from the first launch; in the inventory's copy, the live state
    std::string Id;              // unique; ownership keys and the player record keep skins by it
    SkinPrefab Prefab;           // worn by members when IsBaseMesh is false; shown alone by the unlock camera
    engine::Color MeshColor;     // tint of the generic body; also the join effect's colour for the player
    engine::Color UITextColor;   // the team's colour in the interface
    engine::Color UIShadowColor; // shadow of floating texts
    std::string Icon;            // the icon's sprite name in the UI atlas
    bool IsAnimal = false;       // carried and copied; nothing depends on it
    bool IsThief = false;        // carried and copied; the thief count reads it
    int UnlockOrder = 0;         // among locked skins the lowest unlocks next; ties keep catalogue order

    Skin() = default;
    Skin(const Skin&) = default;
    Skin& operator=(const Skin&) = default;
    Skin(bool activated, bool defaultSkin, bool isBaseMesh, bool unlocked, std::string id, SkinPrefab prefab,
         engine::Color meshColor, engine::Color uiTextColor, engine::Color uiShadowColor, std::string icon,
         bool isAnimal, bool isThief, int PopulationCost)
        : Activated(activated), DefaultSkin(defaultSkin), IsBaseMesh(isBaseMesh), Unlocked(unlocked), Id(std::move(id)),
          Prefab(std::move(prefab)), MeshColor(meshColor), UITextColor(uiTextColor), UIShadowColor(uiShadowColor),
          Icon(std::move(icon)), IsAnimal(isAnimal), IsThief(isThief), UnlockOrder(PopulationCost)
    {
    }
};

} // namespace game
