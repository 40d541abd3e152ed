/*
 * Feeds mesh JSON to ParseMeshFile as text and to ReadMeshFile as paths, and looks at the meshes
 * that come back keyed by name. Faults are contained at two levels: a bad mesh is dropped while
 * its neighbours stay, and an unusable document or file gives an empty result. The last test
 * builds real file system entries in a temporary folder and also reads the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"

using namespace engine;

namespace {

// One member of "meshes", not a whole document: the tests wrap it in the outer braces. Red 2 on
// the third vertex is there to be clamped, and the indices 0, 2, 1 are out of ascending order so
// that a reordering would show.
const char* kGood = R"("good": {"positions": [0,0,0, 1,0,0, 0,0,1], "normals": [0,1,0, 0,1,0, 0,1,0],
                               "colors": [1,1,1, 0.5,0.5,0.5, 2,0,0], "indices": [0,2,1]})";

TEST(MeshFileTest, KeepsWellFormedMeshesAndLeavesOutBrokenOnes)
{
    struct Case {
        const char* what;
        const char* mesh;
    };
    // "not three a vertex" gives two numbers to all three arrays, so their lengths agree and only
    // the multiple-of-three rule can refuse it. 1e300 fits a double but not a float, whose largest
    // value is about 3.4e38. With one vertex the only valid index is 0.
    const Case broken[] = {
        {"index past the vertices",
         R"({"positions": [0,0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": [0,0,3]})"},
        {"negative index", R"({"positions": [0,0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": [0,0,-1]})"},
        {"lengths differ", R"({"positions": [0,0,0, 1,1,1], "normals": [0,1,0], "colors": [1,1,1], "indices": []})"},
        {"not three a vertex", R"({"positions": [0,0], "normals": [0,1], "colors": [1,1], "indices": []})"},
        {"a string for a number", R"({"positions": ["x",0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": []})"},
        {"past the float range", R"({"positions": [1e300,0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": []})"},
        {"half a triangle", R"({"positions": [0,0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": [0,0]})"},
        {"no normals", R"({"positions": [0,0,0], "colors": [1,1,1], "indices": []})"},
        {"not an object", "[1, 2]"},
    };
    for (const Case& c : broken) {
        const std::string text = std::string(R"({"meshes": {)") + kGood + R"(, "bad": )" + c.mesh + "}}";
        const auto meshes = ParseMeshFile(text, "test");
        EXPECT_EQ(meshes.count("bad"), 0u) << c.what;
        // Asserted, not expected: at() below would throw if "good" had been dropped with its
        // neighbour.
        ASSERT_EQ(meshes.count("good"), 1u) << c.what;
        const Mesh& good = *meshes.at("good");
        ASSERT_EQ(good.vertices.size(), 3u);
        EXPECT_EQ(good.indices, (std::vector<uint32_t>{0, 2, 1}));
        EXPECT_EQ(good.vertices[2].color.r, 1.0f) << "colours are clamped to 0..1";
        EXPECT_EQ(good.vertices[1].position, Vec3(1, 0, 0));
    }
}

TEST(MeshFileTest, ALowMeshBecomesItsNamesakesStandIn)
{
    const std::string text = std::string(R"({"meshes": {)") + kGood + R"(, "good.low": )" +
                             R"({"positions": [0,0,0], "normals": [0,1,0], "colors": [1,1,1], "indices": [0,0,0]}}})";
    const auto meshes = ParseMeshFile(text, "test");
    ASSERT_EQ(meshes.count("good"), 1u);
    // Compares the handles, so lowDetail must be the very mesh stored as "good.low", not a copy.
    // at() also needs "good.low" to stay listed under its own name.
    EXPECT_EQ(meshes.at("good")->lowDetail, meshes.at("good.low"));
}

TEST(MeshFileTest, AMissingOrForeignFileGivesNoMeshes)
{
    // In turn: no file, text that is not JSON, "meshes" of the wrong type, and no "meshes" at all.
    EXPECT_TRUE(ReadMeshFile("/nonexistent/world.json").empty());
    EXPECT_TRUE(ParseMeshFile("not json", "test").empty());
    EXPECT_TRUE(ParseMeshFile(R"({"meshes": []})", "test").empty());
    EXPECT_TRUE(ParseMeshFile("{}", "test").empty());
}

// world.json as a link to /dev/zero once grew the game to 23.7 GB, and a FIFO in its place hung it: each
// gives no meshes at once, with one error naming the file and what it is.
TEST(MeshFileTest, WhatIsNoMeshFileGivesNoMeshesAtOnce)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("throng_meshes_" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would make create_symlink throw and
    // mkfifo fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.json");
    fs::create_symlink("/dev/zero", dir / "zero.json");
    // Nothing opens the writing end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
    std::ofstream(dir / "huge.json") << R"({"meshes": {}})";
    // Grows the file with zero bytes to one past the limit: 32 * 1024 * 1024 + 1 = 33554433, the
    // number in the expected message.
    fs::resize_file(dir / "huge.json", kMaxMeshFileBytes + 1);
    const std::pair<const char*, const char*> cases[] = {
        {"zero.json", "is a character device, not a regular file"},
        {"fifo.json", "is a FIFO, not a regular file"},
        {"folder.json", "is a folder, not a regular file"},
        {"huge.json", "is 33554433 bytes, more than the 32 MiB a file of its kind may hold"},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_TRUE(ReadMeshFile(dir / name).empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains((dir / name).string() + ": " + fault))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
    fs::remove_all(dir);
}

} // namespace
