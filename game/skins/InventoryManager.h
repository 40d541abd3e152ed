#pragma once
// The game scene's owner of skins at run time: it copies the catalogue into live records, restores which skins
// the player owns (engine preference keys "UNLOCKED_SKIN_" + id), unlocks skins, and decides which skin every
// team wears in this load of the scene: the player's chosen skin for team 1 and a draw for each of the nine
// opponents, made once at the start of the scene. Teams in model skins get a pool of model copies
// (SkinObjectPool), so members joining and leaving swap models without making objects.
//
// The inventory sits below the crowd and the match: what it needs of the match (the total population, whether
// a match controller exists and whether its home screen shows) it is handed as a face by whoever builds the
// scene, and a re-dressed opponent is announced through teamRedressed, to which the team registry listens.
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/skins/Skin.h"

namespace game {

struct SkinParameter;
class SkinObjectPool;
class InventoryUnlock;

/// What the inventory reads and writes of the match. Unset functions mean "no match controller".
struct InventoryMatchFace {
    std::function<double()> currentPopulation;
    std::function<void(double)> setCurrentPopulation;
    std::function<double()> populationCurrency;
    std::function<void(double oldBalance)> awardStars; // the home screen's stars for the currency it gained
    bool Present() const { return currentPopulation && setCurrentPopulation; }
};

class InventoryManager : public engine::Singleton<InventoryManager> {
public:
    static inline const std::string UNLOCKED_SKIN = "UNLOCKED_SKIN_";
    static inline const std::string CURRENT_SKIN = "CURRENT_SKIN";
    static constexpr int kTeamCount = 10;
    static constexpr int kDrawBudget = 99; // draws for a base-body skin before the last one is taken as it is

    /// The catalogue; SkinParameter::Default() unless set before the inventory awakes.
    const SkinParameter* skinParameter = nullptr;
    /// Handed by the scene's builder before Start.
    InventoryMatchFace match;

    /// A team now wears another skin (an opponent re-dressed because the player took its skin): the registry
    /// re-dresses its leader and members.
    engine::Event<int, const Skin&> teamRedressed;

    const Skin* GetSkin(const std::string& id) const;
    /// skinList[index]; an index outside the list gives skinList[0].
    const Skin& GetSkin(int index) const;
    /// The skin attributed to the team; the default skin for neutrals and teams without one.
    const Skin& GetSkinForTeam(int teamId) const;
    /// Among locked skins, the lowest UnlockOrder (ties: catalogue order); null when every skin is owned.
    const Skin* GetNextSkin() const;
    /// Locked skins in unlock order; with n of them the one at n - 1 - offset when offset < n, else the last;
    /// null when there are none.
    const Skin* GetLastUnlockableSkin(int offset) const;
    /// With UsePopulation, the place of id among the owned skins in catalogue order; otherwise, or when it is not
    /// owned, its place in skinList; 0 when it is nowhere.
    int GetSkinIndex(const std::string& id) const;
    /// Unlocks a locked skin of the catalogue: reported ("skin_unlocked"), owned, stored, announced unless told not
    /// to. Unknown ids and owned skins do nothing.
    void UnlockSkin(const std::string& id, const std::string& trigger, double cost, bool dontShowUnlocker);
    /// Dresses the player's team; an opponent that wore that skin draws another and is re-dressed.
    void SetPlayerSkin(const std::string& id);
    /// Stores an owned skin's id under "CURRENT_SKIN".
    void UseSkin(const std::string& id);
    /// With coins on: the last match's population is added now that the home screen shows.
    void OnMainMenuShown();
    /// An active model copy of the team's skin, or null when the team has no pool (base-body skins).
    engine::GameObject* LoadSkinPrefab(int teamId);
    /// Gives a copy back to the team's pool; a copy that is not the pool's (a pool replaced since) is destroyed.
    void UnloadSkinPrefab(int teamId, engine::GameObject& instance);

    int MaxIndex() const { return _maxIndex; }
    const std::vector<Skin>& Skins() const { return skinList; }
    const std::vector<Skin*>& PlayerSkins() const { return playerSkinList; }
    const std::string& DefaultSkinId() const { return defaultSkin; }
    /// Opponents given a model skin in this scene.
    int ModelSkinOpponents() const { return _currentSkin; }
    SkinObjectPool* PoolOf(int teamId) const;
    bool IsOwned(const std::string& id) const;

    /// The team's skin from the scene's inventory, or from the catalogue's first skins when there is none (a
    /// scene built without one: team n wears the n-th base-body skin).
    static const Skin& ForTeam(int teamId);
    /// What pedestrians wear before they join a team: a cool near-white that stands apart from the sand, grass
    /// and asphalt of every map and from every team colour.
    static engine::Color NeutralColor();
    /// MaxIndex of the scene's inventory; without one, of a first launch (only the default skin owned).
    static int CurrentMaxIndex();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void AttributeSkins();
    Skin* Draw(int& budget);
    void AllocPoolForTeam(int teamId);
    void RemoveAvailable(const Skin* skin);
    Skin* Find(const std::string& id);
    std::vector<const Skin*> LockedInOrder() const;

    std::vector<Skin> skinList;
    std::vector<Skin*> playerSkinList;
    std::vector<Skin*> availableSkins;
    std::string defaultSkin;
    InventoryUnlock* Unlocker = nullptr;
    std::map<int, engine::Ref<engine::GameObject>> _poolSupports;
    std::map<int, engine::Ref<SkinObjectPool>> _poolAlloc;
    std::map<int, Skin*> _skinAttribution;
    int _maxIndex = 0;
    int _currentSkin = 0;
};

} // namespace game
