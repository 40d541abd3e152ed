/*
 * Carries one ad from opening to a single closing report. Advance adds up real time and ends the
 * ad at its duration, RequestClose may end it sooner, and CompleteNow jumps to the end. All three
 * go through Finish, which runs the callback.
 */
#include "game/services/HouseAd.h"

#include <algorithm>
#include <utility>

namespace game {

HouseAd::HouseAd(HouseAdKind kind, std::string placement, float durationSeconds, float skipAfterSeconds,
                 std::function<void(bool)> onFinished)
    : _kind(kind), _placement(std::move(placement)), _duration(std::max(0.0f, durationSeconds)),
      _skipAfter(std::max(0.0f, skipAfterSeconds)), _onFinished(std::move(onFinished))
{
}

bool HouseAd::CanClose() const
{
    if (_finished)
        return false;
    return _kind == HouseAdKind::RewardedVideo || _elapsed >= _skipAfter;
}

void HouseAd::RequestClose()
{
    if (!CanClose())
        return;
    // A 30 s video closed at 12 s reports false; an interstitial reports true even when skipped.
    Finish(_kind == HouseAdKind::Interstitial || _elapsed >= _duration);
}

void HouseAd::CompleteNow()
{
    if (_finished)
        return;
    _elapsed = _duration;
    Finish(true);
}

void HouseAd::Advance(float realSeconds)
{
    // The negated test also turns away NaN, which would otherwise stay in _elapsed.
    if (_finished || !(realSeconds > 0))
        return;
    _elapsed += realSeconds;
    if (_elapsed >= _duration)
        Finish(true);
}

void HouseAd::Finish(bool watched)
{
    if (_finished)
        return;
    _finished = true;
    _watched = watched;
    // Moved out first: the callback may start the next ad and drop the last reference to this one.
    auto callback = std::move(_onFinished);
    _onFinished = nullptr;
    if (callback)
        callback(watched);
}

} // namespace game
