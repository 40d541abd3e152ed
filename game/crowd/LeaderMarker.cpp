#include "game/crowd/LeaderMarker.h"

#include <cmath>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/crowd/MinionLeader.h"
#include "game/skins/Inventory.h"

namespace game {
namespace {

constexpr engine::Vec2 kLabelBox{96, 34}; // pixels; "YOU" at kLabelSize in bold fits with room
constexpr engine::Color kDarkOutline{0.05f, 0.06f, 0.1f, 1};
constexpr engine::Color kLightOutline{1, 1, 1, 1};
constexpr int kLabelSorting = -10; // under the HUD's canvases

} // namespace

void LeaderMarker::Update()
{
    MinionLeader* leader = gameObject().GetComponent<MinionLeader>();
    if (!leader)
        return;
    // The spawner tells the player's leader apart after the template is made, so the choice waits for a frame.
    if (!_decided) {
        _decided = true;
        if (leader->IsPlayer)
            Mark(*leader);
    }
    engine::GameObject* ring = _ring.Get();
    if (!ring)
        return;
    if (leader->IsDead) { // the body may stay in the streets as somebody else's member
        ring->SetActive(false);
        if (engine::GameObject* label = _label.Get())
            label->SetActive(false);
        return;
    }
    float scale = kRingRadius * 2;
    if (leader->GetTeamSize() < kSmallCrowd) {
        _phase += engine::Time::DeltaTime();
        scale *= 1 + kPulseAmount * std::sin(2 * engine::kPi * kPulseHz * _phase);
    } else {
        _phase = 0;
    }
    ring->transform().SetLocalScale({scale, 1, scale});
}

void LeaderMarker::LateUpdate()
{
    engine::RectTransform* rect = _labelNode.Get();
    engine::Camera* camera = engine::Camera::main();
    const MinionLeader* leader = gameObject().GetComponent<MinionLeader>();
    if (!rect || !camera || !leader || leader->IsDead)
        return;
    const engine::Vec3 feet = camera->WorldToScreenPoint(transform().position());
    const bool inFront = feet.z > 0;
    rect->gameObject().SetActive(inFront);
    if (!inFront)
        return;
    // The label hangs from its top centre just below the feet: the crown sits above the head, higher on screen.
    rect->anchoredPosition = {feet.x, feet.y - kLabelGap};
    _labelRect = engine::Rect(feet.x - kLabelBox.x * 0.5f, feet.y - kLabelGap - kLabelBox.y, kLabelBox.x, kLabelBox.y);
}

void LeaderMarker::OnEnable()
{
    if (engine::GameObject* label = _label.Get())
        label->SetActive(true);
}

void LeaderMarker::OnDisable()
{
    // A dead or hidden leader takes its label along.
    if (engine::GameObject* label = _label.Get())
        label->SetActive(false);
}

void LeaderMarker::OnDestroy()
{
    if (engine::GameObject* label = _label.Get())
        label->Destroy();
}

void LeaderMarker::Mark(MinionLeader& leader)
{
    engine::Color colour = Inventory::ForTeam(leader.GetTeamID()).UITextColor;
    colour.a = 1;
    engine::Scene& scene = gameObject().scene();
    engine::GameObject& ring = scene.CreateGameObject("LeaderRing", &transform());
    ring.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("leader_ring"),
                                            std::make_shared<engine::Material>(colour, "leader_ring"));
    ring.transform().SetLocalScale({kRingRadius * 2, 1, kRingRadius * 2});
    _ring = engine::Ref<engine::GameObject>(&ring);

    // A root canvas in window pixels; the label's anchor is the window's bottom-left corner.
    engine::GameObject& root = scene.CreateGameObject("PlayerLabelCanvas");
    root.AddComponent<engine::Canvas>().sortingOrder = kLabelSorting;
    engine::GameObject& node = scene.CreateGameObject("PlayerLabel", &root.transform());
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = kLabelBox;
    auto& text = node.AddComponent<engine::Text>();
    text.text = "YOU";
    text.fontSize = kLabelSize;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = colour;
    text.raycastTarget = false;
    auto& outline = node.AddComponent<engine::Outline>();
    const float luminance = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
    outline.effectColor = luminance < 0.4f ? kLightOutline : kDarkOutline;
    outline.effectDistance = {2.5f, -2.5f};
    _label = engine::Ref<engine::GameObject>(&root);
    _labelNode = engine::Ref<engine::RectTransform>(&rect);
    LateUpdate();
}

} // namespace game
