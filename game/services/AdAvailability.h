#pragma once
// When a kind of house ad can be shown: always, never, or once a pacing interval of real seconds has passed
// since the last one closed. In remote configuration it reads "always", "never" or a number of seconds.

#include <string>

#include <nlohmann/json.hpp>

#include "game/config/ConfigReflection.h"

namespace game {

struct AdAvailability {
    enum class Mode { Always, Never, Paced };
    Mode mode = Mode::Always;
    float intervalSeconds = 0; // Paced only

    static AdAvailability Always() { return {}; }
    static AdAvailability Never() { return {Mode::Never, 0}; }
    static AdAvailability Paced(float seconds) { return {Mode::Paced, seconds}; }

    /// secondsSinceLast: real seconds since the last ad of this kind closed; negative when none has yet.
    bool Allows(double secondsSinceLast, bool ignorePacing) const
    {
        switch (mode) {
        case Mode::Never:
            return false;
        case Mode::Always:
            return true;
        case Mode::Paced:
            return ignorePacing || secondsSinceLast < 0 || secondsSinceLast >= intervalSeconds;
        }
        return false;
    }

    friend bool operator==(const AdAvailability&, const AdAvailability&) = default;
};

template <>
struct ConfigCodec<AdAvailability> {
    static std::string TypeName() { return "\"always\", \"never\" or a number of seconds"; }
    static bool Read(const nlohmann::json& j, AdAvailability& out)
    {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "always")
                out = AdAvailability::Always();
            else if (s == "never")
                out = AdAvailability::Never();
            else
                return false;
            return true;
        }
        if (j.is_number() && j.get<double>() >= 0 && j.get<double>() < 1e9) {
            // Zero decided on the float: 1e-50 seconds is no pause either, and reads back as "always".
            const float seconds = j.get<float>();
            out = seconds == 0 ? AdAvailability::Always() : AdAvailability::Paced(seconds);
            return true;
        }
        return false;
    }
    static nlohmann::json Write(const AdAvailability& a)
    {
        switch (a.mode) {
        case AdAvailability::Mode::Never:
            return "never";
        case AdAvailability::Mode::Paced:
            return a.intervalSeconds;
        case AdAvailability::Mode::Always:
            break;
        }
        return "always";
    }
};

} // namespace game
