/*
 * Checks how a map is picked, loaded and built. The ordering tests call the static functions
 * directly; the others boot a match with a given configuration and then ask LevelMapsManager,
 * SpawnManager and MapInfo what came of it, or run MapBuilder by hand in an engine of their own.
 * Stored preferences and settings that influence the choice have to be in place by the time Boot
 * runs, as the map is chosen there.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/MapInfo.h"
#include "game/config/GameLayers.h"
#include "game/crowd/Player.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/SpawnManager.h"
#include "tests/game/match/MatchFixture.h"
#include <cmath>

using namespace game;

namespace {

using MapsTest = MatchFixture;

std::vector<std::string> Ids(const std::vector<Map>& maps)
{
    std::vector<std::string> out;
    for (const Map& m : maps)
        out.push_back(m.mapAsset.PrimaryMapId);
    return out;
}

// The default list is City, Pirate, Zombie, Farm, counted from 0. A number outside it, such as 9,
// is dropped, a repeated one yields the map again, and an empty order keeps the whole list.
TEST(MapOrderTest, NumbersPickMapsByPosition)
{
    const auto assets = MapParameter::Default().MapAssets;
    EXPECT_EQ(Ids(LevelMapsManager::OrderMaps(assets, {2, 0})), (std::vector<std::string>{"Zombie", "City"}));
    EXPECT_EQ(Ids(LevelMapsManager::OrderMaps(assets, {3, 9, 3})), (std::vector<std::string>{"Farm", "Farm"}));
    EXPECT_EQ(Ids(LevelMapsManager::OrderMaps(assets, {})),
              (std::vector<std::string>{"City", "Pirate", "Zombie", "Farm"}));
    const auto renumbered = LevelMapsManager::OrderMaps(assets, {2, 0});
    // Index is the place in the new order: City is first in the default list but second here, so
    // it carries 1.
    EXPECT_EQ(renumbered[1].Index, 1);
}

TEST(MapOrderTest, LegacyIdsNameTheSameMap)
{
    // Zombie answers to its primary id and to a legacy one, and the comparison is case-sensitive.
    const MapAsset zombie = MapParameter::Default().MapAssets[2];
    EXPECT_TRUE(zombie.CompareId("Zombie"));
    EXPECT_TRUE(zombie.CompareId("ZombieMap"));
    EXPECT_FALSE(zombie.CompareId("zombie"));
    MapAsset noLegacy{"Mars", {}, "Mars"};
    EXPECT_FALSE(noLegacy.CompareId(""));
}

TEST_F(MapsTest, OrderAndSelectionDecideTheMapShown)
{
    // The selection counts within the reordered list, so 1 means City, the second of Zombie and
    // City, and not Pirate.
    Boot({}, [](ABTestLoader& loader) {
        loader.MapSettings.MapOrder = {2, 0};
        loader.MapSettings.MapSelection = 1;
    });
    LevelMapsManager& maps = *LevelMapsManager::Instance();
    EXPECT_EQ(maps.GetMapName(0), "Zombie");
    // Only two maps are in the order, so 2 is just past the end; positions outside the list give
    // an empty name instead of failing.
    EXPECT_EQ(maps.GetMapName(2), "");
    EXPECT_EQ(maps.GetMapName(-1), "");
    EXPECT_EQ(maps.GetMapName(), "City");
    EXPECT_TRUE(Match().IsOnHome());
    // GetMapId reports the stored preference and not the map on display: City is at position 1
    // here, yet it returns 0 and then whatever is written.
    EXPECT_EQ(maps.GetMapId(), 0) << "never written on this device";
    engine::Preferences::SetInt(LevelMapsManager::PLAYER_PREFS_LAST_SELECTED_MAP_ID, 2);
    EXPECT_EQ(maps.GetMapId(), 2);
}

class RemoteMapSelectionTest : public MatchFixture,
                               public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(RemoteMapSelectionTest, EveryMapLoadsAndIsHandedToTheSpawner)
{
    // Capturing starts before Boot because the line looked for is logged while the map loads.
    engine::LogCapture log;
    Boot({{"MapConfig", {{"MapSelection", GetParam().first}}}});
    LevelMapsManager& maps = *LevelMapsManager::Instance();
    EXPECT_EQ(maps.GetMapName(), GetParam().second);
    const std::string initLine = std::string("Init : ") + GetParam().second;
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const engine::LogCapture::Line& line) {
        return line.text == initLine;
    })) << "the spawner names the map it spawns on";
    MapInfo* info = SpawnManager::Instance()->References().mapInfo;
    ASSERT_NE(info, nullptr);
    // The spawner must hold the info of the very object the manager shows, not of another instance
    // of the same map.
    EXPECT_EQ(&info->gameObject(), maps.CurrentMap());
    EXPECT_EQ(info->Spawners.size(), info->data.spawners.size());
    EXPECT_EQ(Match().Camera().GetBackgroundColor().r, info->data.clearColor.r);
}

INSTANTIATE_TEST_SUITE_P(Maps, RemoteMapSelectionTest,
                         ::testing::Values(std::pair{0, "City"}, std::pair{1, "Pirate"}, std::pair{2, "Zombie"},
                                           std::pair{3, "Farm"}));

// The two names differ where the stored one is a legacy id or matches no map.
struct PromptCase {
    const char* storedName;
    const char* loaded;
};

// Every start point turns the home view into its map: the camera rig's heading for its Direction points within
// 45 degrees of the way to the map's centre (the home screen shows the city, not what lies past its edge).
TEST_P(RemoteMapSelectionTest, EveryStartPointLooksIntoTheMap)
{
    Boot({{"MapConfig", {{"MapSelection", GetParam().first}}}});
    SpawnManager& spawner = *SpawnManager::Instance();
    MapInfo* info = spawner.References().mapInfo;
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->Spawners.empty());
    const engine::Vec2 centre = engine::ToPlane(info->gameObject().transform().position());
    for (const Spawner* start : info->Spawners) {
        const engine::Vec2 at = engine::ToPlane(start->transform().position());
        const engine::Vec2 toCentre = (centre - at).Normalized();
        // The start's Direction is turned into a camera heading first, and that heading then
        // rotates the forward axis to give the line of sight.
        const engine::Vec3 view =
            Player::HeadingRotation(spawner.CamRotationFor(start->Direction)) * engine::Vec3{0, 0, 1};
        const engine::Vec2 facing = engine::ToPlane(view).Normalized();
        // Both vectors have unit length, so this is the cosine of the angle between them. From a
        // corner start at (-10, -10) the way to a centre at the origin is (0.707, 0.707); looking
        // along (1, 0) gives 0.707, exactly the 45 degree limit, hence the small tolerance for
        // rounding.
        const float cosine = facing.x * toCentre.x + facing.y * toCentre.y;
        EXPECT_GE(cosine, std::cos(45 * engine::kDeg2Rad) - 1e-4f) // corners: either diagonal side
            << GetParam().second << " start (" << at.x << ", " << at.y << ") Direction " << start->Direction
            << " looks along (" << facing.x << ", " << facing.y << ")";
    }
}

class SpecialMapPromptTest : public MatchFixture, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SpecialMapPromptTest, StoredNameLoadsItsMapAndStartsAtOnce)
{
    // Written before Boot, which reads it to choose the map.
    engine::Preferences::SetString("SMP_PLAY_MAP_NAME", GetParam().storedName);
    Boot({{"SpecialMapPromptConfig", {{"IsEnabled", true}}}});
    EXPECT_EQ(LevelMapsManager::Instance()->GetMapName(), GetParam().loaded);
    ASSERT_TRUE(engine_->RunUntil([] { return !LevelMapsManager::Instance()->IsLoading(); }, 10));
    EXPECT_TRUE(Match().GameRunning()) << "the prompt's map starts the match without the home screen";
    // The name is good for one start only. The "unset" default tells an emptied key from a deleted
    // one, which would read "unset".
    EXPECT_EQ(engine::Preferences::GetString("SMP_PLAY_MAP_NAME", "unset"), "");
}

// A primary id, a legacy id, and a name no map has, which falls back to City.
INSTANTIATE_TEST_SUITE_P(Names, SpecialMapPromptTest,
                         ::testing::Values(PromptCase{"Pirate", "Pirate"}, PromptCase{"ZombieMap", "Zombie"},
                                           PromptCase{"Atlantis", "City"}));

TEST_F(MapsTest, BuildingsAreObstaclesWithRendererAndBothColliders)
{
    std::optional<MapData> data = MapData::LoadNamed("Farm");
    ASSERT_TRUE(data);
    // An empty scene in a separate engine, so that the builder's objects are the only ones in it.
    // The engine is declared before the builder and so outlives it.
    engine::Engine engine(engine::EngineSettings{1.0 / 30.0});
    engine.scenes().Register(3, "map", [](engine::Scene&) {});
    engine.scenes().LoadSceneImmediately(3);
    MapBuilder builder(*engine.scenes().ActiveScene(), *data);
    // Starts at 1 to include the last call, the one that returns true and ends the loop: false,
    // false, true makes 3 steps.
    int steps = 1;
    while (!builder.Step(10))
        ++steps;
    EXPECT_GT(steps, 1) << "the map is built over several steps";
    MapInfo* info = builder.Info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->InterestPoints.size(), data->interestPoints.size());
    ASSERT_EQ(info->BotSpawns.size(), data->botSpawns.size());
    // A bot spawn carries its diameter as the scale of its transform.
    EXPECT_FLOAT_EQ(info->BotSpawns[0]->localScale().x, data->botSpawns[0].diameter);

    int obstacles = 0;
    for (engine::Transform* child : info->Map->transform().children()) {
        engine::GameObject& go = child->gameObject();
        // Walls and water edges are passed over by name, whatever their tag, so that the count can
        // be held against the number of buildings in the data.
        if (go.name == "Wall" || go.name == "WaterEdge" || !go.CompareTag("Obstacle"))
            continue;
        ++obstacles;
        EXPECT_EQ(go.layer, game::Layers::kObstacle);
        EXPECT_NE(go.GetComponent<engine::BoxCollider2D>(), nullptr);
        EXPECT_NE(go.GetComponent<engine::BoxCollider3D>(), nullptr);
        EXPECT_NE(go.GetComponentInChildren<engine::MeshRenderer>(), nullptr);
    }
    EXPECT_EQ(obstacles, static_cast<int>(data->buildings.size()));
}

} // namespace
