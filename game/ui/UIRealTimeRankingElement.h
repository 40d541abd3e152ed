#pragma once
// One row of the live ranking. It has two looks, of which one shows: the "old" one (one line "x12  Name") and
// the "new" one of the coins variant (name and count apart). Driven by HudPanel's ranking refresh.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class RankingElementSubView {
public:
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> positionText;
    engine::Ref<engine::Text> playerText; // new look only
};

class UIRealTimeRankingElement : public engine::Component {
public:
    RankingElementSubView oldElementView;
    RankingElementSubView newElementView;

    void Set(int minionCount, int position, const std::string& pseudo);
    void SetBarColor(bool isLocalPlayer, engine::Color color);
    void SetDisplay(bool display);

    /// The sub-view that shows now (the coins variant picks the new one).
    const RankingElementSubView& Visible() const;

private:
    RankingElementSubView& VisibleView();
};

/// Whether the coins variant (the "new" layouts) is on now.
bool CoinsVariant();

} // namespace game
