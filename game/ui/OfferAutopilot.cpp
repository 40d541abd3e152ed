/*
 * Draws one of an offer's answers when it is presented and, after that answer's delay, logs it and
 * passes its index to the offer's callback.
 */
#include "game/ui/OfferAutopilot.h"

#include <memory>

namespace game {

void OfferAutopilot::Awake()
{
    if (!RegisterInstance())
        return;
    _random.Seed(_seed ^ 0x0ffe75ULL); // apart from the gameplay stream, so answers never shift the match
}

bool OfferAutopilot::Present(Offer offer)
{
    OfferAutopilot* self = Instance();
    if (!self || offer.answers.empty() || !offer.answer)
        return false;
    const size_t pick = static_cast<size_t>(self->_random.Range(0, static_cast<int>(offer.answers.size())));
    const float delay = pick < offer.delays.size() ? offer.delays[pick] : 0.0f;
    // The lambda runs after Present has returned, so it shares ownership of the offer.
    auto shared = std::make_shared<Offer>(std::move(offer));
    self->Invoke(
        [shared, pick] {
            _answered.push_back({shared->name, shared->answers[pick]});
            shared->answer(pick);
        },
        delay, /*realTime=*/true);
    return true;
}

} // namespace game
