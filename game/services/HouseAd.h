#pragma once
// One house ad on screen: a rewarded video (a countdown with a close button) or an interstitial (a card
// that can be skipped after a moment). The SDK advances it in real time; the presenter draws it from this
// state and calls RequestClose when the player presses its button. It finishes exactly once.

#include <functional>
#include <string>

namespace game {

enum class HouseAdKind { RewardedVideo, Interstitial };

class HouseAd {
public:
    /// onFinished(watched) runs once when the ad closes; watched is true only for a rewarded video that
    /// ran to the end of its countdown (and always true for an interstitial).
    HouseAd(HouseAdKind kind, std::string placement, float durationSeconds, float skipAfterSeconds,
            std::function<void(bool watched)> onFinished);

    HouseAdKind Kind() const { return _kind; }
    const std::string& Placement() const { return _placement; }
    float Duration() const { return _duration; }
    float Elapsed() const { return _elapsed; }
    float Remaining() const { return _duration > _elapsed ? _duration - _elapsed : 0.0f; }
    /// Whether the ad's button works now: a rewarded video can always be closed (forfeiting the reward
    /// before the end), an interstitial can be skipped once its skip delay has passed.
    bool CanClose() const;
    bool IsFinished() const { return _finished; }
    bool Watched() const { return _watched; }

    /// The player pressed the ad's button. Ignored while CanClose is false.
    void RequestClose();
    /// Runs the ad to its end at once (presenters that resolve without showing anything).
    void CompleteNow();
    /// Closes the ad without running its callback (the SDK is shutting down).
    void Abandon()
    {
        _finished = true;
        _onFinished = nullptr;
    }
    /// Advances the countdown by real seconds; the ad closes by itself when it reaches its end.
    void Advance(float realSeconds);

private:
    void Finish(bool watched);

    HouseAdKind _kind;
    std::string _placement;
    float _duration;
    float _skipAfter;
    float _elapsed = 0;
    bool _finished = false;
    bool _watched = false;
    std::function<void(bool)> _onFinished;
};

} // namespace game
