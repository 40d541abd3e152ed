#pragma once
// The SDK of the desktop build: it "initialises" in 0.2 s of real time, and shows house ads through the
// presenter the interface layer sets (until then no ad is available).

#include "game/services/LocalNimbraSdk.h"

namespace game {

class DesktopNimbraSdk final : public LocalNimbraSdk {
public:
    static constexpr float kInitDelaySeconds = 0.2f;
    DesktopNimbraSdk() : LocalNimbraSdk(LocalNimbraSdkSettings{kInitDelaySeconds}) {}
};

} // namespace game
