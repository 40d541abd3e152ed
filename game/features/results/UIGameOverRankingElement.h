#pragma once
// One row of the results' ranking: place (a medal for the first three), the crowd's size, the leader's name
// and the stars the place earns. The player's row is drawn in its team's colour with white type; the other
// rows are dark with type in their team's colour. Rows slide in from the left one after another.

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

/// Stars a place earns (1-based); a place outside the table, such as a dead leader's or -3, gives one.
int StarsForPlace(int place);

class UIGameOverRankingElement : public engine::Component {
public:
    static constexpr float kPopSeconds = 0.3f;

    struct References {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Image> Background;
        engine::Ref<engine::Image> BackgroundShadow;
        engine::Color BackgroundColor{0.106f, 0.133f, 0.2f, 0.9f}; // the rows of other teams
        engine::Ref<engine::Image> Icon;
        engine::Ref<engine::Image> IconNew;
        engine::Ref<engine::Text> TextMinion;
        engine::Ref<engine::Text> TextMinionNew;
        engine::Ref<engine::Text> TextPseudo;
        engine::Ref<engine::GameObject> FirstPositionText;
        engine::Ref<engine::GameObject> SecondPositionText;
        engine::Ref<engine::GameObject> ThirdPositionText;
        engine::Ref<engine::Text> TextPosition;
        engine::Ref<engine::GameObject> DeathImage;
        engine::Ref<engine::Text> TextRank;
        engine::Ref<engine::GameObject> star;
        engine::Ref<engine::GameObject> followerCountOld;
        engine::Ref<engine::GameObject> followerCountNew;
    } references;

    std::array<float, 2> inOutPositionX{-1600, 0}; // x when hidden, x when shown
    bool IsPlayer = false;
    int position = 0; // 0-based place
    bool coinsVariant = false;

    int Stars() const { return StarsForPlace(position + 1); }
    void Set(int minionCount, const std::string& pseudo, engine::Color colour, bool isDead, int position,
             bool isPlayer);
    void Pop(float delay, int spot);
};

} // namespace game
