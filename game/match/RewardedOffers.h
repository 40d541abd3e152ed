#pragma once
// The rewarded offers around a match: extra members before it (from the home screen: the get-bigger offer,
// its bigger second offer, and the members a lost match's offer gives back) and the double reward after it.
// Each shows its video or interstitial through the SDK and grants through the spawner when one is there.
// Main thread only.

namespace game {

class RewardedOffers {
public:
    static void RewardedDoubleXP();
    static void RewardedAdditionalMinion();
    static void RewardedBiggerAdditionalMinion();
    static void GetLossMinions();
};

} // namespace game
