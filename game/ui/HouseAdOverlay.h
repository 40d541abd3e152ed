#pragma once
// The desktop build's house ads: a full-screen card over the game with a countdown and a close (or skip)
// button. Lives in the persistent scene so that an ad shown during a scene load stays up.

#include <memory>

#include "engine/scene/Component.h"
#include "game/services/IAdPresenter.h"

namespace engine {
class Text;
class Button;
} // namespace engine

namespace game {

class HouseAdOverlay : public engine::Component, public IAdPresenter {
public:
    /// Builds the overlay in the persistent scene and returns it; the caller installs it on the SDK.
    static std::shared_ptr<IAdPresenter> Create();

    void Show(const std::shared_ptr<HouseAd>& ad) override;
    void Hide(const HouseAd& ad) override;
    void Update() override;

private:
    std::shared_ptr<HouseAd> _ad;
    engine::GameObject* _card = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _countdown = nullptr;
    engine::Text* _buttonLabel = nullptr;
    engine::Button* _button = nullptr;
};

} // namespace game
