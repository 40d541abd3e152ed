#pragma once
// The population thresholds that earn skins, and the stored count of skins earned that way. The operations work
// on the ItemsConfig record they are handed, whose _skinCounter caches the stored count; the counter lives in
// the file-per-key store under "SKINUNLOCK_COUNTER_AUTO" while AutoBuySkins is on and under "SKINUNLOCK_COUNTER"
// otherwise, so the two modes count apart. Main thread only.

namespace game {

struct ItemsConfig;

namespace SkinPrices {

/// threshold(n): 0 below 0; SkinPrices[n] within the list; past it BaseUnlockPrice + Increment × max(1, n div
/// IncrementIncrease) × n (a divisor of 0 gives a multiplier of 1). Past the list the formula's value is used as
/// it comes, even where it falls below the list's last value.
double GetPriceForIndex(const ItemsConfig& items, int index);
/// The stored counter, read again from the store whenever the cache holds 0 or less.
int SkinCounter(ItemsConfig& items);
/// Caches the value and stores it at once.
void SetSkinCounter(ItemsConfig& items, int value);
/// threshold(SkinCounter): the level the total population has to reach for the next unlock.
double GetPrice(ItemsConfig& items);
/// threshold(SkinCounter - 1): the level passed last; 0 before the first unlock.
double GetPreviousPrice(ItemsConfig& items);
/// The store key of the counter for the record's AutoBuySkins.
const char* CounterKey(const ItemsConfig& items);

/// The loader's record, or (with no loader: tools, tests) a copy of the defaults that lives for this call's
/// statement only; use it as `SkinPrices::GetPrice(SkinPrices::Items())`.
struct ItemsRef {
    ItemsConfig* record;
    operator ItemsConfig&() const { return *record; }
};
ItemsRef Items();

} // namespace SkinPrices
} // namespace game
