/*
 * Turns the count of earned skins into population thresholds, from the configured list first and
 * by formula past its end. Both price getters go through the cached counter, so even a price
 * lookup may write to the record.
 */
#include "game/skins/SkinPrices.h"

#include <algorithm>

#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ItemsConfig.h"

namespace game::SkinPrices {

double GetPriceForIndex(const ItemsConfig& items, int index)
{
    if (index < 0)
        return 0;
    if (static_cast<size_t>(index) < items.SkinPrices.size())
        return items.SkinPrices[static_cast<size_t>(index)];
    // Integer division makes the multiplier grow in steps: with IncrementIncrease 10, index 7
    // gives 0, raised to 1, and index 25 gives 2. With base 100 and Increment 5, index 25 then
    // costs 100 + 5 * 2 * 25 = 350.
    const int multiplier = items.IncrementIncrease == 0 ? 1 : std::max(1, index / items.IncrementIncrease);
    return items.BaseUnlockPrice + items.Increment * multiplier * index;
}

const char* CounterKey(const ItemsConfig& items)
{
    return (items.AutoBuySkins ? GameConstants::AutoSkinCounter : GameConstants::SkinCounter).c_str();
}

int SkinCounter(ItemsConfig& items)
{
    if (items._skinCounter <= 0)
        items._skinCounter = BinaryPrefs::GetInt(CounterKey(items), 0);
    return items._skinCounter;
}

void SetSkinCounter(ItemsConfig& items, int value)
{
    items._skinCounter = value;
    BinaryPrefs::SetInt(CounterKey(items), value);
}

double GetPrice(ItemsConfig& items) { return GetPriceForIndex(items, SkinCounter(items)); }

double GetPreviousPrice(ItemsConfig& items)
{
    const int counter = SkinCounter(items);
    return counter <= 0 ? 0 : GetPriceForIndex(items, counter - 1);
}

ItemsRef Items()
{
    if (ItemsConfig* record = ConfigState<ItemsConfig>())
        return {record};
    // No loader: a fresh record each time, so nothing is cached across hosts.
    static ItemsConfig defaults;
    // Overwrites the one shared object, so a reference kept from an earlier call loses its cached
    // counter too.
    defaults = ItemsConfig{};
    return {&defaults};
}

} // namespace game::SkinPrices
