/*
 * Checks map loading from both ends. The shipped maps are loaded by name and held to layout rules
 * about start points, streets and tags, while broken JSON text must be refused with a message that
 * names the bad field. The shipped maps need the assets directory set before LoadNamed runs; the
 * refusal tests hand text straight to Parse. A refusal is expected to show twice, as an empty
 * optional and as a log line, so each of those tests opens a LogCapture before the call it
 * watches.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/arena/MapData.h"

using namespace game;

// The parameter is the map's name exactly as LoadNamed takes it, and the loaded map must report
// that same name back.
class ShippedMapTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR); }
};

TEST_P(ShippedMapTest, LoadsAndKeepsItsPromises)
{
    auto map = MapData::LoadNamed(GetParam());
    // An assertion, not an expectation, because everything below reads through the optional.
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->name, GetParam());
    EXPECT_EQ(map->size, engine::Vec2(250, 250));
    EXPECT_GE(map->spawners.size(), 12u);
    for (const MapSpawner& s : map->spawners) {
        // The second argument is a margin around the buildings, so a start point 1.5 from the
        // middle of a wall fails just like one inside.
        EXPECT_FALSE(map->InsideBuilding(s.position, 2)) << "start point inside a building";
        EXPECT_FALSE(map->InsideWater(s.position));
    }
    for (engine::Vec2 p : map->interestPoints)
        EXPECT_FALSE(map->InsideBuilding(p, 1) || map->InsideWater(p)) << p.x << "," << p.y;
    // Only the centre of a bot area is tested, with a margin of 1; its diameter plays no part
    // here.
    for (const MapArea& a : map->botSpawns)
        EXPECT_FALSE(map->InsideBuilding(a.center, 1));
    // The shorter side counts because a street may run along either axis: 250 by 9 passes with 9,
    // 250 by 7 fails with 7.
    for (const MapPatch& street : map->streets)
        EXPECT_GE(std::min(street.size.x, street.size.y), 8.0f) << "crowds need wide streets";
    // The see-through manager passes over a building whose object carries another tag, so a wrong
    // tag here would leave the crowd hidden behind it.
    for (const MapBox& b : map->buildings)
        EXPECT_EQ(b.tag, "Obstacle");
}

// A new map gets none of these checks until its name is added to this list.
INSTANTIATE_TEST_SUITE_P(Maps, ShippedMapTest, testing::Values("City", "Pirate", "Zombie", "Farm"));

TEST(MapDataTest, BadFilesNameTheFieldAndWhatWasExpected)
{
    // A text may stop right after its bad field: {"name": 3} has no size either, yet the complaint
    // must be about the name. The "blue" text also lacks its closing brace, and that syntax error
    // has to be reported before any field is looked at.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"#000000\", \"groundColor\": \"#000000\", "
         "\"streetColor\": \"#000000\", \"spawners\": [{\"position\": [0, 0], \"direction\": 7}], "
         "\"interestPoints\": [[0, 0]], \"botSpawns\": []}",
         "map.spawners[0].direction: expected 0, 1, 2 or 3"},
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"blue\"", "not valid JSON"},
        {"[1, 2]", "not a JSON object but array"},
        {"{\"name\": 3}", "map.name: expected a string"},
        {"{\"name\": \"X\", \"size\": [250, 250], \"clearColor\": \"#zz0000\"}", "map.clearColor: expected a colour"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message logged for an earlier text cannot satisfy a
        // later one.
        engine::LogCapture log;
        EXPECT_FALSE(MapData::Parse(c.text, "bad.json").has_value()) << c.text;
        EXPECT_TRUE(log.Contains(std::string("bad.json: ") + c.message) || log.Contains(c.message)) << c.message;
    }
}

// A number that is no float (1e39 is infinity as one) or absurd for a map once tripped the physics engine's
// assertions; each is refused with the field's path.
TEST(MapDataTest, NonFiniteOrAbsurdNumbersNameTheField)
{
    // A valid map with one entry in each list, so that the pointers below land on a value that
    // exists.
    const nlohmann::json good = nlohmann::json::parse(R"({
        "name": "X", "size": [250, 250],
        "clearColor": "#000000", "groundColor": "#000000", "streetColor": "#000000",
        "spawners": [{"position": [0, 0], "direction": 1}],
        "interestPoints": [[10, 10]],
        "botSpawns": [{"center": [20, 20], "diameter": 14}],
        "buildings": [{"center": [50, 50], "size": [10, 12], "rotation": 0, "height": 8, "color": "#ffffff"}],
        "water": [{"points": [[-100, -100], [-90, -100], [-90, -90], [-100, -90]]}],
        "streets": [{"center": [0, 0], "size": [250, 9]}],
        "coinTrails": [{"points": [[0, 0], [10, 0]]}],
        "powerUpSpawns": [[5, 5]],
        "adPlacements": [{"position": [0, 5, 100], "normal": [0, 0, -1], "size": [8, 4]}]
    })");
    // The unspoiled map must load first. Otherwise the refusals below could come from the base
    // text and not from the spoiled number.
    ASSERT_TRUE(MapData::Parse(good.dump(), "good.json").has_value());

    // The numbers fail for different reasons: 1e6 and -1e30 fit a float and are refused for their
    // size, while direction 1.5 is refused for not being whole. A bad component is reported under
    // its whole field, so /size/0 gives map.size, but list entries keep their index, as in
    // map.water[0].points[2].
    struct Case {
        const char* pointer; // the field to spoil
        nlohmann::json value;
        const char* field; // named in the error
    } cases[] = {
        {"/size/0", 1e39, "map.size"},
        {"/size/1", -1e39, "map.size"},
        {"/size/0", 1e6, "map.size"},
        {"/buildings/0/center/0", 1e39, "map.buildings[0].center"},
        {"/buildings/0/center/1", -1e30, "map.buildings[0].center"},
        {"/buildings/0/size/1", 1e39, "map.buildings[0].size"},
        {"/buildings/0/rotation", 1e39, "map.buildings[0].rotation"},
        {"/buildings/0/height", 1e39, "map.buildings[0].height"},
        {"/spawners/0/direction", 1e30, "map.spawners[0].direction"},
        {"/spawners/0/direction", 1.5, "map.spawners[0].direction"},
        {"/spawners/0/position/0", 1e39, "map.spawners[0].position"},
        {"/interestPoints/0/1", 1e39, "map.interestPoints[0]"},
        {"/botSpawns/0/diameter", 1e39, "map.botSpawns[0].diameter"},
        {"/water/0/points/2/0", 1e39, "map.water[0].points[2]"},
        {"/streets/0/size/0", 1e39, "map.streets[0].size"},
        {"/streets/0/center/1", -1e39, "map.streets[0].center"},
        {"/coinTrails/0/points/1/1", 1e39, "map.coinTrails[0].points[1]"},
        {"/powerUpSpawns/0/0", 1e39, "map.powerUpSpawns[0]"},
        {"/adPlacements/0/position/1", 1e39, "map.adPlacements[0].position"},
        {"/adPlacements/0/normal/2", -1e39, "map.adPlacements[0].normal"},
        {"/adPlacements/0/size/0", 1e39, "map.adPlacements[0].size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        // Each case spoils its own copy, so exactly one field is wrong at a time.
        nlohmann::json bad = good;
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        engine::LogCapture log;
        EXPECT_FALSE(MapData::Parse(bad.dump(), "bad.json").has_value());
        // The text ": expected" must follow the field directly, so a message about a longer path
        // that merely starts with the field does not count.
        EXPECT_TRUE(log.Contains(std::string("bad.json: ") + c.field + ": expected"))
            << (log.Lines().empty() ? "(nothing logged)" : log.Lines()[0].text);
    }

    // A number beyond the double range, or nesting past the cap, is refused whole with the file's name.
    for (const std::string& text :
         {std::string(R"({"name": "X", "size": [1e400, 250]})"),
          R"({"name": "X", "size": [250, 250], "extra": )" + std::string(100, '[') + std::string(100, ']') + "}"}) {
        engine::LogCapture log;
        EXPECT_FALSE(MapData::Parse(text, "bad.json").has_value());
        // The brackets in the second text are balanced, so only their depth of 100 can make it
        // count as invalid JSON.
        EXPECT_TRUE(log.Contains("bad.json: not valid JSON"));
    }
}

TEST(MapDataTest, MapNamesNeverBecomePaths)
{
    engine::LogCapture log;
    EXPECT_FALSE(MapData::LoadNamed("../../etc/passwd").has_value());
    // A name with no matching file could also give an empty result, so the log line is what shows
    // the name itself was turned down.
    EXPECT_TRUE(log.Contains("refusing map name"));
}
