#pragma once
// The idle-upgrade economy (built-in; its values never change at run time).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct IncrementalSettings {
    static constexpr std::string_view kTypeName = "IncrementalSettings";

    // the upgrade economy is on; also drives two of the loader's special rules
    bool UseIncremental = true;
    // not read (the crowd tab follows GeneralOptimisationConfig)
    bool Crowd = false;
    int Crowd_StartPrice = 400;    // price of crowd level 1 -> 2
    float Crowd_Multiplier = 1.5f; // price growth per level
    // extra starting members by level (index = level - 1)
    std::vector<int> Crowd_Levels{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // levels that are multiples of this (1 excepted) need a rewarded video
    int RV_Crowd_Force = 9;
    bool Magnet = true; // the magnet upgrade exists
    int Magnet_StartPrice = 325;
    float Magnet_Multiplier = 1.3f;
    std::vector<int> Magnet_Levels{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}; // start-magnet seconds by level
    int RV_Magnet_Force = 9;
    bool Katamari = true; // the katamari upgrade exists
    int Katamari_StartPrice = 250;
    float Katamari_Multiplier = 1.35f;
    // katamari seconds by level
    std::vector<float> Katamari_Levels{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    int RV_Katamari_Force = 9;
    bool Offline = true; // the offline-earnings upgrade exists
    int Offline_StartPrice = 350;
    float Offline_Multiplier = 1.36f;
    // population per hour away, by level
    std::vector<int> Offline_Levels{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    int RV_Offline_Force = 9;
    // smallest offline gain that opens the offline-earnings panel
    int Offline_MinimumDisplay = 1;
    int Offline_RVMultiplier = 4; // offline gain multiplier for watching the video
    bool TopUpAvailable = false;  // the too-expensive panel offers a top-up video
    double TopUpAmount = 100.0;   // population granted by that video
    bool DelayedUnlock = false;   // tabs unlock one after another

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"UseIncremental", &IncrementalSettings::UseIncremental},
                               ConfigField{"Crowd", &IncrementalSettings::Crowd},
                               ConfigField{"Crowd_StartPrice", &IncrementalSettings::Crowd_StartPrice},
                               ConfigField{"Crowd_Multiplier", &IncrementalSettings::Crowd_Multiplier},
                               ConfigField{"Crowd_Levels", &IncrementalSettings::Crowd_Levels},
                               ConfigField{"RV_Crowd_Force", &IncrementalSettings::RV_Crowd_Force},
                               ConfigField{"Magnet", &IncrementalSettings::Magnet},
                               ConfigField{"Magnet_StartPrice", &IncrementalSettings::Magnet_StartPrice},
                               ConfigField{"Magnet_Multiplier", &IncrementalSettings::Magnet_Multiplier},
                               ConfigField{"Magnet_Levels", &IncrementalSettings::Magnet_Levels},
                               ConfigField{"RV_Magnet_Force", &IncrementalSettings::RV_Magnet_Force},
                               ConfigField{"Katamari", &IncrementalSettings::Katamari},
                               ConfigField{"Katamari_StartPrice", &IncrementalSettings::Katamari_StartPrice},
                               ConfigField{"Katamari_Multiplier", &IncrementalSettings::Katamari_Multiplier},
                               ConfigField{"Katamari_Levels", &IncrementalSettings::Katamari_Levels},
                               ConfigField{"RV_Katamari_Force", &IncrementalSettings::RV_Katamari_Force},
                               ConfigField{"Offline", &IncrementalSettings::Offline},
                               ConfigField{"Offline_StartPrice", &IncrementalSettings::Offline_StartPrice},
                               ConfigField{"Offline_Multiplier", &IncrementalSettings::Offline_Multiplier},
                               ConfigField{"Offline_Levels", &IncrementalSettings::Offline_Levels},
                               ConfigField{"RV_Offline_Force", &IncrementalSettings::RV_Offline_Force},
                               ConfigField{"Offline_MinimumDisplay", &IncrementalSettings::Offline_MinimumDisplay},
                               ConfigField{"Offline_RVMultiplier", &IncrementalSettings::Offline_RVMultiplier},
                               ConfigField{"TopUpAvailable", &IncrementalSettings::TopUpAvailable},
                               ConfigField{"TopUpAmount", &IncrementalSettings::TopUpAmount},
                               ConfigField{"DelayedUnlock", &IncrementalSettings::DelayedUnlock});
    }

    friend bool operator==(const IncrementalSettings&, const IncrementalSettings&) = default;
};

} // namespace game
