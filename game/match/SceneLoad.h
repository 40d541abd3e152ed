#pragma once
// What one load of the game scene sets up before the match controller takes over, and which scene a finished
// match reloads. Main thread only.

namespace engine {
class GameObject;
}

namespace game {

class SceneLoad {
public:
    /// At the controller's creation: the target frame rate, the sound switch (the audio system shut down or
    /// brought back), and the water outline (on, off, or absent), reported to the crash reporter.
    static void ApplySettings(engine::GameObject* water);
    /// The build index a finished match reloads: the lobby when the map configuration asks for it and it is
    /// registered, otherwise the game scene.
    static int SceneAfterMatch();
};

} // namespace game
