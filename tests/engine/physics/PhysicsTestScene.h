#pragma once
// A real engine in fixed-step mode with a scene whose first component steps the 2D world every Update, as the
// team registry does in the game.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::test {

// The layers of these tests: any indices would do; named for the parts they play.
constexpr int kBodyLayer = 1;
constexpr int kSensorLayer = 2;
constexpr int kWallLayer = 3;

/// Everything collides but sensors with walls.
inline LayerCollisionMatrix SensorsMissWalls()
{
    LayerCollisionMatrix m;
    m.SetCollision(kSensorLayer, kWallLayer, false);
    return m;
}

class WorldStepper : public Component {
public:
    explicit WorldStepper(PhysicsWorld2D& world) : _world(&world) {}
    void Update() override { _world->Simulate(Time::DeltaTime()); }

private:
    PhysicsWorld2D* _world;
};

/// Logs every contact notification as "<self> <kind> <other>" and can run an action on each.
class ContactLog : public Component {
public:
    ContactLog(std::vector<std::string>& log, std::string tag) : _log(&log), _tag(std::move(tag)) {}

    std::function<void(const std::string& kind, Collider2D& other)> onContact;
    std::vector<Collision2D> collisions; // enters and stays, as received

    void OnTriggerEnter2D(Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(Collider2D& other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override
    {
        collisions.push_back(c);
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay2D(const Collision2D& c) override
    {
        collisions.push_back(c);
        Note("CollisionStay", *c.collider);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", *c.collider); }

private:
    void Note(const std::string& kind, Collider2D& other)
    {
        _log->push_back(_tag + " " + kind + " " + other.gameObject().name);
        if (onContact)
            onContact(kind, other);
    }
    std::vector<std::string>* _log;
    std::string _tag;
};

enum class Body { Static, Kinematic, Dynamic };

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.scenes().Register(1, "physics", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        scene = engine.scenes().ActiveScene();
        scene->CreateGameObject("stepper").AddComponent<WorldStepper>(*world);
    }

    GameObject& Make(const std::string& name, Vec2 pos, Body body, float radius = 0.5f, bool trigger = false,
                     int layer = 0)
    {
        GameObject& go = scene->CreateGameObject(name);
        go.layer = layer;
        go.transform().SetPosition(ToWorld(pos));
        if (body != Body::Static) {
            auto& rb = go.AddComponent<Rigidbody2D>(body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                                            : RigidbodyType2D::Dynamic);
            rb.SetFreezeRotation(true);
        }
        go.AddComponent<CircleCollider2D>(radius).SetIsTrigger(trigger);
        go.AddComponent<ContactLog>(log, name);
        return go;
    }
    static ContactLog& LogOf(GameObject& go) { return *go.GetComponent<ContactLog>(); }
    static Rigidbody2D& Rb(GameObject& go) { return *go.GetComponent<Rigidbody2D>(); }
    size_t Count(const std::string& line) const
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }

    // Declared first: outlives the engine, whose scenes hold the colliders.
    std::unique_ptr<PhysicsWorld2D> world = std::make_unique<PhysicsWorld2D>();
    Engine engine{EngineSettings{1.0 / 30}};
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

} // namespace engine::test
