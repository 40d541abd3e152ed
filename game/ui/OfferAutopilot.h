#pragma once
// Answers the screens' offers on autopilot (headless runs, the soak, ./play without a display): each screen
// presents what it offers with the answers it takes, and when the autopilot runs it picks one by its own
// seeded stream after a short real-time wait, so that unattended matches go through every branch and replay.
// Without an autopilot the offer waits for the player's tap. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

struct OfferAnswer {
    std::string offer;  // "half_time", "extra_time", "double_reward"
    std::string answer; // one of the offer's answers
};

class OfferAutopilot : public engine::Singleton<OfferAutopilot> {
public:
    struct Offer {
        std::string name;
        std::vector<std::string> answers;   // at least one
        std::vector<float> delays;          // real seconds before each answer is given (0 when missing)
        std::function<void(size_t)> answer; // called with the chosen index; may find its screen gone
    };

    /// Seeds the streams of the autopilots made from now on (the runner: the match's seed).
    static void SetSeed(uint64_t seed) { _seed = seed; }
    /// Every offer answered since the last Clear, in order; kept across scene loads.
    static const std::vector<OfferAnswer>& Answered() { return _answered; }
    static void Clear() { _answered.clear(); }

    /// Hands the offer to the running autopilot; false when there is none (the player answers).
    static bool Present(Offer offer);

    void Awake() override;

private:
    static inline uint64_t _seed = 1;
    static inline std::vector<OfferAnswer> _answered;
    engine::RandomStream _random;
};

} // namespace game
