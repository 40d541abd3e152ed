#pragma once
// An install that an older build of the game started once carries the preference "first_launch"; the SDK
// counts launches under "Nimbra_AppLaunchCount" instead. At creation the old key becomes a launch count of 2
// and goes; on any other install this does nothing. A component of the game scene; main thread only.

#include <string>

#include "engine/scene/Component.h"

namespace game {

class Migration : public engine::Component {
public:
    static inline const std::string kFirstLaunch = "first_launch";
    static inline const std::string kAppLaunchCount = "Nimbra_AppLaunchCount";

    /// The migration itself; returns whether there was anything to migrate.
    static bool Run();

    void Awake() override { Run(); }
};

} // namespace game
