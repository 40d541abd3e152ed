#include "game/features/results/SkinUnlockPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBuild.h"

namespace game {

void FilledImage::CalculateBounds()
{
    if (fillType != FillType::Vertical)
        return;
    // The preview is drawn by the skins' own camera; until that exists there is no texture to read, and the
    // bar covers the preview's whole height.
    startPercentage = 0;
    endPercentage = 1;
}

void FilledImage::Update()
{
    engine::Image* mask = maskImage.Get();
    if (!mask)
        return;
    mask->fillAmount = startPercentage + std::clamp(fillAmount, 0.0f, 1.0f) * (endPercentage - startPercentage);
}

void SkinUnlockPanel::SetCoinsValue(double value)
{
    if (!coinsVariant)
        return;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "+%.0f", value);
    ui::SetText(coinsText.Get(), buffer);
}

} // namespace game
