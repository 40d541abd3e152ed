/*
 * Plays one floating text of the feedback pool. SpawnFeedback sets the label and starts a tween
 * sequence that moves a world point and fades the colour, while LateUpdate projects that point
 * onto the canvas each frame. Deactivating the object ends the run: the sequence does it at its
 * end, and OnDisable stops whatever still plays.
 */
#include "game/ui/InGameFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/ui/UIBuild.h"

namespace game {

// Can be called again on a reused object, because it kills the previous sequence before starting a
// new one. Without a GameManager the text is shown; only a match with feedbacks switched off
// suppresses it.
void InGameFeedback::SpawnFeedback(const std::string& text, engine::Color color, float size, engine::Vec3 position)
{
    const GameManager* match = GameManager::Instance();
    if (match && !match->Debug().EnableFeedbacks) {
        gameObject().SetActive(false); // straight back to the pool
        return;
    }
    camera = engine::Camera::main();
    engine::Text* label = Text.Get();
    if (!label)
        return;
    label->text = text;
    ui::SetTextColor(label, color);
    // A size of 20 gives 52 units; 100 would give 260 and is capped at 200.
    label->fontSize = std::clamp(static_cast<int>(std::lround(size * kCanvasUnitsPerSize)), 8, 200);
    _world = position;
    _sequence.Kill();
    engine::Ref<InGameFeedback> self(this);
    engine::Ref<engine::Text> textRef(label);
    const float z0 = position.z;
    _sequence = engine::TweenSequence::Create();
    _sequence.Append(engine::Tween::Value(z0, z0 - kRise, kSeconds, [self](float z) {
        if (InGameFeedback* f = self.Get())
            f->_world.z = z;
    }));
    // Starts at 0.5 s and lasts 0.5 s, so it ends together with the movement and the callback
    // below runs at 1 s.
    _sequence.Insert(kFadeDelay,
                     engine::Tween::Fade([textRef] { return textRef ? textRef->color : engine::Color::White(); },
                                         [textRef](engine::Color c) {
                                             if (engine::Text* t = textRef.Get())
                                                 t->color = c;
                                         },
                                         0.0f, kSeconds - kFadeDelay));
    _sequence.AppendCallback([self] {
        if (InGameFeedback* f = self.Get()) {
            f->_sequence.Kill();
            f->gameObject().SetActive(false);
        }
    });
    _sequence.SetTarget(gameObject());
    // Places the text at once, so it is not drawn at its previous spot.
    LateUpdate();
}

void InGameFeedback::LateUpdate()
{
    engine::Camera* cam = camera.Get();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    auto* parent = rect && rect->transform().parent()
                       ? rect->transform().parent()->gameObject().GetComponent<engine::RectTransform>()
                       : nullptr;
    if (!cam || !rect || !parent)
        return;
    // Example of the flip below: with 1920 camera pixels, y 1500 becomes 420 from the top.
    const engine::Vec3 s = cam->WorldToScreenPoint(_world);
    // Moved far away instead of deactivated, since deactivating would kill the sequence.
    if (s.z <= 0) { // behind the camera: nothing to show
        rect->anchoredPosition = {1e5f, 1e5f};
        return;
    }
    // Camera pixels count up from the bottom, UI screen pixels down from the top.
    rect->anchoredPosition = parent->ScreenToLocal({s.x, static_cast<float>(cam->pixelHeight()) - s.y});
}

void InGameFeedback::OnDisable() { _sequence.Kill(); }

} // namespace game
