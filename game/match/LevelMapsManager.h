#pragma once
// Knows the maps, chooses the one each load of the game scene shows, builds it over a few frames, hands its
// MapInfo to the spawner and runs the match controller's map-loaded sequence. Created with the first game
// scene and kept for the process; the copy each later load of the scene brings destroys itself.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace game {

class MapBuilder;
class MapInfo;

struct MapAsset {
    std::string PrimaryMapId;
    std::vector<std::string> LegacyMapIds; // earlier identifiers of the same map
    std::string PrefabRef;                 // the map's template: assets/maps/<PrefabRef>.json

    bool CompareId(const std::string& mapId) const;
};

/// The authored list of maps.
struct MapParameter {
    std::vector<MapAsset> MapAssets;

    /// The shipped maps, in the new-maps cycle's order: "City", "Pirate", "Zombie", "Farm".
    static MapParameter Default();
};

struct Map {
    int Index = 0; // position in the ordered list
    MapAsset mapAsset;
};

class LevelMapsManager : public engine::Singleton<LevelMapsManager> {
public:
    static inline const std::string PLAYER_PREFS_LAST_SELECTED_MAP_ID = "PLAYER_PREFS_LAST_SELECTED_MAP_ID";
    static constexpr int kPiecesPerFrame = 48; // map pieces the loader builds per frame
    /// A map chosen from outside the game (the headless runner's --map) for the next map choices; empty lets
    /// the game choose. The scene builder sets it at every load of the game scene.
    static void ForceMap(std::string name) { ForcedMapName = std::move(name); }

    explicit LevelMapsManager(MapParameter parameter = MapParameter::Default());
    ~LevelMapsManager() override;

    /// Orders maps by position numbers (MapConfig.MapOrder): each number appends the maps at that position;
    /// unknown numbers add nothing, repeated ones add the map again; an empty order keeps the list.
    static std::vector<Map> OrderMaps(const std::vector<MapAsset>& assets, const std::vector<int>& order);

    /// Starts choosing and loading the map of this scene load (the match controller calls it once).
    void StartInit();
    engine::Routine InitInternal();
    engine::Routine SelectAndPlay(std::string mapName);
    engine::Routine SelectMap(std::string id, bool play);

    /// The stored last selected map id; 0 when the key was never written.
    int GetMapId() const;
    /// PrimaryMapId of the map at that position of the ordered maps; empty outside the list.
    std::string GetMapName(int index) const;
    /// The loaded map's name; empty when none is loaded.
    std::string GetMapName() const;

    const std::vector<Map>& Maps() const { return _maps; }
    const std::vector<MapAsset>& MapAssets() const { return _mapAssets; }
    engine::GameObject* CurrentMap() const { return _currentMap.Get(); }
    /// Whether a load is running.
    bool IsLoading() const { return _loading; }
    /// Why this scene load has no map (the map and its file; the map loader logged the fault before); empty
    /// while none failed. The headless runner ends the match on it instead of waiting for a map that never comes.
    const std::string& LoadFailure() const { return _loadFailure; }
    void HideMap();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline std::string ForcedMapName;
    MapParameter mapParameter;
    const MapAsset* FindAsset(const std::string& id) const;

    std::vector<MapAsset> _mapAssets;
    std::vector<Map> _maps;
    engine::Ref<engine::GameObject> _currentMap;
    engine::RoutineHandle _init;
    bool _loading = false;
    std::string _loadFailure;
};

} // namespace game
