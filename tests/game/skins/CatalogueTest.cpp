// The shipped catalogue and its models, the checks a bad catalogue or model meets, and the unlock thresholds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/MeshLibrary.h"
#include "game/boot/BinaryPrefs.h"
#include "game/config/ItemsConfig.h"
#include "game/skins/SkinParameter.h"
#include "game/skins/SkinPrices.h"
#include "tests/game/support/FreshDataDir.h"
#include "tests/game/support/ScenarioFixture.h"

namespace game::test {
namespace {

// Points at the real assets of the source tree, so tests read from here and write their altered
// copies elsewhere.
std::filesystem::path SkinsDir() { return std::filesystem::path(THRONG_ASSETS_DIR) / "skins"; }

// Loads from disk on every call and returns a separate catalogue, so no test sees another's
// changes.
SkinParameter Shipped() { return SkinParameter::Load(SkinsDir() / "catalogue.json"); }

// True only if a single log line contains every part. Parts spread over several lines do not
// count, which ties the file, the field and the fault to the same message.
bool Logged(const engine::LogCapture& log, std::initializer_list<std::string> parts)
{
    for (const auto& line : log.Lines()) {
        bool all = true;
        for (const std::string& p : parts)
            all = all && line.text.find(p) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

TEST(CatalogueTest, TheShippedCatalogueHoldsEveryKindOfSkinTheGameNeeds)
{
    // Must exist before the load so that it catches the loader's complaints. Any line at all fails
    // the test, since the shipped file has to load without a remark.
    engine::LogCapture log;
    const SkinParameter catalogue = Shipped();
    for (const auto& line : log.Lines())
        ADD_FAILURE() << line.text;
    int active = 0, base = 0, models = 0, defaults = 0, thieves = 0;
    std::set<std::string> ids, icons;
    std::set<int> orders;
    for (const Skin& s : catalogue.Skins) {
        // The insert reports false for a value already in the set, so a duplicate id or icon fails
        // with the name of the second skin using it.
        EXPECT_TRUE(ids.insert(s.Id).second) << s.Id;
        EXPECT_TRUE(icons.insert(s.Icon).second) << s.Id;
        // Bools add as 0 or 1, which turns these sums into counts.
        active += s.Activated;
        base += s.IsBaseMesh;
        models += !s.IsBaseMesh;
        thieves += s.IsThief;
        EXPECT_FALSE(s.Unlocked) << s.Id << ": nothing is owned from the first launch but the default";
        EXPECT_TRUE(s.Prefab) << s.Id << " has no model template for the unlock camera";
        // The default skin is owned from the start and never unlocked, so its unlock order is not
        // compared with the others.
        if (s.DefaultSkin) {
            ++defaults;
            EXPECT_EQ(s.Id, "DEFAULT_1");
        } else {
            EXPECT_TRUE(orders.insert(s.UnlockOrder).second) << s.Id << " shares its unlock order";
        }
        if (!s.IsBaseMesh) {
            const int triangles = s.Prefab.mesh->triangleCount();
            EXPECT_GE(triangles, SkinParameter::kMinTriangles) << s.Id;
            EXPECT_LE(triangles, SkinParameter::kMaxTriangles) << s.Id;
        }
    }
    // Lower bounds let the catalogue grow without touching this test, while the default and the
    // thief must each exist exactly once.
    EXPECT_GE(active, 24);
    EXPECT_GE(base, 8);
    EXPECT_GE(models, 16);
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(thieves, 1);
}

// A model plays from its member's clocks: every baked frame of the generic body's cycles must exist in it, and
// a frame must move (the cycles are not one pose repeated).
TEST(CatalogueTest, EveryModelIsBakedThroughTheGenericBodysCycles)
{
    const auto person = engine::MeshLibrary::Get("person");
    for (const Skin& s : Shipped().Skins) {
        if (s.IsBaseMesh)
            continue;
        const engine::Mesh& m = *s.Prefab.mesh;
        // Stops the test on a mismatch, because the vertex lookups below rely on the model holding
        // the same frames as the generic body.
        ASSERT_EQ(m.frameCount(), person->frameCount()) << s.Id;
        for (const engine::MeshAnimation& a : person->animations) {
            const engine::MeshAnimation* own = m.FindAnimation(a.name);
            ASSERT_NE(own, nullptr) << s.Id << " " << a.name;
            // With equal first frames and lengths, a frame number taken from the body's clock can
            // be used on the model unchanged.
            EXPECT_EQ(own->firstFrame, a.firstFrame) << s.Id << " " << a.name;
            EXPECT_EQ(own->frameCount, a.frameCount) << s.Id << " " << a.name;
        }
        const engine::MeshAnimation& run = *m.FindAnimation("run");
        const size_t v = static_cast<size_t>(m.frameVertexCount);
        // Vertices lie frame after frame, frameVertexCount to each, so frame n begins at n times
        // that count. With 100 vertices and a run starting at frame 5, f0 is 500 and f2 is 700.
        // The run cycle therefore needs at least three frames.
        const size_t f0 = static_cast<size_t>(run.firstFrame) * v, f2 = (static_cast<size_t>(run.firstFrame) + 2) * v;
        float moved = 0;
        for (size_t i = 0; i < v; ++i)
            moved = std::max(moved, (m.vertices[f2 + i].position - m.vertices[f0 + i].position).Magnitude());
        // The largest shift of a single vertex is tested, not an average, so a still torso does
        // not hide moving legs.
        EXPECT_GT(moved, 0.1f) << s.Id << ": the run cycle does not move";
        EXPECT_GT(m.bounds().size().y, 1.7f) << s.Id << " is not a person's height";
    }
}

class BadCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { dir = FreshDataDirPath("catalogue"); }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    /// The shipped catalogue's text with the first occurrence of `from` replaced.
    std::string ShippedWith(const std::string& from, const std::string& to)
    {
        std::ifstream in(SkinsDir() / "catalogue.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // replace throws when given npos, so a text that is no longer in the catalogue fails the
        // expectation above and comes back unchanged.
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }
    std::filesystem::path dir;
};

TEST_F(BadCatalogueTest, ABadRecordIsLeftOutWithItsFileFieldAndExpectation)
{
    // The models are copied because the catalogue names them relative to its own folder, and a
    // record whose model is missing is left out. Without them, far more than the one record under
    // test would go.
    for (const auto& entry : std::filesystem::directory_iterator(SkinsDir()))
        if (entry.path().extension() == ".gltf")
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    struct Case {
        const char* from;
        const char* to;
        const char* field;   // what the log line names
        const char* leftOut; // the id that goes missing
    };
    // Each case spoils one record, and the index in the field name is its place in the file,
    // counted from 0. Giving LIME the id DEFAULT_1 makes a duplicate: the later record is dropped
    // and the earlier one stays. The last case shows that the number 1 is not taken for a boolean.
    const Case cases[] = {
        {"\"Id\": \"RUST\"", "\"Id\": \"\"", "Skins[1].Id", "RUST"},
        {"\"Id\": \"LIME\"", "\"Id\": \"DEFAULT_1\"", "Skins[2].Id", "LIME"},
        {"\"Prefab\": \"top_hat.gltf\"", "\"Prefab\": \"../top_hat.gltf\"", "Skins[11].Prefab", "TOP_HAT"},
        {"\"Prefab\": \"cowboy.gltf\"", "\"Prefab\": \"missing.gltf\"", "Skins[12].Prefab", "COWBOY"},
        {"\"IsThief\": true", "\"IsThief\": 1", "IsThief", "THIEF"},
    };
    for (const Case& c : cases) {
        // Every case starts again from the shipped text, so faults do not add up.
        Write("catalogue.json", ShippedWith(c.from, c.to));
        engine::LogCapture log;
        const SkinParameter p = SkinParameter::Load(dir / "catalogue.json");
        EXPECT_TRUE(Logged(log, {(dir / "catalogue.json").string(), c.field, "expected"})) << c.field;
        bool found = false;
        for (const Skin& s : p.Skins)
            found = found || s.Id == c.leftOut;
        EXPECT_FALSE(found) << c.leftOut;
        // Losing one record must not push the catalogue below the minimum of active skins.
        EXPECT_GE(p.ActiveCount(), SkinParameter::kMinActive);
    }
}

TEST_F(BadCatalogueTest, AFileThatCannotServeTenTeamsGivesTheBuiltInSkins)
{
    // In order: no file, an empty file, JSON cut short, a root that is not an object, Skins that
    // is not an array, and a single record where ten teams need skins.
    const char* cases[] = {nullptr,
                           "",
                           "{\"Skins\": [",
                           "[]",
                           "{\"Skins\": {}}",
                           "{\"Skins\": [{\"Id\": \"A\", \"MeshColor\": [1,0,0], \"UITextColor\": [1,0,0], "
                           "\"UIShadowColor\": [0,0,0]}]}"};
    for (const char* text : cases) {
        // Clears the previous case's file, without which the null case would read old text instead
        // of finding nothing.
        std::filesystem::remove(dir / "catalogue.json");
        if (text)
            Write("catalogue.json", text);
        engine::LogCapture log;
        const SkinParameter p = SkinParameter::Load(dir / "catalogue.json");
        EXPECT_TRUE(Logged(log, {"catalogue.json", "built-in"})) << (text ? text : "no file");
        ASSERT_EQ(p.Skins.size(), 10u);
        EXPECT_EQ(p.Skins[0].Id, "DEFAULT_1");
        EXPECT_TRUE(p.Skins[0].DefaultSkin);
    }
}

// Truncated or hostile models never crash the reader: the fault names the file and what was wrong.
TEST_F(BadCatalogueTest, ABrokenModelFileIsRefusedWithItsFault)
{
    std::ifstream in(SkinsDir() / "thief.gltf");
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the text to replace is not found, the model comes back whole. It then loads, and the case
    // fails on the expected null, so a stale pattern cannot pass unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        if (at != std::string::npos)
            t.replace(at, from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        const char* fault;
    };
    // In glTF, mode 4 means triangles and mode 1 lines. The last case claims 150 million elements
    // in a file that holds nowhere near that many.
    const Case cases[] = {
        {good.substr(0, good.size() / 2), "not a glTF"},
        {"{}", "not a glTF"},
        {replaced("\"interpolation\":\"STEP\"", "\"interpolation\":\"LINEAR\""), "STEP"},
        {replaced("\"mode\":4", "\"mode\":1"), "triangles"},
        {replaced("\"count\":150", "\"count\":150000000"), "elements"},
    };
    std::string fault;
    // The untouched model has to load first; otherwise the refusals below would prove nothing
    // about the edits.
    ASSERT_NE(engine::ReadGltfMesh(SkinsDir() / "thief.gltf", "thief", fault), nullptr) << fault;
    for (const Case& c : cases) {
        Write("broken.gltf", c.text);
        EXPECT_EQ(engine::ReadGltfMesh(dir / "broken.gltf", "broken", fault), nullptr) << c.fault;
        EXPECT_NE(fault.find("broken.gltf"), std::string::npos) << fault;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    EXPECT_EQ(engine::ReadGltfMesh(dir / "none.gltf", "none", fault), nullptr);
    EXPECT_NE(fault.find("no such file"), std::string::npos) << fault;
}

class SkinPricesTest : public ScenarioFixture {
protected:
    void SetUp() override { StartScenario("empty", 1); }
};

TEST_F(SkinPricesTest, ThresholdsFollowTheListThenTheFormulaAsItComputes)
{
    ItemsConfig items;
    EXPECT_EQ(SkinPrices::SkinCounter(items), 0);
    EXPECT_EQ(SkinPrices::GetPrice(items), 250);
    EXPECT_EQ(SkinPrices::GetPreviousPrice(items), 0);
    // An index before the list costs 0, which fits the previous price of 0 while the counter still
    // stands at 0.
    EXPECT_EQ(SkinPrices::GetPriceForIndex(items, -1), 0);
    // Index 35 is the last one served by the list.
    SkinPrices::SetSkinCounter(items, 35);
    EXPECT_EQ(SkinPrices::GetPrice(items), 105000);
    EXPECT_EQ(SkinPrices::GetPreviousPrice(items), 95000);
    SkinPrices::SetSkinCounter(items, 36);
    // The formula takes over at 36 and gives 23850, far less than the 105000 before it. The drop
    // is expected behaviour here, not to be smoothed out.
    EXPECT_EQ(SkinPrices::GetPrice(items), 450 + 650 * 36) << "below the list's last value, and kept so";
    EXPECT_EQ(SkinPrices::GetPriceForIndex(items, 197), 450 + 650 * 197);
    // The increment doubles between 197 and 198, so the price jumps from 128500 to 257850.
    EXPECT_EQ(SkinPrices::GetPriceForIndex(items, 198), 450 + 650 * 2 * 198);
    items.IncrementIncrease = 0;
    // Without the doubling, index 198 costs 129150.
    EXPECT_EQ(SkinPrices::GetPriceForIndex(items, 198), 450 + 650 * 198) << "a divisor of 0 multiplies by 1";
    EXPECT_EQ(BinaryPrefs::GetInt("SKINUNLOCK_COUNTER_AUTO", -1), 36);
}

TEST_F(SkinPricesTest, TheOtherUnlockModeCountsUnderItsOwnKey)
{
    ItemsConfig autoBuy;
    SkinPrices::SetSkinCounter(autoBuy, 4);
    ItemsConfig manual;
    // This switch selects the key the counter is stored under, so the manual mode starts at 0
    // although the automatic one already stands at 4.
    manual.AutoBuySkins = false;
    EXPECT_EQ(SkinPrices::SkinCounter(manual), 0);
    SkinPrices::SetSkinCounter(manual, 2);
    EXPECT_EQ(BinaryPrefs::GetInt("SKINUNLOCK_COUNTER", -1), 2);
    EXPECT_EQ(BinaryPrefs::GetInt("SKINUNLOCK_COUNTER_AUTO", -1), 4);
    ItemsConfig again;
    // A new config object knows nothing of the earlier calls, so the 4 must come from the stored
    // preferences, untouched by the manual mode's 2.
    EXPECT_EQ(SkinPrices::SkinCounter(again), 4);
}

} // namespace
} // namespace game::test
