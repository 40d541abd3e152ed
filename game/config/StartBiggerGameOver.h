#pragma once
// The results screen's start-bigger offer (built-in). Most fields are carried but not read.

#include <string>
#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct StartBiggerGameOver {
    static constexpr std::string_view kTypeName = "StartBiggerGameOver";

    // the start-bigger offer replaces part of the leave flow
    bool StartBigger = false;
    int CoolDown = 0; // not read
    // members granted at the start of the next match after the video
    int MinionCount = 10;
    bool BadGameTrigger = false; // not read
    // not read
    std::string BadGameMessage = "Your score was lower than {0}% of the players, start bigger to get <b>REVENGE</b>!";
    int BadGamePositionTrigger = 5; // not read
    int BadGameMaxPercent = 80;     // not read
    int BadGameMinPercent = 50;     // not read
    bool FirstGameTrigger = false;  // not read
    // not read
    std::string FirstGameMessage = "Your score was lower than {0}% of the players, start bigger to get <b>REVENGE</b>!";
    int FirstGamePositionTrigger = 5; // not read
    int FirstGameMaxPercent = 80;     // not read
    int FirstGameMinPercent = 50;     // not read
    bool DeathTrigger = false;        // not read
    // not read
    std::string DeathMessage = "You have been killed faster than {0}% of the players, start bigger to <b>REVENGE</b>!";
    int DeathMaxPercent = 80; // not read
    int DeathMinPercent = 50; // not read
    // with StartBigger, the start-bigger step comes after the interstitial
    bool AfterFS = true;

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"StartBigger", &StartBiggerGameOver::StartBigger},
                               ConfigField{"CoolDown", &StartBiggerGameOver::CoolDown},
                               ConfigField{"MinionCount", &StartBiggerGameOver::MinionCount},
                               ConfigField{"BadGameTrigger", &StartBiggerGameOver::BadGameTrigger},
                               ConfigField{"BadGameMessage", &StartBiggerGameOver::BadGameMessage},
                               ConfigField{"BadGamePositionTrigger", &StartBiggerGameOver::BadGamePositionTrigger},
                               ConfigField{"BadGameMaxPercent", &StartBiggerGameOver::BadGameMaxPercent},
                               ConfigField{"BadGameMinPercent", &StartBiggerGameOver::BadGameMinPercent},
                               ConfigField{"FirstGameTrigger", &StartBiggerGameOver::FirstGameTrigger},
                               ConfigField{"FirstGameMessage", &StartBiggerGameOver::FirstGameMessage},
                               ConfigField{"FirstGamePositionTrigger", &StartBiggerGameOver::FirstGamePositionTrigger},
                               ConfigField{"FirstGameMaxPercent", &StartBiggerGameOver::FirstGameMaxPercent},
                               ConfigField{"FirstGameMinPercent", &StartBiggerGameOver::FirstGameMinPercent},
                               ConfigField{"DeathTrigger", &StartBiggerGameOver::DeathTrigger},
                               ConfigField{"DeathMessage", &StartBiggerGameOver::DeathMessage},
                               ConfigField{"DeathMaxPercent", &StartBiggerGameOver::DeathMaxPercent},
                               ConfigField{"DeathMinPercent", &StartBiggerGameOver::DeathMinPercent},
                               ConfigField{"AfterFS", &StartBiggerGameOver::AfterFS});
    }

    friend bool operator==(const StartBiggerGameOver&, const StartBiggerGameOver&) = default;
};

} // namespace game
