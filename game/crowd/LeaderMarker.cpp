#include "game/crowd/LeaderMarker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
#include "game/crowd/MinionDatas.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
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

float LeaderMarker::LabelAlpha(int members)
{
    const float t =
        std::clamp(static_cast<float>(members - kFadeFrom) / static_cast<float>(kFadeTo - kFadeFrom), 0.0f, 1.0f);
    return 1 - (1 - kFadedAlpha) * t;
}

float LeaderMarker::NearEdge(const MinionLeader& leader, engine::Vec2 towardCamera)
{
    const MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return 0;
    const std::vector<MinionDatas>& members = registry->GetMinionsDatas(leader.GetTeamID());
    if (members.empty())
        return 0;
    // A share rather than the farthest member: one straggler should not drag the label away from the crowd.
    const engine::Vec2 centre = engine::ToPlane(leader.transform().position());
    _reach.clear();
    for (const MinionDatas& m : members)
        _reach.push_back(engine::Vec2::Dot(m.position - centre, towardCamera));
    const auto nth = _reach.begin() + static_cast<std::ptrdiff_t>(kEdgeShare * static_cast<float>(_reach.size() - 1));
    std::nth_element(_reach.begin(), nth, _reach.end());
    // Nor members strayed behind a building or left by a grant: a packed crowd of n reaches about
    // kPackedSpacing x sqrt(n) from its middle.
    const float packed = kPackedSpacing * std::sqrt(static_cast<float>(members.size()));
    return std::max(0.0f, std::min(*nth, packed) + kMemberRadius);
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
    // The ground direction toward the camera runs down the screen: the crowd's edge that way is its lowest.
    const engine::Vec3 forward = camera->transform().forward();
    engine::Vec2 toward{-forward.x, -forward.z};
    float edge = 0;
    if (toward.SqrMagnitude() > 1e-6f) {
        toward = toward.Normalized();
        edge = NearEdge(*leader, toward);
    }
    const engine::Vec3 edgePoint =
        edge > 0 ? camera->WorldToScreenPoint(transform().position() + engine::Vec3{toward.x, 0, toward.y} * edge)
                 : feet;
    // The label hangs from its top centre below that edge, kept inside the window.
    float top = std::min(feet.y, edgePoint.z > 0 ? edgePoint.y : feet.y) - kLabelGap;
    top = std::max(top, kLabelBox.y + kLabelMargin);
    const float half = kLabelBox.x * 0.5f;
    const float width = static_cast<float>(camera->pixelWidth());
    const float x = width > kLabelBox.x + 2 * kLabelMargin
                        ? std::clamp(feet.x, half + kLabelMargin, width - half - kLabelMargin)
                        : feet.x;
    rect->anchoredPosition = {x, top};
    _labelRect = engine::Rect(x - half, top - kLabelBox.y, kLabelBox.x, kLabelBox.y);

    const float alpha = LabelAlpha(leader->GetTeamSize() + 1);
    if (engine::Text* text = _labelText.Get())
        text->color = engine::Color(_labelColour.r, _labelColour.g, _labelColour.b, alpha);
    if (engine::Outline* outline = _labelOutline.Get())
        outline->effectColor = engine::Color(_outlineColour.r, _outlineColour.g, _outlineColour.b, alpha);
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
    _labelText = engine::Ref<engine::Text>(&text);
    _labelOutline = engine::Ref<engine::Outline>(&outline);
    _labelColour = colour;
    _outlineColour = outline.effectColor;
    LateUpdate();
}

} // namespace game
