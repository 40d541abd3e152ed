#include "game/features/see_through/SeeThroughFeature.h"

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/features/see_through/TransparencyManager.h"

namespace game {
namespace {

// Buildings in the way of the player's crowd: the share of their colour left over the crowd behind them.
constexpr float kSeeThroughAlpha = 0.4f;
constexpr float kSuperSeeThroughAlpha = 0.25f; // the towers

// White like the map's scenery material: the buildings' colours are tints and stay theirs.
std::shared_ptr<engine::Material> SeeThroughMaterial(float alpha, const char* name)
{
    auto material = std::make_shared<engine::Material>(engine::Color(1, 1, 1, alpha), name);
    material->transparent = true;
    material->renderQueue = engine::Material::kQueueTransparent;
    return material;
}

class SeeThroughFeature final : public Feature {
public:
    std::string_view Name() const override { return "see-through"; }

    void Build(engine::Scene& scene, MatchContext& context) override
    {
        // It takes the camera and its rig when it wakes, with the managers: both stand by then.
        engine::Transform* parent = context.managers ? &context.managers->transform() : nullptr;
        TransparencyManager& manager =
            scene.CreateGameObject("TransparencyManager", parent).AddComponent<TransparencyManager>();
        manager.references.transparentMaterial = SeeThroughMaterial(kSeeThroughAlpha, "see-through");
        manager.references.superTransparentMaterial = SeeThroughMaterial(kSuperSeeThroughAlpha, "super see-through");
    }
};

} // namespace

std::unique_ptr<Feature> MakeSeeThroughFeature() { return std::make_unique<SeeThroughFeature>(); }

} // namespace game
