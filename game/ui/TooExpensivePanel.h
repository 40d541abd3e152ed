#pragma once
// The popup a buy button opens when the balance cannot pay: it says so, offers to play a match to earn more
// and, when the upgrade economy's top-up is available and a rewarded video is ready, a video that adds
// `TopUpAmount` to the balance instead. Opened by the upgrade tabs (IncrementalManager::tooExpensive); a
// modal card over the home screen. Main thread only.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace game {

struct IncrementalSettings;

class TooExpensivePanel : public engine::Component {
public:
    struct EditorReferences {
        engine::Ref<engine::GameObject> TooExpensivePanel; // the popup's root
        engine::Ref<engine::Text> TopUpText;
        engine::Ref<engine::Button> TopUpButton;
        engine::Ref<engine::Button> SecondaryPlayButton;
        engine::Ref<engine::Button> CloseButton;
    } references;

    /// Whether the popup offers the top-up video rather than the play button.
    static bool TopUpOffered(const IncrementalSettings& settings, bool videoAvailable);
    /// Builds the popup (hidden) over the home panel.
    static TooExpensivePanel& Build(engine::Scene& scene, engine::Transform& panel);

    void ShowTooExpensive();
    /// The top-up button: the video adds TopUpAmount when watched; the popup closes either way.
    void TopUpWithRV();
    void Hide();
    bool IsOpen() const;

    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _tooExpensive = 0, _topUp = 0, _play = 0, _close = 0;
};

} // namespace game
