/*
 * Drives the node's scale from unscaled time, so the pulse goes on while scaled time is stopped.
 */
#include "game/ui/PulseAnimator.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void PulseAnimator::Update()
{
    _time += engine::Time::UnscaledDeltaTime();
    const float phase = std::fmod(_time, period) / period;
    // With amount 0.14, phase 0 gives 1, phase 0.5 gives 1.14, and the end returns to 1.
    const float s = 1 + amount * 0.5f * (1 - std::cos(phase * 2 * engine::kPi));
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        rect->scale = {s, s};
}

void PulseAnimator::OnDisable()
{
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        rect->scale = {1, 1};
}

} // namespace game
