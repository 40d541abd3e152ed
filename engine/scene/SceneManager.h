#pragma once
// Scenes by build index (0 boot, 1 game, 2 lobby), each made by a registered builder function that creates
// its objects and wires their references. A load replaces the active scene at the end of a frame; objects
// marked DontDestroyOnLoad live in the persistent scene and survive it.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

/// Progress of an asynchronous scene load; isDone turns true once the new scene is built.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    Event<> completed;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Current();

    void Register(int buildIndex, std::string name, SceneBuilder builder);
    bool IsRegistered(int buildIndex) const { return _builders.count(buildIndex) != 0; }

    /// Replaces the active scene at the end of this frame.
    void LoadScene(int buildIndex);
    /// Replaces the active scene at the end of the next frame; the operation reports progress and completion.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    /// Builds a scene right now, outside the frame loop (start-up and tests).
    void LoadSceneImmediately(int buildIndex);

    Scene* ActiveScene() const { return _active.get(); }
    Scene& PersistentScene() { return *_persistent; }
    void MoveToPersistent(GameObject& object);

    /// Raised after a scene was built, before its first frame.
    Event<Scene&> sceneLoaded;

    template <typename Fn>
    void ForEachScene(Fn&& fn)
    {
        fn(*_persistent);
        if (_active)
            fn(*_active);
    }

    /// Called by the engine at the end of every frame: performs a pending load.
    void ProcessPendingLoad();
    /// Tears down the active scene, then the persistent one.
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    void DoLoad(int buildIndex);

    std::map<int, Entry> _builders;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    int _pendingIndex = -1;
    int _pendingDelay = 0;
    std::shared_ptr<AsyncOperation> _pendingOperation;
};

} // namespace engine
