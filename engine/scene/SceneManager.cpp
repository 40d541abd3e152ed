/*
 * Owns the active scene and a persistent one, and swaps the active one on request. LoadScene and
 * LoadSceneAsync only note the index in _pendingIndex, where -1 means none and a later request
 * replaces an earlier one. ProcessPendingLoad carries it out through DoLoad, which tears down the
 * old scene, runs the registered builder and raises sceneLoaded.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
SceneManager* g_current = nullptr;
}

SceneManager::SceneManager() : _persistent(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) { g_current = this; }

SceneManager::~SceneManager()
{
    // Runs while g_current is still set, so teardown handlers can call Current().
    UnloadAll();
    if (g_current == this)
        g_current = nullptr;
}

SceneManager& SceneManager::Current()
{
    if (!g_current) {
        static SceneManager fallback;
        // The constructor of the static sets this only once; later calls need it after another
        // manager has come and gone.
        g_current = &fallback;
    }
    return *g_current;
}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder)
{
    _builders[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::LoadScene(int buildIndex)
{
    _pendingIndex = buildIndex;
    _pendingDelay = 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex)
{
    _pendingIndex = buildIndex;
    // One ProcessPendingLoad call lowers this to 0 and reports 0.9; the next one loads.
    _pendingDelay = 1;
    _pendingOperation = std::make_shared<AsyncOperation>();
    return _pendingOperation;
}

void SceneManager::LoadSceneImmediately(int buildIndex) { DoLoad(buildIndex); }

void SceneManager::MoveToPersistent(GameObject& object)
{
    Scene& from = object.scene();
    if (&from != _persistent.get())
        from.MoveObjectTo(object, *_persistent);
}

void SceneManager::ProcessPendingLoad()
{
    if (_pendingIndex < 0)
        return;
    if (_pendingDelay > 0) {
        --_pendingDelay;
        if (_pendingOperation)
            _pendingOperation->progress = 0.9f;
        return;
    }
    int index = _pendingIndex;
    auto operation = std::move(_pendingOperation);
    // Cleared before the load, so a request made by a handler or builder stays pending for the
    // next call.
    _pendingIndex = -1;
    DoLoad(index);
    if (operation) {
        operation->progress = 1;
        operation->isDone = true;
        operation->completed.Invoke();
    }
}

void SceneManager::DoLoad(int buildIndex)
{
    auto it = _builders.find(buildIndex);
    if (it == _builders.end()) {
        Log::Error("[SceneManager] no scene is registered with build index " + std::to_string(buildIndex) +
                   "; register it with SceneManager::Register before loading it.");
        return;
    }
    if (_active) {
        // Called while _active still points at the scene; reset alone would null it before the
        // handlers ran.
        _active->DestroyAll();
        _active.reset();
    }
    _active = std::make_unique<Scene>(buildIndex, it->second.name);
    it->second.builder(*_active);
    sceneLoaded.Invoke(*_active);
}

void SceneManager::UnloadAll()
{
    if (_active) {
        _active->DestroyAll();
        _active.reset();
    }
    if (_persistent)
        _persistent->DestroyAll();
    // Comes last, so a load requested by a teardown handler is dropped too.
    _pendingIndex = -1;
}

} // namespace engine
