#pragma once

#include <memory>

#include "game/services/IAdPresenter.h"

namespace game {

/// Resolves every ad the moment it opens: rewarded videos count as watched or closed early as chosen.
class InstantAdPresenter final : public IAdPresenter {
public:
    explicit InstantAdPresenter(bool watchRewardedVideos = true) : _watch(watchRewardedVideos) {}
    void SetWatchRewardedVideos(bool watch) { _watch = watch; }
    void Show(const std::shared_ptr<HouseAd>& ad) override;
    void Hide(const HouseAd&) override {}

private:
    bool _watch;
};

} // namespace game
