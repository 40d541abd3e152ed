#pragma once
// The SDK of headless runs and tests: it initialises on the first frame and resolves every ad at once,
// rewarded videos as watched unless told otherwise.

#include <memory>

#include "game/services/InstantAdPresenter.h"
#include "game/services/LocalNimbraSdk.h"

namespace game {

class HeadlessNimbraSdk final : public LocalNimbraSdk {
public:
    explicit HeadlessNimbraSdk(bool watchRewardedVideos = true)
        : LocalNimbraSdk(LocalNimbraSdkSettings{0.0f}),
          _presenter(std::make_shared<InstantAdPresenter>(watchRewardedVideos))
    {
        SetAdPresenter(_presenter);
    }
    /// Chooses the outcome of the next rewarded videos.
    void SetWatchRewardedVideos(bool watch) { _presenter->SetWatchRewardedVideos(watch); }

private:
    std::shared_ptr<InstantAdPresenter> _presenter;
};

} // namespace game
