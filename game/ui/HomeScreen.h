#pragma once
// The home screen and its settings popup, built like the HUD (see HudScreen.h): art in assets/ui/home/, the
// layout table at the top of HomeScreen.cpp in canvas units of the 1080 x 1920 reference, widgets tagged
// ui::kWidgetTag for the layout checks, and the controllers' references wired here.

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class HomeScreen {
public:
    /// Builds the home screen on the home canvas and adds its HomeManager and UISettings. Returns the layer
    /// over the home panel where the home screen's offers go, under the settings popup.
    static engine::GameObject& Build(engine::Scene& scene, engine::GameObject& homeCanvas);
};

} // namespace game
