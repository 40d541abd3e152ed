#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/arena/MapData.h"

using namespace game;

class ShippedMapTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR); }
};

TEST_P(ShippedMapTest, LoadsAndKeepsItsPromises)
{
    auto map = MapData::LoadNamed(GetParam());
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->name, GetParam());
    EXPECT_EQ(map->size, engine::Vec2(250, 250));
    EXPECT_GE(map->spawners.size(), 12u);
    for (const MapSpawner& s : map->spawners) {
        EXPECT_FALSE(map->InsideBuilding(s.position, 2)) << "start point inside a building";
        EXPECT_FALSE(map->InsideWater(s.position));
    }
    for (engine::Vec2 p : map->interestPoints)
        EXPECT_FALSE(map->InsideBuilding(p, 1) || map->InsideWater(p)) << p.x << "," << p.y;
    for (const MapArea& a : map->botSpawns)
        EXPECT_FALSE(map->InsideBuilding(a.center, 1));
    for (const MapPatch& street : map->streets)
        EXPECT_GE(std::min(street.size.x, street.size.y), 8.0f) << "crowds need wide streets";
    for (const MapBox& b : map->buildings)
        EXPECT_EQ(b.tag, "Obstacle");
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMapTest, testing::Values("City", "Pirate", "Zombie", "Farm"));

TEST(MapDataTest, BadFilesNameTheFieldAndWhatWasExpected)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"#000000\", \"groundColor\": \"#000000\", "
         "\"streetColor\": \"#000000\", \"spawners\": [{\"position\": [0, 0], \"direction\": 7}], "
         "\"interestPoints\": [[0, 0]], \"botSpawns\": []}",
         "map.spawners[0].direction: expected 0, 1, 2 or 3"},
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"blue\"", "not a JSON object"},
        {"{\"name\": 3}", "map.name: expected a string"},
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"#zz0000\"}", "map.clearColor: expected a colour"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(MapData::Parse(c.text, "bad.json").has_value()) << c.text;
        EXPECT_TRUE(log.Contains(std::string("bad.json: ") + c.message) || log.Contains(c.message)) << c.message;
    }
}

TEST(MapDataTest, MapNamesNeverBecomePaths)
{
    engine::LogCapture log;
    EXPECT_FALSE(MapData::LoadNamed("../../etc/passwd").has_value());
    EXPECT_TRUE(log.Contains("refusing map name"));
}
