#pragma once
// Draws house ads. The interface layer provides one for the desktop build; headless runs and tests use
// InstantAdPresenter or a scripted one.

#include <memory>

namespace game {

class HouseAd;

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    /// An ad opens. The presenter shows it, reads its countdown each frame and calls RequestClose when the
    /// player presses its button. It may also resolve the ad right here.
    virtual void Show(const std::shared_ptr<HouseAd>& ad) = 0;
    /// The ad has finished (by itself or by its button); called before the ad's completion callback runs.
    virtual void Hide(const HouseAd& ad) = 0;
};

} // namespace game
