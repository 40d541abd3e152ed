/*
 * Logs every hook call of small test components as text and compares the log with the expected
 * order after stepping a fixed-step engine. Recorder and Switcher append to one shared list, which
 * the fixture empties before each test, while Manager, Idle and Toucher serve the singleton, pass
 * and contact checks. The tests drive frames by hand with Step, so what happens inside a call such
 * as AddComponent or SetActive can be told apart from what waits for the next frame. The last test
 * leaves hooks aside and checks how world positions follow a parent transform.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Global, so it outlives each test's engine and scene. SetUp must clear it or entries from one
// test would appear in the next.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(_tag + ".Start"); }
    void Update() override { g_calls.push_back(_tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(_tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(_tag + ".OnDestroy"); }

private:
    std::string _tag;
};

class Manager : public Singleton<Manager> {
public:
    int id = 0;
};

struct LifecycleTest : testing::Test {
    void SetUp() override { g_calls.clear(); }
    Engine engine{EngineSettings{1.0 / 30.0}};
    // Registers and loads scene 1 on the first call, so a test needs no setup of its own. Later
    // calls return whichever scene is active at that moment: after another scene has been loaded
    // this no longer gives scene 1.
    Scene& scene()
    {
        if (!engine.scenes().IsRegistered(1)) {
            engine.scenes().Register(1, "Test", [](Scene&) {});
            engine.scenes().LoadSceneImmediately(1);
        }
        return *engine.scenes().ActiveScene();
    }
};

} // namespace

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first Step and
// runs once, just ahead of that frame's Update.
TEST_F(LifecycleTest, HooksRunInFrameOrder)
{
    GameObject& go = scene().CreateGameObject("a");
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.Step();
    engine.Step();
    go.Destroy();
    EXPECT_FALSE(go.activeInHierarchy()) << "a destroyed object is inactive at once";
    // Three Steps give only two Update and LateUpdate pairs, because the object destroyed before
    // the third takes no part in its passes. OnDestroy is in the log by the end of this Step.
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                                 "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// A component added to an inactive object gets no hook at all, not even Awake, until
// SetActive(true). The closing SetActive(false) logs OnDisable at once, with no Step in between.
TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated)
{
    GameObject& go = scene().CreateGameObject("a");
    go.SetActive(false);
    go.AddComponent<Recorder>("a");
    engine.Step();
    EXPECT_TRUE(g_calls.empty());
    go.SetActive(true);
    engine.Step();
    go.SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                                 "a.OnDisable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren)
{
    GameObject& parent = scene().CreateGameObject("p");
    GameObject& child = scene().CreateGameObject("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    parent.SetActive(false);
    // The child's own flag is untouched by its parent. Only the combined state, which takes the
    // ancestors into account, turns false.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.Destroy();
    engine.Step();
    EXPECT_EQ(g_calls.back(), "c.OnDestroy") << "children go with their parent";
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

// A Ref turns null as soon as Destroy is called, although the object is only removed later. Code
// holding a handle therefore can't reach an object that is waiting to be removed.
TEST_F(LifecycleTest, HandlesReadNullOnceDestroyed)
{
    GameObject& go = scene().CreateGameObject("a");
    Ref<Recorder> ref = &go.AddComponent<Recorder>("a");
    Ref<GameObject> objectRef = &go;
    ASSERT_TRUE(ref);
    go.Destroy();
    EXPECT_FALSE(ref) << "null before the deferred destroy happens";
    EXPECT_FALSE(objectRef);
    engine.Step();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, SingletonKeepsFirstCopyAndClearsOnDestroy)
{
    GameObject& first = scene().CreateGameObject("first");
    Manager& a = first.AddComponent<Manager>();
    GameObject& second = scene().CreateGameObject("second");
    // Instance still names the first copy right after the second is added. Finding no "second"
    // after the Step shows that the whole game object goes, not just the duplicate component.
    second.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &a);
    engine.Step();
    EXPECT_EQ(scene().Find("second"), nullptr) << "the duplicate destroyed itself";
    first.Destroy();
    engine.Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// An asynchronous load takes two Steps here: the operation is still pending after the first and
// done after the second. By then the old scene's objects have been destroyed, except the one
// marked DontDestroyOnLoad, which is found in the persistent scene instead.
TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects)
{
    engine.scenes().Register(2, "Other", [](Scene& s) { s.CreateGameObject("fresh").AddComponent<Recorder>("fresh"); });
    GameObject& keeper = scene().CreateGameObject("keeper");
    keeper.AddComponent<Recorder>("keeper");
    keeper.DontDestroyOnLoad();
    scene().CreateGameObject("temporary").AddComponent<Recorder>("temp");
    int loaded = 0;
    // Adds one for each event about scene 2 and nothing for other scenes, so a total of 1 shows
    // that the event fired exactly once for this load.
    engine.scenes().sceneLoaded.Add([&](Scene& s) { loaded += s.buildIndex() == 2; });
    auto op = engine.scenes().LoadSceneAsync(2);
    engine.Step();
    EXPECT_FALSE(op->isDone);
    engine.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "temp.OnDestroy"), g_calls.end());
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "keeper.OnDestroy"), g_calls.end());
    EXPECT_NE(engine.scenes().ActiveScene()->Find("fresh"), nullptr);
    EXPECT_NE(engine.scenes().PersistentScene().Find("keeper"), nullptr);
}

namespace {

// Updates in a shared log; its hook on the log's owner switches other components on or off mid-pass.
class Switcher : public Component {
public:
    explicit Switcher(std::string tag) : _tag(std::move(tag)) {}
    std::function<void()> onUpdate;
    void Update() override
    {
        g_calls.push_back(_tag);
        // Calling an empty std::function throws std::bad_function_call, and a Switcher may have no
        // hook set. The tag is logged first, so a component's own entry comes before any effect of
        // its hook.
        if (onUpdate)
            onUpdate();
    }

private:
    std::string _tag;
};

class Idle : public Component {}; // no hook of any pass
class Toucher : public Component {
protected:
    void OnTriggerEnter2D(Collider2D&) override {} // hidden from the outside: counted as handling contacts
};

} // namespace

// The scene keeps one list for Update and one for LateUpdate, holding only active, enabled
// components that override the hook. The sizes follow from that: first, pooled, r and last make
// four for Update, and r alone makes one for LateUpdate, while Idle and Toucher join neither.
TEST_F(LifecycleTest, PassesVisitOnlyEnabledComponentsWithTheHookInCreationOrder)
{
    GameObject& a = scene().CreateGameObject("a");
    a.AddComponent<Idle>();
    Switcher& first = a.AddComponent<Switcher>("first");
    GameObject& pool = scene().CreateGameObject("pool");
    Switcher& pooled = pool.AddComponent<Switcher>("pooled");
    pool.AddComponent<Recorder>("r");
    Switcher& last = scene().CreateGameObject("b").AddComponent<Switcher>("last");
    EXPECT_EQ(first.phases(), Component::kUpdates);
    EXPECT_EQ(a.GetComponent<Idle>()->phases(), 0);
    EXPECT_EQ(a.AddComponent<Toucher>().phases(), Component::kHandlesContacts);
    EXPECT_EQ(a.contactHandlers().size(), 1u);
    EXPECT_EQ(scene().UpdateListSize(), 4u);
    EXPECT_EQ(scene().LateUpdateListSize(), 1u);

    engine.Step();
    pool.SetActive(false);
    EXPECT_EQ(scene().UpdateListSize(), 2u) << "an inactive object's components leave the passes";
    engine.Step();
    pool.SetActive(true); // back in its place by creation order, not at the end
    g_calls.clear();
    engine.Step();
    // r is listed twice because the LateUpdate pass starts only after the whole Update pass, so
    // r.LateUpdate follows last even though r was created earlier.
    const std::vector<std::string> all{"first", "pooled", "r.Update", "last", "r.LateUpdate"};
    EXPECT_EQ(g_calls, all);

    // Mid-pass: one switched off ahead of the running entry is not visited, one switched on ahead of it is,
    // one switched on behind it waits for the next frame.
    first.onUpdate = [&] { pooled.SetEnabled(false); };
    g_calls.clear();
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "r.Update", "last", "r.LateUpdate"}));
    first.onUpdate = [&] { pooled.SetEnabled(true); };
    g_calls.clear();
    engine.Step();
    EXPECT_EQ(g_calls, all);
    first.onUpdate = nullptr;
    first.SetEnabled(false);
    // first stands before last in creation order, so the running pass has already gone by its
    // place. It is missing from this frame's log and back at the front in the next.
    last.onUpdate = [&] { first.SetEnabled(true); };
    g_calls.clear();
    engine.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pooled", "r.Update", "last", "r.LateUpdate"}));
    last.onUpdate = nullptr;
    g_calls.clear();
    engine.Step();
    EXPECT_EQ(g_calls, all);

    pool.Destroy();
    engine.Step();
    EXPECT_EQ(scene().UpdateListSize(), 2u);
    EXPECT_EQ(scene().LateUpdateListSize(), 0u);
}

// moved is created before resident, so creation order alone would put it first. Joining the
// persistent scene later places it behind the components already there.
TEST_F(LifecycleTest, ComponentsMovedToThePersistentSceneUpdateAfterItsOwn)
{
    GameObject& moved = scene().CreateGameObject("moved");
    moved.AddComponent<Switcher>("moved");
    GameObject& stays = scene().CreateGameObject("stays");
    stays.AddComponent<Switcher>("stays");
    engine.scenes().PersistentScene().CreateGameObject("resident").AddComponent<Switcher>("resident");
    moved.DontDestroyOnLoad();
    EXPECT_EQ(scene().UpdateListSize(), 1u);
    EXPECT_EQ(engine.scenes().PersistentScene().UpdateListSize(), 2u);
    engine.Step();
    g_calls.clear();
    engine.Step();
    std::vector<std::string> order = g_calls;
    // The test does not fix how the active scene's pass is ordered against the persistent scene's,
    // so the active scene's entry is dropped before comparing.
    std::erase(order, "stays");
    EXPECT_EQ(order, (std::vector<std::string>{"resident", "moved"}));
}

TEST(TransformTest, WorldValuesFollowParent)
{
    Engine engine{EngineSettings{1.0 / 30.0}};
    Scene scene(9, "t");
    GameObject& rig = scene.CreateGameObject("rig");
    GameObject& cam = scene.CreateGameObject("cam", &rig.transform());
    cam.transform().SetLocalPosition({0, 10, -5});
    rig.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    // The rig is turned and moved after the child was placed, so the child's world position has to
    // reflect later changes to its parent. The 90 degree turn carries the local z of -5 onto x,
    // and adding the rig's 1 gives (-4, 10, 0).
    rig.transform().SetPosition({1, 0, 0});
    Vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 1 - 5, 1e-4f);
    EXPECT_NEAR(p.y, 10, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    Vec3 f = rig.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5f) << "turning 90 degrees about y points forward along +x";
    cam.transform().SetParent(nullptr);
    EXPECT_NEAR(cam.transform().position().x, -4, 1e-4f) << "world position stays on re-parent";
}
