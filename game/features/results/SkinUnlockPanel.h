#pragma once
// The count-up after the results: the match's crowd is added to the player's population while a bar fills
// toward the next skin. Two variants: the old one counts the population up; the coins one counts the crowd
// still to convert down and the coins up. FilledImage is the bar: it fills the skin preview's silhouette.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace game {

class FilledImage : public engine::Component {
public:
    enum class FillType { Vertical, Horizontal };

    engine::Ref<engine::RawImage> rawImage; // the skin preview's render texture, when there is one
    engine::Ref<engine::Image> maskImage;   // filled along fillType
    FillType fillType = FillType::Vertical;
    float fillAmount = 0;      // 0..1
    float startPercentage = 0; // where the silhouette starts and ends, as fractions of the image's height
    float endPercentage = 1;

    /// Measures the silhouette of the preview's texture (vertical fill only): the bar then fills exactly the
    /// rows the skin covers. Without a readable preview the whole height is used.
    void CalculateBounds();
    void Update() override;
};

class SkinUnlockPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> PopulationParent;
    engine::Ref<engine::Text> PopulationCount;
    engine::Ref<engine::Image> UnlockedBackground;
    engine::Ref<engine::Image> UnlockedForeground; // black while locked, white once unlocked
    engine::Ref<engine::GameObject> RaysObject;
    engine::Ref<game::FilledImage> FilledImage;
    engine::Ref<engine::Text> coinsText;
    bool coinsVariant = false;

    void SetCoinsValue(double value);
    void SetCoinsToZero() { SetCoinsValue(0); }
};

} // namespace game
