// libFuzzer target for the JSON files the game reads: each input is read as the cached remote-configuration
// payload, as preferences.json, as a map, as the sound bank, as a UI screen's sprites.json and as the world's
// mesh file, through the real loaders. Built and run by run-json-fuzzer.sh. Besides "never crash, never hang",
// it checks that
// - every record read from the payload is written back in a form that reads as the same record;
// - the preference store's own save of what it read reads back without a complaint, holding every value it
//   read plus the one set;
// - a map that loads holds only finite numbers, positive sizes and directions 0..3;
// - every sprite a manifest adds has a design size in (0, kMaxDesignSide] and is placed in the atlas;
// - every mesh a mesh file gives holds finite vertices and whole triangles of indices in range.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/audio/SoundBank.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/render/MeshFile.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SvgRasterizer.h"
#include "game/arena/MapData.h"
#include "game/config/AdTriggersConfig.h"
#include "game/config/AdaptiveDifficultyConfig.h"
#include "game/config/BiggerFollowerConfig.h"
#include "game/config/BountyConfig.h"
#include "game/config/BubbleRewardConfig.h"
#include "game/config/ChestroomConfig.h"
#include "game/config/CoinsConfig.h"
#include "game/config/EnableKatamariFromStartConfig.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/ExtraTimeTriggerConfig.h"
#include "game/config/GeneralConfig.h"
#include "game/config/GeneralOptimisationConfig.h"
#include "game/config/GetBiggerConfig.h"
#include "game/config/GiantFollowerConfig.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/IncrementalTopUpRvConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/LeaderboardConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/MultipleExtraTimeConfig.h"
#include "game/config/MultipleStartBiggerConfig.h"
#include "game/config/NativeHalftimeConfig.h"
#include "game/config/NativeSquareConfig.h"
#include "game/config/NewMapsConfig.h"
#include "game/config/PitstopConfig.h"
#include "game/config/PowerUpConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/config/RestartButtonConfig.h"
#include "game/config/ShorterGameConfig.h"
#include "game/config/SoundConfig.h"
#include "game/config/SpecialMapPromptConfig.h"
#include "game/config/StarsConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/config/WorldShopConfig.h"
#include "game/services/LocalNimbraSdk.h"
#include "game/services/NimbraAdsConfig.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

fs::path g_dataDir;

void WriteFile(const fs::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        std::abort(); // the harness itself failed
}

// What Nimbra::GetItemOrDefault does, then the record's own dump read back onto a fresh record.
template <typename T>
void CheckRecord(const LocalNimbraSdk& sdk)
{
    T record{};
    if (const nlohmann::json* section = sdk.RemoteConfigSection(T::kTypeName))
        ApplyConfigJson(*section, record);
    T again{};
    ApplyConfigJson(nlohmann::json(ConfigToJson(record)), again);
    if (!(again == record))
        std::abort(); // a value the reader accepted does not survive its own writer
}

template <typename... T>
void CheckRecords(const LocalNimbraSdk& sdk)
{
    (CheckRecord<T>(sdk), ...);
}

void Payload(std::string_view text)
{
    WriteFile(g_dataDir / LocalNimbraSdk::kRemoteConfigFileName, text);
    LocalNimbraSdkSettings settings;
    settings.initDelaySeconds = 0;
    LocalNimbraSdk sdk(settings);
    sdk.Tick(0); // initialises, which reads the cached payload
    CheckRecords<AdTriggersConfig, AdaptiveDifficultyConfig, BiggerFollowerConfig, BountyConfig, BubbleRewardConfig,
                 ChestroomConfig, CoinsConfig, EnableKatamariFromStartConfig, ExtraTimeConfig, ExtraTimeTriggerConfig,
                 GeneralConfig, GeneralOptimisationConfig, GetBiggerConfig, GiantFollowerConfig, HalfTimeConfig,
                 IncrementalSettings, IncrementalTopUpRvConfig, ItemsConfig, LeaderboardConfig, MapConfig,
                 MultipleExtraTimeConfig, MultipleStartBiggerConfig, NativeHalftimeConfig, NativeSquareConfig,
                 NewMapsConfig, PitstopConfig, PowerUpConfig, RemoteAIConfig, RestartButtonConfig, ShorterGameConfig,
                 SoundConfig, SpecialMapPromptConfig, StarsConfig, StartBiggerGameOver, ThreeSkullConfig,
                 WorldShopConfig, NimbraAdsConfig>(sdk);
}

void Preferences(std::string_view text)
{
    using engine::Preferences;
    const fs::path file = Preferences::FilePath();
    WriteFile(file, text);
    std::error_code ec;
    fs::remove(fs::path(file) += ".corrupt", ec);
    Preferences::Reset();
    (void)Preferences::GetInt("K");
    (void)Preferences::GetFloat("K");
    (void)Preferences::GetString("K");
    Preferences::SetInt("FUZZ_KEY", 7);
    if (!Preferences::Save())
        std::abort();

    // Whatever the store read (nothing, when the file was damaged) comes back with the value set.
    std::string error;
    std::optional<nlohmann::json> expected = engine::ParseJson(text, error);
    if (!expected || !expected->is_object())
        expected = nlohmann::json::object();
    (*expected)["FUZZ_KEY"] = 7;
    std::string saved;
    if (!engine::ReadWholeFile(file, saved))
        std::abort();
    if (engine::ParseJson(saved, error) != expected)
        std::abort();
    Preferences::Reset();
    engine::LogCapture log;
    if (Preferences::GetInt("FUZZ_KEY") != 7 || !log.Lines().empty())
        std::abort();
    Preferences::Reset();
}

bool Finite(engine::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Positive(engine::Vec2 v) { return Finite(v) && v.x > 0 && v.y > 0; }

void Map(std::string_view text)
{
    std::optional<MapData> map = MapData::Parse(std::string(text), "fuzz.json");
    if (!map)
        return;
    bool ok = Positive(map->size);
    for (const MapSpawner& s : map->spawners)
        ok = ok && Finite(s.position) && s.direction >= 0 && s.direction <= 3;
    for (engine::Vec2 p : map->interestPoints)
        ok = ok && Finite(p);
    for (const MapArea& a : map->botSpawns)
        ok = ok && Finite(a.center) && std::isfinite(a.diameter) && a.diameter > 0;
    for (const MapBox& b : map->buildings)
        ok = ok && Finite(b.center) && Positive(b.size) && std::isfinite(b.rotation) && std::isfinite(b.height) &&
             b.height > 0;
    for (const auto* polygons : {&map->water, &map->coinTrails})
        for (const MapPolygon& poly : *polygons)
            for (engine::Vec2 p : poly.points)
                ok = ok && Finite(p);
    for (const auto* patches : {&map->streets, &map->decorations})
        for (const MapPatch& p : *patches)
            ok = ok && Finite(p.center) && Finite(p.size);
    for (engine::Vec2 p : map->powerUpSpawns)
        ok = ok && Finite(p);
    for (const MapAdPlacement& a : map->adPlacements)
        ok = ok && Finite(a.position) && Finite(a.normal) && Finite(a.size);
    if (!ok)
        std::abort(); // a map that loaded holds a number the physics and navigation builds cannot take
}

void SoundBank(std::string_view text)
{
    engine::SoundBank bank;
    if (bank.Parse(text, "fuzz_bank.json", "/sounds"))
        for (const engine::SoundEvent& e : bank.Events())
            if (e.files.empty() || !(e.maxDistance > e.minDistance) || !(e.volume >= 0 && e.volume <= 1))
                std::abort();
}

void SpriteManifest(std::string_view text)
{
    // Entries may name dot.svg beside the manifest (written at start-up) or files that are not there.
    engine::SpriteAtlas atlas(std::make_unique<engine::NullSvgRasterizer>());
    if (!atlas.AddManifest(text, g_dataDir / "ui" / "sprites.json"))
        return;
    std::string error;
    const std::optional<nlohmann::json> doc = engine::ParseJson(text, error);
    atlas.EnsureScale(1.5f);
    for (const auto& [name, entry] : (*doc)["sprites"].items()) {
        if (!atlas.Has(name))
            continue;
        const engine::Vec2 size = atlas.DesignSize(name);
        if (!(size.x > 0 && size.y > 0 && size.x <= engine::SpriteAtlas::kMaxDesignSide &&
              size.y <= engine::SpriteAtlas::kMaxDesignSide))
            std::abort(); // a size the atlas cannot place at every scale
    }
}

void Meshes(std::string_view text)
{
    for (const auto& [name, mesh] : engine::ParseMeshFile(std::string(text), "fuzz_world.json")) {
        bool ok = mesh->indices.size() % 3 == 0;
        for (uint32_t index : mesh->indices)
            ok = ok && index < mesh->vertices.size();
        for (const engine::Vertex& v : mesh->vertices)
            ok = ok && Finite(v.position) && Finite(v.normal);
        if (!ok)
            std::abort(); // a mesh the renderer would read out of bounds or draw as NaN
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder of this process's own: the loaders read and write their files there (tmpfs, since the stores
    // fsync every write).
    const char* base = std::getenv("FUZZ_DATA_DIR");
    g_dataDir = fs::path(base ? base : "/dev/shm") / ("throng-json-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_dataDir / "ui");
    WriteFile(g_dataDir / "ui" / "dot.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    engine::Paths::SetDataDirOverride(g_dataDir);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Payload(text);
    Preferences(text);
    Map(text);
    SoundBank(text);
    SpriteManifest(text);
    Meshes(text);
    return 0;
}
