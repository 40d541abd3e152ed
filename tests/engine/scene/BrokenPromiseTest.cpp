// What the scene's calls do with an argument that breaks their promise, in a release build: one log line
// naming the check, and the state left as it was.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Routine.h"

namespace engine {
namespace {

#ifdef NDEBUG
struct BrokenPromiseTest : testing::Test {
    Engine engine{EngineSettings{1.0 / 30.0}};
    Scene& scene()
    {
        if (!engine.scenes().IsRegistered(1)) {
            engine.scenes().Register(1, "Test", [](Scene&) {});
            engine.scenes().LoadSceneImmediately(1);
        }
        return *engine.scenes().ActiveScene();
    }
};

Routine Nothing() { co_return; }

TEST_F(BrokenPromiseTest, EachRefusesAndLeavesThingsAsTheyWere)
{
    LogCapture log;
    GameObject& root = scene().CreateGameObject("Root");
    GameObject& child = scene().CreateGameObject("Child", &root.transform());
    root.transform().SetParent(&child.transform()); // a loop
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(child.transform().parent(), &root.transform());
    child.transform().SetParent(&child.transform()); // itself
    EXPECT_EQ(child.transform().parent(), &root.transform());

    ObjectPool pool(scene(), nullptr, 4); // no template
    EXPECT_EQ(pool.GetNext(), nullptr);

    Routine spent = Nothing();
    engine.routines().Start(std::move(spent), {}, nullptr);
    EXPECT_FALSE(engine.routines().Start(std::move(spent), {}, nullptr).IsRunning()); // moved from: nothing to run

    int checks = 0;
    for (const auto& line : log.Lines())
        checks += line.level == LogLevel::Error && line.text.starts_with("[Check] failed");
    EXPECT_EQ(checks, 3); // one per call site: the loop, the template, the routine
}
#endif

} // namespace
} // namespace engine
