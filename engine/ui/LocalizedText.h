#pragma once
// Fills the Text on the same object with the current language's text for a phrase key when enabled.

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class LocalizedText : public Component {
public:
    std::string key;

    /// Sets the text again, after a language change.
    void Refresh();
    void OnEnable() override { Refresh(); }
};

} // namespace engine
