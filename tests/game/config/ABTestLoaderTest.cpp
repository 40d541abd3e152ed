/*
 * Checks how remote configuration reaches the game's records: which values are taken over, which
 * defaults stay, and how the special rules change the result. Tests of ABTestLoader set a payload,
 * run the boot scene until scene 1 is active, and then question the loader, whose records are
 * filled during that boot, so the payload has to be in place first. Tests of the SDK alone call
 * Nimbra::Tick to initialise it and read records through Nimbra::GetItemOrDefault, which picks up
 * a newly given file without another tick. Cached and runner files are written under DataDir().
 */
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/config/SoundConfig.h"
#include "game/scenes/BootScene.h"
#include "game/services/NimbraAdsConfig.h"
#include "tests/game/config/BootFixture.h"

using namespace game;

namespace {

// Adds a full boot to BootFixture, plus a setter for the match count that the loader's questions
// depend on.
class ABTestLoaderTest : public BootFixture {
protected:
    void TearDown() override { BootFixture::TearDown(); }
    /// Runs the boot scene until the game scene (an empty stand-in) is loaded.
    ABTestLoader& Boot()
    {
        RegisterBootScene();
        // Index 1 is the one the wait below looks for. The empty builder adds no game objects, so
        // what the tests see comes from the boot alone.
        engine::SceneManager::Current().Register(1, "Game", [](engine::Scene&) {});
        engine::SceneManager::Current().LoadSceneImmediately(kBootSceneIndex);
        // An ASSERT cannot be used here because the method returns a value. A boot that does not
        // finish is reported and the code carries on to the return.
        EXPECT_TRUE(engine_->RunUntil(
            [] {
                // There may be no active scene at the moment of asking, hence the null check
                // before the index.
                auto* s = engine::SceneManager::Current().ActiveScene();
                return s && s->buildIndex() == 1;
            },
            10));
        // The loader outlives the boot scene, so the reference stays usable in the game scene
        // until a test destroys its object.
        return *ABTestLoader::Instance();
    }
    // Works before or after Boot(), because the loader asks for the stored count each time instead
    // of keeping it.
    static void SetMatchesPlayed(int n) { PersistenceController::Instance().SetTotalGamesPlayed(n); }
};

// Compares a record with a freshly built one, so the expected values follow the record's own
// initialisers and need no upkeep here. The type name in the failure tells which record differs.
template <typename Record>
void ExpectDefault(const Record& record)
{
    EXPECT_TRUE(record == Record{}) << Record::kTypeName;
}
// The fold checks the records from left to right and goes on after a mismatch, so one run reports
// each record that differs.
template <typename... Records>
void ExpectDefaults(const Records&... records)
{
    (ExpectDefault(records), ...);
}

TEST_F(ABTestLoaderTest, WithoutAnyRemoteValueEveryFeatureIsOffAndTheSpecialRulesApply)
{
    // Has to exist before Boot(), or messages logged while the records load would not be counted.
    engine::LogCapture log;
    sdk_->SetRemoteConfig(nlohmann::json::object()); // not the shipped payload: the records' own defaults
    ABTestLoader& l = Boot();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    EXPECT_FALSE(l.IsWorldShopEnabled());
    EXPECT_FALSE(l.IsCoinsEnabled());
    EXPECT_FALSE(l.IsLeaderboardEnabled());
    EXPECT_FALSE(l.IsKatamariImprovementsEnabled());
    EXPECT_FALSE(l.ShowAllSkins());
    EXPECT_FALSE(l.GeneralOptimisationConfig.isFps60); // 30 frames per second
    EXPECT_FALSE(l.SoundConfig.isEnabled);
    EXPECT_FALSE(l.StarConfig.UseStarsForRank);
    EXPECT_TRUE(l.ThreeSkullConfig.Activated);
    // ThreeSkullConfig and StarConfig are checked by field above and left out here, since the
    // special rules can change both after loading.
    ExpectDefaults(l.BubbleRewardConfig, l.NewMapsConfig, l.LeaderboardConfig, l.SoundConfig,
                   l.GeneralOptimisationConfig, l.SpecialMapPromptConfig, l.MultipleStartBiggerConfig,
                   l.MultipleExtraTimeConfig, l.PitstopConfig, l.BiggerFollowerConfig, l.ChestroomConfig,
                   l.EnableKatamariFromStartConfig, l.IncrementalTopUpRvConfig, l.CoinsConfig, l.WorldShopConfig,
                   l.GiantFollowerConfig, l.AdaptiveDifficultyConfig, l.NativeSquareConfig, l.NativeHalftimeConfig);
}

TEST_F(ABTestLoaderTest, TheBootFetchesTheRemoteRecordsInTheirFixedOrderAndNoBuiltInOne)
{
    // The comparison is exact, so a new remote record has to be added at its place in the fetch,
    // not just anywhere. Note that WorldShopConfig is fetched before CoinsConfig.
    const std::vector<std::string> fetchOrder{"BubbleRewardConfig",
                                              "NewMapsConfig",
                                              "LeaderboardConfig",
                                              "SoundConfig",
                                              "GeneralOptimisationConfig",
                                              "SpecialMapPromptConfig",
                                              "MultipleStartBiggerConfig",
                                              "MultipleExtraTimeConfig",
                                              "PitstopConfig",
                                              "BiggerFollowerConfig",
                                              "ChestroomConfig",
                                              "EnableKatamariFromStartConfig",
                                              "IncrementalTopUpRvConfig",
                                              "WorldShopConfig",
                                              "CoinsConfig",
                                              "GiantFollowerConfig",
                                              "NativeSquareConfig",
                                              "NativeHalftimeConfig",
                                              "AdaptiveDifficultyConfig"};
    // A field no record has makes each record that is read name itself in a warning, in the order of reading.
    nlohmann::json payload = nlohmann::json::object();
    for (const std::string& type : fetchOrder)
        payload[type] = {{"noSuchField", 1}};
    // Not in the expected list: if the boot did fetch this record, its warning would add an extra
    // name and the comparison would fail.
    payload["GeneralConfig"] = {{"noSuchField", 1}};
    // Uses a real field with the opposite of its default, so fetching this record would show as a
    // changed value, not as a warning.
    payload["HalfTimeConfig"] = {{"UseHalfTime", false}};
    sdk_->SetRemoteConfig(payload);

    engine::LogCapture log;
    ABTestLoader& l = Boot();
    std::vector<std::string> read;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        const size_t end = line.text.find(" has no field");
        // The record name stands between the last ": " before the phrase and the phrase itself. In
        // "x: CoinsConfig has no field" the phrase starts at 14 and the separator at 1, so 11
        // characters are taken from position 3: "CoinsConfig". Rewording the warning means
        // changing this too.
        if (line.level == engine::LogLevel::Warning && end != std::string::npos)
            read.push_back(line.text.substr(line.text.rfind(": ", end) + 2, end - line.text.rfind(": ", end) - 2));
    }
    EXPECT_EQ(read, fetchOrder);
    EXPECT_TRUE(l.HalfTimeConfig.UseHalfTime) << "a built-in record keeps its defaults";
}

/// How many records Config<R>() serves from `loader`, and how many as a default record with no loader behind it.
std::pair<int, int> ServedBy(const ABTestLoader* loader)
{
    std::pair<int, int> served{0, 0};
    // Visits the loader's own table of records; each row gives the record's type and the member
    // that holds it, so the check needs no list of its own.
    ABTestLoader::ForEachRecord([&](const auto& row) {
        using Record = typename std::remove_cvref_t<decltype(row)>::RecordType;
        const Record& read = Config<Record>();
        // Compares addresses, not values: a reader must get the loader's own object, because an
        // equal copy would not show later changes. A record that fits neither branch is counted in
        // neither, which makes the totals fall short and the test fail.
        if (loader && &read == &(loader->*row.member) && LoadedConfig<Record>() == &read)
            ++served.first;
        else if (read == Record{} && LoadedConfig<Record>() == nullptr && ConfigState<Record>() == nullptr)
            ++served.second;
    });
    return served;
}

TEST_F(ABTestLoaderTest, ReadersGetTheLoadersRecordsWhileItIsTheInstanceAndTheDefaultsOtherwise)
{
    // Taken from the table at compile time, so adding a record raises the expected count by
    // itself.
    constexpr int kRecords = std::tuple_size_v<decltype(ABTestLoader::Records())>;
    // No loader has been booted yet, so readers have to manage with default records.
    EXPECT_EQ(ServedBy(nullptr), std::pair(0, kRecords));
    EXPECT_FALSE(IsKatamariImprovementsEnabled());

    ABTestLoader& l = Boot();
    EXPECT_EQ(ServedBy(&l), std::pair(kRecords, 0));
    EXPECT_TRUE(Config<ThreeSkullConfig>().Activated) << "the special rules are what readers see";
    // Written straight into the loader after the boot. The free functions see it at once because
    // they read the same object.
    l.EnableKatamariFromStartConfig.isEnabled = true;
    EXPECT_TRUE(IsKatamariImprovementsEnabled());
    // Just the shop is switched on here; coins are expected to follow from it.
    l.WorldShopConfig.isEnabled = true;
    EXPECT_TRUE(IsWorldShopEnabled());
    EXPECT_TRUE(IsCoinsEnabled());

    // A second loader destroys itself and leaves the first one's records in place.
    auto& scene = *engine::SceneManager::Current().ActiveScene();
    scene.CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>();
    // Gives the second loader a frame in which to remove itself before the records are checked
    // again.
    engine_->Step();
    EXPECT_EQ(ServedBy(&l), std::pair(kRecords, 0));

    l.DestroyGameObject(); // readers fall back at once, before the deferred destroy
    EXPECT_EQ(ServedBy(nullptr), std::pair(0, kRecords));
    // The flag was set to true on the loader's record above, so false shows that readers no longer
    // look there.
    EXPECT_FALSE(IsKatamariImprovementsEnabled());
    EXPECT_FALSE(IsCoinsEnabled());
}

TEST_F(ABTestLoaderTest, SpecialRulesFollowTheUpgradeEconomy)
{
    ABTestLoader& l = Boot();
    struct Case {
        bool useIncremental, katamari, activatedBefore, expectActivated, expectStarsForRank;
    };
    // With UseIncremental on, Activated ends up equal to Katamari and stars for rank go off:
    // {true, true, false} gives true and false. With it off, both keep what they had: {false,
    // true, false} leaves Activated false although Katamari is on, and stars stay on.
    for (const Case& c : {Case{true, true, false, true, false}, Case{true, false, false, false, false},
                          Case{false, true, false, false, true}, Case{false, false, true, true, true}}) {
        // Each input is written again in each round, because the rules overwrite two of these
        // fields in place.
        l.IncremetalConfig.UseIncremental = c.useIncremental;
        l.IncremetalConfig.Katamari = c.katamari;
        l.ThreeSkullConfig.Activated = c.activatedBefore;
        // Starts as true so that an expected false can only come from the rules.
        l.StarConfig.UseStarsForRank = true;
        // The boot has applied the rules once already; calling them again works on whatever the
        // records hold now.
        l.ApplyConfigSpecialRules();
        EXPECT_EQ(l.ThreeSkullConfig.Activated, c.expectActivated) << c.useIncremental << c.katamari;
        EXPECT_EQ(l.StarConfig.UseStarsForRank, c.expectStarsForRank) << c.useIncremental << c.katamari;
    }
}

TEST_F(ABTestLoaderTest, GetItemOrDefaultGivesDefaultsUntilTheSdkHasInitialised)
{
    sdk_->SetRemoteConfig({{"CoinsConfig", {{"isEnabled", true}, {"trailsEnabledPercentage", 0.25}}}});
    // The payload is set but no tick has run, so even isEnabled still reads as its default.
    EXPECT_EQ(Nimbra::GetItemOrDefault<CoinsConfig>(), CoinsConfig{});
    // A single tick is enough to initialise the SDK, even with no time passing.
    Nimbra::Tick(0);
    const auto coins = Nimbra::GetItemOrDefault<CoinsConfig>();
    EXPECT_TRUE(coins.isEnabled);
    EXPECT_FLOAT_EQ(coins.trailsEnabledPercentage, 0.25f);
    // The payload does not name this field, so it keeps its default beside the two that were sent.
    EXPECT_EQ(coins.firstTimeAppearance, 0);
}

TEST_F(ABTestLoaderTest, FeaturesAppearAfterFirstTimeAppearanceMatches)
{
    sdk_->SetRemoteConfig({{"WorldShopConfig", {{"isEnabled", true}, {"firstTimeAppearance", 3}}},
                           {"LeaderboardConfig", {{"isEnabled", true}, {"firstTimeAppearance", 3}}},
                           {"EnableKatamariFromStartConfig", {{"isEnabled", true}, {"firstTimeAppearance", 3}}}});
    ABTestLoader& l = Boot();
    // One boot serves the whole loop: the records stay as loaded and the stored count alone moves.
    // The range covers both sides of the threshold, so 2 gives false and 3 gives true.
    for (int played = 0; played <= 4; ++played) {
        SetMatchesPlayed(played);     // read afresh at every question
        const bool due = played >= 3; // off in matches 1 to 3, on from the fourth
        EXPECT_EQ(l.IsWorldShopEnabled(), due) << played;
        EXPECT_EQ(l.IsLeaderboardEnabled(), due) << played;
        EXPECT_EQ(l.IsKatamariImprovementsEnabled(), due) << played;
        EXPECT_EQ(l.IsCoinsEnabled(), due) << "the world shop brings coins, " << played;
    }
}

TEST_F(ABTestLoaderTest, CoinsFollowTheirOwnSwitchOrTheWorldShop)
{
    ABTestLoader& l = Boot();
    struct Case {
        bool coins, shop, expect;
    };
    // Both switches are set in each row, so no result depends on the row before. The last row has
    // coins off and still expects them, through the shop.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        l.CoinsConfig.isEnabled = c.coins;
        l.WorldShopConfig.isEnabled = c.shop;
        EXPECT_EQ(l.IsCoinsEnabled(), c.expect) << c.coins << c.shop;
    }
}

// A payload with one fault and the single message it must cause. The errors and warnings of each
// case add up to 1, and each payload sends CoinsConfig.firstTimeAppearance as 2, which the test
// body relies on.
struct PayloadCase {
    const char* name;
    nlohmann::json payload;
    int errors, warnings;
    const char* fragment; // in the one message expected
};

// Builds on BootFixture directly, as reading records from the SDK needs no scene.
class PayloadTest : public BootFixture, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadTest, BadValuesKeepTheirDefaultsAndSayWhere)
{
    const PayloadCase& c = GetParam();
    sdk_->SetRemoteConfig(c.payload);
    Nimbra::Tick(0);
    // Starts after the tick, so start-up messages stay out of the counts and just the two reads
    // below are measured.
    engine::LogCapture log;
    const auto coins = Nimbra::GetItemOrDefault<CoinsConfig>();
    // Both records are read in each case, whichever holds the fault, so the counts also show that
    // the sound one stays silent.
    const auto katamari = Nimbra::GetItemOrDefault<EnableKatamariFromStartConfig>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
    EXPECT_TRUE(log.Contains(c.fragment)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    // The good field next to a bad one still arrives.
    EXPECT_EQ(coins.firstTimeAppearance, 2);
    // Where a case sends isEnabled, it is of the wrong type or misspelt, so the default has to
    // remain.
    EXPECT_FALSE(coins.isEnabled);
    // One bad element rejects the whole array: {1, "two", 3} must not leave 1 and 3 behind.
    EXPECT_EQ(katamari.katamariLevels, EnableKatamariFromStartConfig{}.katamariLevels);
}

// Types are matched strictly, but by value for whole numbers: 2.0 is accepted for an int, while
// 2.5 and 1e300 are refused, and 1 does not pass for a bool. A wrong type is an error; an unknown
// field is a warning.
INSTANTIATE_TEST_SUITE_P(
    Remote, PayloadTest,
    ::testing::Values(PayloadCase{"WrongType",
                                  {{"CoinsConfig", {{"isEnabled", "yes"}, {"firstTimeAppearance", 2}}}},
                                  1,
                                  0,
                                  "CoinsConfig.isEnabled"},
                      PayloadCase{"BoolAsNumber",
                                  {{"CoinsConfig", {{"isEnabled", 1}, {"firstTimeAppearance", 2}}}},
                                  1,
                                  0,
                                  "CoinsConfig.isEnabled should be bool"},
                      PayloadCase{"FractionForInt",
                                  {{"CoinsConfig", {{"firstTimeAppearance", 2}}},
                                   {"EnableKatamariFromStartConfig", {{"firstTimeAppearance", 2.5}}}},
                                  1,
                                  0,
                                  "EnableKatamariFromStartConfig.firstTimeAppearance should be int"},
                      PayloadCase{"HugeNumberForInt",
                                  {{"CoinsConfig", {{"firstTimeAppearance", 2}}},
                                   {"EnableKatamariFromStartConfig", {{"firstTimeAppearance", 1e300}}}},
                                  1,
                                  0,
                                  "EnableKatamariFromStartConfig.firstTimeAppearance should be int"},
                      PayloadCase{"UnknownField",
                                  {{"CoinsConfig", {{"isEnabld", true}, {"firstTimeAppearance", 2.0}}}},
                                  0,
                                  1,
                                  "\"isEnabld\""},
                      PayloadCase{"BadArrayElement",
                                  {{"CoinsConfig", {{"firstTimeAppearance", 2}}},
                                   {"EnableKatamariFromStartConfig", {{"katamariLevels", {1, "two", 3}}}}},
                                  1,
                                  0,
                                  "EnableKatamariFromStartConfig.katamariLevels should be array of float"},
                      PayloadCase{
                          "RecordNotAnObject",
                          {{"CoinsConfig", {{"firstTimeAppearance", 2}}}, {"EnableKatamariFromStartConfig", true}},
                          1,
                          0,
                          "EnableKatamariFromStartConfig is boolean"}),
    [](const auto& p) { return std::string(p.param.name); });

// A damaged cache once switched every feature off on every start. It is set aside as remote_config.json.corrupt
// (one error naming it and the fault) and the shipped payload is served, then and at the next start.
TEST_F(ABTestLoaderTest, ADamagedCacheIsSetAsideAndTheShippedPayloadServed)
{
    namespace fs = std::filesystem;
    const fs::path cache = DataDir() / "remote_config.json";
    const fs::path corrupt = DataDir() / "remote_config.json.corrupt";
    // One hundred arrays inside each other, correctly closed, so depth is the one thing wrong with
    // the text.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    struct Case {
        const char* name;
        std::string text;  // empty: the case makes something that is no file
        const char* fault; // part of the one error
    } cases[] = {
        {"torn", "{ \"CoinsConfig\": { \"isEnabled\": true ", "not valid JSON"},
        {"beyond the double range", R"({"CoinsConfig": {"isEnabled": true, "trailsEnabledPercentage": 1e400}})",
         "number overflow"},
        {"below the double range", R"({"CoinsConfig": {"isEnabled": true, "firstTimeAppearance": -1e400}})",
         "number overflow"},
        {"just past the double range", R"({"CoinsConfig": {"isEnabled": true}, "Other": 1e309})", "number overflow"},
        {"nested too deep", R"({"CoinsConfig": {"isEnabled": true}, "Other": )" + deep + "}", "nested deeper"},
        {"an array", "[1, 2, 3]", "array"},
        {"a number", "42", "number"},
        {"null", "null", "null"},
        {"a string", R"("{\"CoinsConfig\": {\"isEnabled\": true}}")", "string"},
        {"not UTF-8", "{\"CoinsConfig\": {\"isEnabled\": true}, \"x\": \"\xff\"}", "not valid JSON"},
        {"a FIFO", "", "is a FIFO, not a regular file"},
        {"a link to /dev/zero", "", "is a character device, not a regular file"},
        {"a folder", "", "is a folder, not a regular file"},
        {"too large", "", "more than the 4 MiB a file of its kind may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round leaves its entry here, possibly a folder with something in it, which
        // a plain remove would refuse.
        fs::remove_all(corrupt);
        // A std::string makes the comparisons below compare text; two const char pointers would
        // compare addresses.
        const std::string name = c.name;
        // The cache path is free in each round because the one before moved its entry away. Cases
        // without text are picked by name, and the final branch takes the one left over, the link,
        // so renaming a case means changing its branch.
        if (!c.text.empty())
            std::ofstream(cache, std::ios::binary | std::ios::trunc) << c.text;
        else if (name == "a FIFO")
            ASSERT_EQ(::mkfifo(cache.c_str(), 0644), 0);
        else if (name == "a folder")
            fs::create_directories(cache / "inside");
        else if (name == "too large") {
            std::ofstream(cache) << "{}";
            // One byte over the limit. The file has to exist before it can be resized, which is
            // why it is written first.
            fs::resize_file(cache, LocalNimbraSdk::kMaxRemoteConfigBytes + 1);
        } else
            fs::create_symlink("/dev/zero", cache);
        // symlink_status describes the link itself and not what it points to. The type is kept to
        // check below that the entry was moved as it was.
        const fs::file_type type = fs::symlink_status(cache).type();

        // A new SDK plays the part of a new start and reads the cache on its first tick. From here
        // on the fixture's sdk_ is not the installed one, so the test goes through Nimbra.
        Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
        engine::LogCapture log;
        Nimbra::Tick(0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        // Guards the index, since a failed count above does not stop the test and the log may be
        // empty.
        const std::string error = log.Lines().empty() ? "" : log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(cache.string())) << error;
        EXPECT_TRUE(log.Contains(c.fault)) << error;
        EXPECT_TRUE(log.Contains("set aside as " + corrupt.string())) << error;
        // SoundConfig is off by default and on in the shipped payload, which tells the two sources
        // apart.
        EXPECT_TRUE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabled) << "the shipped payload is served";
        // Several of the damaged texts switch coins on before the fault, so this shows that no
        // part of a rejected file is used.
        EXPECT_EQ(Nimbra::GetItemOrDefault<CoinsConfig>(), CoinsConfig{});
        // Looks at the entry itself; following a link would give the state of its target instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(cache)));
        EXPECT_EQ(fs::symlink_status(corrupt).type(), type);
        if (!c.text.empty()) {
            std::string kept;
            ASSERT_TRUE(engine::ReadWholeFile(corrupt, kept));
            // The damaged text must survive byte for byte, including the invalid UTF-8.
            EXPECT_EQ(kept, c.text);
        }

        engine::LogCapture next;
        // Second start of the round: the cache is gone by now, so the shipped payload is used
        // without another error.
        Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
        Nimbra::Tick(0);
        EXPECT_EQ(next.Count(engine::LogLevel::Error), 0) << "the next start is clean";
        EXPECT_TRUE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabled);
    }
}

TEST_F(ABTestLoaderTest, ARunnerConfigFileReplacesTheCache)
{
    // The cache says false and the runner's file true, so the value read tells which of them was
    // used.
    LocalNimbraSdk::CacheRemoteConfig({{"CoinsConfig", {{"isEnabled", false}}}});
    std::ofstream(DataDir() / "run.json") << R"({"CoinsConfig": {"isEnabled": true}})";
    sdk_->SetRemoteConfigFile(DataDir() / "run.json");
    Nimbra::Tick(0);
    EXPECT_TRUE(Nimbra::GetItemOrDefault<CoinsConfig>().isEnabled);

    engine::LogCapture log;
    // Set after the tick and with no further one: the next read already reflects it, and the path
    // appears in the log.
    sdk_->SetRemoteConfigFile(DataDir() / "missing.json");
    EXPECT_FALSE(Nimbra::GetItemOrDefault<CoinsConfig>().isEnabled);
    EXPECT_TRUE(log.Contains("missing.json"));
}

// A player's first start gets the payload the game ships; a cached payload (a player's or a tester's) wins over
// it, and a runner's file replaces both.
TEST_F(ABTestLoaderTest, TheShippedPayloadIsServedUntilACachedOrGivenFileReplacesIt)
{
    engine::LogCapture log;
    Nimbra::Tick(0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains(LocalNimbraSdk::ShippedRemoteConfigPath().string()));
    EXPECT_TRUE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabled);

    // Leaves SoundConfig out on purpose of the check below: the cached payload replaces the
    // shipped one as a whole, so sound falls to its default of off and is not filled in from the
    // shipped values.
    LocalNimbraSdk::CacheRemoteConfig({{"CoinsConfig", {{"isEnabled", true}}}});
    auto fresh = std::make_unique<HeadlessNimbraSdk>();
    // Taken before the move, because Install receives the ownership. It is valid for as long as
    // this SDK stays installed.
    HeadlessNimbraSdk& sdk = *fresh;
    Nimbra::Install(std::move(fresh));
    Nimbra::Tick(0);
    EXPECT_FALSE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabled);
    EXPECT_TRUE(Nimbra::GetItemOrDefault<CoinsConfig>().isEnabled);

    // Names just isEnabledByDefault, so isEnabled keeps its default while the other field carries
    // the file's value.
    std::ofstream(DataDir() / "run.json") << R"({"SoundConfig": {"isEnabledByDefault": false}})";
    sdk.SetRemoteConfigFile(DataDir() / "run.json");
    EXPECT_FALSE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabled);
    EXPECT_FALSE(Nimbra::GetItemOrDefault<SoundConfig>().isEnabledByDefault);
}

TEST_F(ABTestLoaderTest, TheDocumentedExampleLoadsCleanlyAndTurnsFeaturesOn)
{
    std::string doc;
    ASSERT_TRUE(engine::ReadWholeFile(
        std::filesystem::path(THRONG_ASSETS_DIR).parent_path() / "docs" / "REMOTE_CONFIG.md", doc));
    const size_t begin = doc.find("```json\n");
    ASSERT_NE(begin, std::string::npos);
    // The opening fence with its line break is 8 characters long, so the search starts behind it
    // and cannot match it again. With begin at 100 and end at 150, the 42 characters from 108 are
    // the example. The first JSON block of the document is the one used.
    const size_t end = doc.find("```", begin + 8);
    ASSERT_NE(end, std::string::npos);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // boot reads it.
    std::ofstream(DataDir() / "example.json") << doc.substr(begin + 8, end - begin - 8);
    sdk_->SetRemoteConfigFile(DataDir() / "example.json");

    engine::LogCapture log;
    ABTestLoader& l = Boot();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // An unknown field would warn, so renaming a record's field means updating the document as
    // well.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // Two matches have to be enough for each feature checked below; a higher firstTimeAppearance
    // in the example would turn these checks false.
    SetMatchesPlayed(2);
    EXPECT_TRUE(l.IsWorldShopEnabled());
    EXPECT_TRUE(l.IsCoinsEnabled());
    EXPECT_TRUE(l.IsLeaderboardEnabled());
    EXPECT_TRUE(l.IsKatamariImprovementsEnabled());
    EXPECT_TRUE(l.ChestroomConfig.IsEnabled);
    EXPECT_TRUE(l.GeneralOptimisationConfig.isFps60);
    EXPECT_EQ(l.EnableKatamariFromStartConfig.katamariLevels.front(), 5.0f);
    EXPECT_EQ(sdk_->AdsConfig().interstitial, AdAvailability::Always());
    EXPECT_FLOAT_EQ(sdk_->AdsConfig().rewardedVideoSeconds, 3.0f);
}

TEST_F(ABTestLoaderTest, EveryRecordSurvivesAJsonRoundTrip)
{
    ABTestLoader& l = Boot();
    // Changes a number, a string, an array and a trigger rule first, because an untouched record
    // would compare equal to a default one even if nothing were read back.
    l.CoinsConfig.trailsEnabledPercentage = 0.3f;
    l.StartBigger.DeathMessage = "x";
    l.ItemConfig.SkinPrices = {1, 2};
    l.extraTimeTriggerConfig.GameCap = 4;
    const nlohmann::ordered_json dump = l.ToJson();
    // A fixed count of top-level entries: adding a record to the dump means raising it.
    EXPECT_EQ(dump.size(), 36u);

    engine::LogCapture log;
    auto roundTrip = [&](const auto& record, const char* field) {
        // Starts from defaults, so a changed field that is lost on the way shows up as a
        // difference.
        std::remove_cvref_t<decltype(record)> copy{};
        // The dump keeps its fields in order and is converted to the plain JSON type here. at()
        // throws when the dump has no such record, which fails the test.
        ApplyConfigJson(nlohmann::json(dump.at(field)), copy);
        EXPECT_TRUE(copy == record) << field;
    };
    roundTrip(l.CoinsConfig, "CoinsConfig");
    roundTrip(l.StartBigger, "StartBigger");
    roundTrip(l.ItemConfig, "ItemConfig");
    roundTrip(l.extraTimeTriggerConfig, "extraTimeTriggerConfig");
    roundTrip(l.IncremetalConfig, "IncremetalConfig");
    roundTrip(l.MapSettings, "MapSettings");
    roundTrip(l.NewMapsConfig, "NewMapsConfig");
    // Nothing was logged, so each field written by ToJson was recognised and had the expected type
    // when read back.
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
