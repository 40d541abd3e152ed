#pragma once
// The "wanted" pop-up: the bounty team's colours on a panel with a wanted text; when the bounty dies it
// switches to the completed text and slides off to the left.

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

struct Skin;

class BountyPopUp : public engine::Component {
public:
    static constexpr float kSlideDelay = 3; // seconds the completed text stays before sliding away
    static constexpr float kSlideDuration = 0.3f;
    static constexpr float kSlideEndX = -400; // anchored x, off the left edge

    struct EditorReferences {
        engine::Ref<engine::Image> skinImage;
        engine::Ref<engine::Image> panelBackground;
        engine::Ref<engine::GameObject> wantedText;
        engine::Ref<engine::GameObject> completedText;
        engine::Ref<engine::RectTransform> rect; // slid away once completed
    } references;

    /// Animator triggers ("BountyComplete"); the pop-up's animation listens.
    engine::Event<const std::string&> animatorTrigger;

    /// Builds the pop-up under a canvas node, hidden.
    static BountyPopUp& Create(engine::Transform& canvas);

    void Show(const Skin& skin);
    void SetCompleted();
    bool IsCompleted() const { return _completed; }

private:
    bool _completed = false;
};

} // namespace game
