#pragma once
// A leader's marker: on screen, its name, its crowd count and a small arrow above the leader; off screen, a
// pointer at the window's edge with the count. OffScreenIndicator (on the leader) places the two parts; the
// leader's events colour, name and mark it. Count badges grow with the number of digits.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class UIArrowhead : public engine::Component {
public:
    // Badge widths per number of digits, in the arrowhead's canvas units before scaling.
    static constexpr float kSingleDigitWidth = 99;
    static constexpr float kDoubleDigitWidth = 126;
    static constexpr float kTripleDigitWidth = 159;
    static constexpr float kQuadrupleDigitWidth = 192;
    static constexpr float kBountySize = 192;
    static constexpr float kBadgeWidthFactor = 1.15f;
    /// The smallest scale a marker is drawn at in a window whose shorter side is at least kReadableSide pixels:
    /// its count (58 units tall) stays about 21 pixels high, readable in a phone-sized or landscape window,
    /// where the window-height scale alone would shrink it to a speck. Smaller windows shrink it in proportion.
    static constexpr float kMinReadableScale = 0.36f;
    static constexpr float kReadableSide = 540;

    struct References {
        engine::Ref<engine::RectTransform> rect; // covers its canvas; the two parts are placed inside it
        engine::Ref<engine::RectTransform> InsideScreenObject;
        engine::Ref<engine::Text> InsideMinionCount;
        engine::Ref<engine::Text> InsideNameText;
        engine::Ref<engine::Image> InsideArrowImage;
        engine::Ref<engine::Image> InsideCountBackground;
        engine::Ref<engine::Image> RankImage;
        engine::Ref<engine::RectTransform> OutsideScreenObject;
        engine::Ref<engine::Text> OutsideMinionCount;
        engine::Ref<engine::Image> OutsideArrowImage;
        engine::Ref<engine::Image> OutsideCountBackground;
        engine::Sprite SingleDigitSprite, DoubleDigitSprite, TripleDigitSprite, QuadrupleDigitSprite, BountySprite;
    } references;
    float initScale = 1;
    /// The floor of the marker's scale in this window (see kMinReadableScale).
    float MinScale() const { return _minScale; }
    bool bounty = false;

    void SetColor(engine::Color color);
    void SetPlayerName(const std::string& name);
    void SetRankImage(int rank);
    void SetMinionCount(int count);
    void SetBounty() { bounty = true; }
    /// Keeps the edge pointer's count upright while the pointer turns to its leader.
    void KeepCountUpright(float pointerDegrees);

    void Awake() override;

private:
    int _shownCount = -1;
    float _minScale = kMinReadableScale;
};

} // namespace game
