/*
 * Create builds the panel, icon and two labels under a canvas and stores references to them,
 * through which Show and SetCompleted do their work, skipping any that are gone. Show sets the
 * colours and reveals the panel; SetCompleted swaps the labels and starts a delayed slide. Both
 * labels fill the same area, so just one of them is switched on at a time.
 */
#include "game/crowd/BountyPopUp.h"

#include "engine/scene/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/skins/Skin.h"

namespace game {

namespace {

engine::Text& AddLabel(engine::GameObject& parent, const char* name, const char* text)
{
    engine::GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    auto& rect = go.AddComponent<engine::RectTransform>();
    // With a zero sizeDelta the label fills exactly the area between its anchors, the right 65% of
    // the parent. On the 380 wide panel it starts at 133, clear of the icon, which ends at 14 + 82
    // = 96.
    rect.anchorMin = {0.35f, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = 40;
    label.fontStyle = engine::FontStyle::Bold;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

} // namespace

BountyPopUp& BountyPopUp::Create(engine::Transform& canvas)
{
    engine::GameObject& root = canvas.gameObject().scene().CreateGameObject("BountyPopUp", &canvas);
    auto& rect = root.AddComponent<engine::RectTransform>();
    // Anchor and pivot are both the top left corner, so the position reads as 20 in from the left
    // edge and 220 down from the top.
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {20, -220};
    rect.sizeDelta = {380, 110};
    auto& panel = root.AddComponent<engine::Image>();
    panel.cornerRadius = 18;
    panel.raycastTarget = false;

    engine::GameObject& icon = root.scene().CreateGameObject("SkinImage", &root.transform());
    auto& iconRect = icon.AddComponent<engine::RectTransform>();
    iconRect.anchorMin = iconRect.anchorMax = {0, 0.5f};
    iconRect.pivot = {0, 0.5f};
    iconRect.anchoredPosition = {14, 0};
    iconRect.sizeDelta = {82, 82};
    auto& skinImage = icon.AddComponent<engine::Image>();
    // Half of the 82 side, which rounds the square into a disc.
    skinImage.cornerRadius = 41;
    skinImage.raycastTarget = false;

    engine::Text& wanted = AddLabel(root, "WantedText", "WANTED");
    engine::Text& completed = AddLabel(root, "CompletedText", "COMPLETED");

    auto& popUp = root.AddComponent<BountyPopUp>();
    popUp.references.skinImage = engine::Ref<engine::Image>(&skinImage);
    popUp.references.panelBackground = engine::Ref<engine::Image>(&panel);
    // The labels are kept as game objects because they are switched on and off as a whole; their
    // text does not change.
    popUp.references.wantedText = engine::Ref<engine::GameObject>(&wanted.gameObject());
    popUp.references.completedText = engine::Ref<engine::GameObject>(&completed.gameObject());
    popUp.references.rect = engine::Ref<engine::RectTransform>(&rect);
    completed.gameObject().SetActive(false);
    root.SetActive(false);
    return popUp;
}

void BountyPopUp::Show(const Skin& skin)
{
    // Undoes an earlier SetCompleted together with the label switches below.
    _completed = false;
    if (engine::Image* icon = references.skinImage.Get())
        icon->color = skin.MeshColor;
    if (engine::Image* panel = references.panelBackground.Get())
        panel->color = skin.UITextColor;
    if (engine::GameObject* wanted = references.wantedText.Get())
        wanted->SetActive(true);
    if (engine::GameObject* completed = references.completedText.Get())
        completed->SetActive(false);
    gameObject().SetActive(true);
}

void BountyPopUp::SetCompleted()
{
    _completed = true;
    animatorTrigger.Invoke("BountyComplete");
    if (engine::GameObject* wanted = references.wantedText.Get())
        wanted->SetActive(false);
    if (engine::GameObject* completed = references.completedText.Get())
        completed->SetActive(true);
    engine::RectTransform* rect = references.rect.Get();
    if (!rect)
        return;
    // The tween's callbacks run over the next seconds, when the rect may already be destroyed.
    // They hold a Ref and look it up on each call instead of keeping a raw pointer.
    engine::Ref<engine::RectTransform> target(rect);
    // Starts from wherever the panel is at x, normally 20. At -400 the right edge of the 380 wide
    // panel lies at -20, fully past the left side. InBack first swings a little to the right
    // before moving off.
    engine::Tween::To(
        [target] {
            const engine::RectTransform* r = target.Get();
            return r ? r->anchoredPosition.x : 0.0f;
        },
        [target](float x) {
            if (engine::RectTransform* r = target.Get())
                r->anchoredPosition.x = x;
        },
        kSlideEndX, kSlideDuration)
        .SetDelay(kSlideDelay)
        .SetEase(engine::Ease::InBack)
        .SetTarget(*rect);
}

} // namespace game
