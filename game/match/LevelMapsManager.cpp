/*
 * Picks one map, builds it over several frames and hands it to the match. StartInit runs
 * InitInternal, which destroys the previous map and chooses a name: a stored special map first,
 * then the forced name, then the configured selection. SelectMap turns that name into an asset,
 * loads its data, builds it, passes it to the spawner and waits for the match's own loading
 * routine. _loading covers the whole run, and _loadFailure keeps the reason when the list is empty
 * or the data does not load.
 */
#include "game/match/LevelMapsManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/MapData.h"
#include "game/arena/MapInfo.h"
#include "game/boot/Config.h"
#include "game/config/MapConfig.h"
#include "game/config/SpecialMapPromptConfig.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"

namespace game {
namespace {

const std::string kSpecialMapName = "SMP_PLAY_MAP_NAME";

const MapConfig& CurrentMapConfig() { return Config<MapConfig>(); }

} // namespace

// Legacy names match too, so "CityMap" still finds City. Callers go on with PrimaryMapId,
// whichever name matched.
bool MapAsset::CompareId(const std::string& mapId) const
{
    return mapId == PrimaryMapId || std::find(LegacyMapIds.begin(), LegacyMapIds.end(), mapId) != LegacyMapIds.end();
}

MapParameter MapParameter::Default()
{
    // The earlier identifiers are the names the maps had before they were named after their themes.
    return MapParameter{{
        {"City", {"CityMap"}, "City"},
        {"Pirate", {"PirateMap"}, "Pirate"},
        {"Zombie", {"ZombieMap"}, "Zombie"},
        {"Farm", {"FarmMap"}, "Farm"},
    }};
}

LevelMapsManager::LevelMapsManager(MapParameter parameter) : mapParameter(std::move(parameter)) {}

LevelMapsManager::~LevelMapsManager() = default;

// The numbers in order are positions in assets. With City, Pirate, Zombie and Farm, the order 2,
// 0, 9 gives Zombie and City: 9 matches nothing and is skipped, and maps not listed are left out.
// A repeated number repeats its map. An empty order keeps every map as it stands.
std::vector<Map> LevelMapsManager::OrderMaps(const std::vector<MapAsset>& assets, const std::vector<int>& order)
{
    std::vector<Map> maps;
    for (size_t i = 0; i < assets.size(); ++i)
        maps.push_back({static_cast<int>(i), assets[i]});
    if (order.empty())
        return maps;
    std::vector<Map> ordered;
    for (int n : order)
        for (const Map& map : maps)
            if (map.Index == n)
                ordered.push_back(map);
    // Index becomes the position in the new list, so Zombie, once 2, is now 0.
    for (size_t i = 0; i < ordered.size(); ++i)
        ordered[i].Index = static_cast<int>(i);
    return ordered;
}

void LevelMapsManager::Awake()
{
    if (!RegisterInstance())
        return;
    // Only a root object is marked to outlive the scene; one with a parent shares its parent's
    // lifetime.
    if (!gameObject().transform().parent())
        gameObject().DontDestroyOnLoad();

    // _maps follows the configured order and serves lookups by index. _mapAssets keeps the
    // original order and serves lookups by name and the first-map fallback, so the two fronts can
    // differ.
    _maps = OrderMaps(mapParameter.MapAssets, CurrentMapConfig().MapOrder);
    _mapAssets = mapParameter.MapAssets;
    if (_mapAssets.empty())
        engine::Log::Error("[LevelMapsManager] the map list is empty; no map can be loaded. Add entries to "
                           "mapParameter.MapAssets.");
}

void LevelMapsManager::OnDestroy()
{
    _init.Stop();
    Singleton::OnDestroy();
}

void LevelMapsManager::StartInit()
{
    // A load still in progress is stopped first, so two runs never build maps side by side.
    _init.Stop();
    _init = StartRoutine(InitInternal());
}

engine::Routine LevelMapsManager::InitInternal()
{
    _loading = true;
    _loadFailure.clear();
    if (engine::GameObject* old = _currentMap.Get())
        old->Destroy();
    // Cleared at once, so GetMapName() returns an empty name until SelectMap sets the new root.
    _currentMap.Reset();

    const std::string special = engine::Preferences::GetString(kSpecialMapName, "");
    if (Config<SpecialMapPromptConfig>().IsEnabled && !special.empty()) {
        engine::Routine play = SelectAndPlay(special);
        co_await play;
        // The request is used up only after its map was tried, so a run stopped earlier leaves it
        // stored for the next one. A failed load clears it as well.
        engine::Preferences::SetString(kSpecialMapName, "");
        engine::Preferences::Save();
        _loading = false;
        co_return;
    }

    // With the world shop enabled its current map decides here, once the world shop exists.
    std::string id = GetMapName(CurrentMapConfig().MapSelection);
    // A forced name overrides the configured selection but not a stored special map, which has
    // already returned above. An unknown name keeps the configured id.
    if (!ForcedMapName.empty()) {
        if (const MapAsset* forced = FindAsset(ForcedMapName))
            id = forced->PrimaryMapId;
        else
            engine::Log::Error("[LevelMapsManager] there is no map named \"" + ForcedMapName + "\"; loading \"" + id +
                               "\" instead. The maps are City, Pirate, Zombie and Farm.");
    }
    // The id is empty when MapSelection lies outside the ordered list.
    if (id.empty() && !_mapAssets.empty())
        id = _mapAssets.front().PrimaryMapId;
    engine::Routine select = SelectMap(id, false);
    co_await select;
    _loading = false;
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle once it suspends.
engine::Routine LevelMapsManager::SelectAndPlay(std::string mapName)
{
    std::string id;
    for (const MapAsset& asset : _mapAssets)
        if (asset.CompareId(mapName)) {
            id = asset.PrimaryMapId;
            break;
        }
    // An unknown special map falls back to the first asset here, so SelectMap does not log its
    // warning for it.
    if (id.empty() && !_mapAssets.empty())
        id = _mapAssets.front().PrimaryMapId;
    engine::Routine select = SelectMap(id, true);
    co_await select;
}

const MapAsset* LevelMapsManager::FindAsset(const std::string& id) const
{
    for (const MapAsset& asset : _mapAssets)
        if (asset.CompareId(id))
            return &asset;
    return nullptr;
}

// Each early return only ends this routine; InitInternal then resumes and clears _loading, so a
// failed load does not leave it set.
engine::Routine LevelMapsManager::SelectMap(std::string id, bool play)
{
    const MapAsset* entry = FindAsset(id);
    if (!entry && !_mapAssets.empty()) {
        // An identifier from the world shop or a prompt that names no map: show the first map rather than none.
        engine::Log::Warning("[LevelMapsManager] no map is named \"" + id + "\"; loading \"" +
                             _mapAssets.front().PrimaryMapId + "\" instead.");
        entry = &_mapAssets.front();
    }
    if (!entry) {
        _loadFailure = "the map list is empty";
        co_return;
    }
    const std::string name = entry->PrimaryMapId;
    std::optional<MapData> data = MapData::LoadNamed(entry->PrefabRef);
    if (!data) {
        _loadFailure = "the map \"" + name + "\" (assets/maps/" + entry->PrefabRef + ".json) could not be loaded";
        engine::Log::Error("[LevelMapsManager] " + _loadFailure + "; see the lines above for what is wrong with it.");
        co_return;
    }
    engine::Scene* scene = engine::SceneManager::Current().ActiveScene();
    if (!scene)
        co_return;

    // The map belongs to the scene load it is built for, so that the crowds placed under its content node
    // never straddle two scenes; the next load builds a fresh one.
    MapBuilder builder(*scene, std::move(*data));
    // GetMapName() reads this name back from the object, so it has to be the primary id.
    builder.Root()->name = name;
    // Stored before the first wait, so a StartInit that interrupts the build can find the
    // half-built map and destroy it.
    _currentMap = builder.Root();
    // The build is spread over frames, kPiecesPerFrame at a time, to avoid one long stall.
    while (!builder.Step(kPiecesPerFrame))
        co_await engine::NextFrame();
    MapInfo* info = builder.Info();
    if (!info)
        co_return; // the scene was unloaded while the map was being built

    if (GameManager* match = GameManager::Instance())
        match->Camera().SetBackgroundColor(info->data.clearColor);
    // The spawner gets the map before OnMapLoaded starts below.
    if (SpawnManager* spawner = SpawnManager::Instance())
        spawner->UseMap(info);

    if (GameManager* match = GameManager::Instance()) {
        // The routine is started on the match object, and this one only polls its handle until it
        // has stopped running.
        engine::RoutineHandle loaded = match->StartRoutine(match->OnMapLoaded());
        auto finished = [loaded] { return !loaded.IsRunning(); };
        co_await engine::WaitUntil(finished);
    }
    // The match is looked up again because it may have gone during the wait.
    if (play)
        if (GameManager* match = GameManager::Instance())
            match->RealGameStart();
}

int LevelMapsManager::GetMapId() const { return engine::Preferences::GetInt(PLAYER_PREFS_LAST_SELECTED_MAP_ID, 0); }

std::string LevelMapsManager::GetMapName(int index) const
{
    // The index counts in the configured order. Out of range gives an empty string, which
    // InitInternal replaces with the first asset.
    if (index < 0 || index >= static_cast<int>(_maps.size()))
        return {};
    return _maps[static_cast<size_t>(index)].mapAsset.PrimaryMapId;
}

std::string LevelMapsManager::GetMapName() const
{
    engine::GameObject* map = _currentMap.Get();
    return map ? map->name : std::string();
}

void LevelMapsManager::HideMap()
{
    // The map is only deactivated: _currentMap still refers to it, so GetMapName() keeps answering
    // and the next load destroys it.
    if (engine::GameObject* map = _currentMap.Get())
        map->SetActive(false);
}

} // namespace game
