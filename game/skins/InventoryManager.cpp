/*
 * Builds the live skin records when the scene awakes and dresses the player's team; Start then
 * settles pending population, unlocks the skins that population has reached, and draws skins for
 * teams 2 to 10. skinList owns the records, while the owned, available and attributed lists hold
 * pointers into it, so it must not grow or shrink after Awake. _skinAttribution says who wears
 * what, and availableSkins what a draw may still give. A change of attribution goes with a call to
 * AllocPoolForTeam, because LoadSkinPrefab and UnloadSkinPrefab reach the models only through the
 * team's pool.
 */
#include "game/skins/InventoryManager.h"

#include <algorithm>

#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ItemsConfig.h"
#include "game/progression/PlayerData.h"
#include "game/services/Nimbra.h"
#include "game/skins/SkinObjectPool.h"
#include "game/skins/SkinParameter.h"
#include "game/skins/SkinPrices.h"
#include "game/skins/SkinUnlocker.h"

namespace game {

namespace {

constexpr int kPlayerTeam = 1;

// Accepts null, which stands for the shared default catalogue.
const SkinParameter& Catalogue(const SkinParameter* given) { return given ? *given : SkinParameter::Default(); }

} // namespace

engine::Color InventoryManager::NeutralColor() { return engine::Color::FromBytes(0xD0, 0xE8, 0xF8); }

// Dresses team 1 only. The opponents wait for Start, when the player's choice has been checked
// against what is owned.
void InventoryManager::Awake()
{
    if (!RegisterInstance())
        return;
    for (int key = 0; key <= kTeamCount; ++key) {
        engine::GameObject& holder =
            gameObject().scene().CreateGameObject("Pool team " + std::to_string(key), &transform());
        _poolSupports[key] = engine::Ref<engine::GameObject>(&holder);
    }
    const SkinParameter& catalogue = Catalogue(skinParameter);
    skinList.clear();
    playerSkinList.clear();
    for (const Skin& authored : catalogue.Skins)
        if (authored.Activated)
            skinList.push_back(authored);
    // skinList keeps its size from here on: every other list points into it.
    for (Skin& s : skinList) {
        // The presence of the key is what counts; its value is not read. Skins owned through the
        // catalogue get their key written as well, so they stay owned even if a later catalogue
        // locks them.
        const std::string key = UNLOCKED_SKIN + s.Id;
        if (engine::Preferences::HasKey(key) || s.Unlocked || s.DefaultSkin) {
            s.Unlocked = true;
            playerSkinList.push_back(&s);
            engine::Preferences::SetInt(key, 1);
            if (s.DefaultSkin)
                defaultSkin = s.Id;
        } else {
            s.Unlocked = false;
        }
    }
    // Without an active default in the catalogue, the first record serves as the fallback id. This
    // does not unlock it.
    if (defaultSkin.empty() && !skinList.empty())
        defaultSkin = skinList.front().Id;
    // An index, not a count: three owned skins give 2.
    _maxIndex = static_cast<int>(playerSkinList.size()) - 1;
    availableSkins.clear();
    for (Skin& s : skinList)
        availableSkins.push_back(&s);
    // Has to come after availableSkins is filled, since it takes the player's skin out of that
    // list.
    SetPlayerSkin(PlayerData::Instance().PlayerColorId());
}

void InventoryManager::Start()
{
    const ItemsConfig& items = Config<ItemsConfig>();
    if (items.UsePopulation && items.AutoBuySkins) {
        // With coins on, the pending population is left for OnMainMenuShown. The opposite coin
        // tests and the zero stored after adding keep one match from being counted twice.
        if (match.Present() && !IsCoinsEnabled()) {
            const double pending = BinaryPrefs::GetDouble(GameConstants::PopulationNotAdded, 0);
            match.setCurrentPopulation(match.currentPopulation() + pending);
            BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, 0);
        }
        // Strictly above: a total that only reaches a threshold waits for the results' count-up, which unlocks
        // at the threshold itself.
        const double population = match.Present() ? match.currentPopulation() : 0;
        ItemsConfig& state = SkinPrices::Items();
        // The price is asked again after each unlock because the skin counter has moved. The loop
        // ends when the population no longer exceeds the price or when no locked skin is left.
        while (population > SkinPrices::GetPrice(state)) {
            const Skin* next = GetNextSkin();
            if (!next)
                break;
            // Unlocker is still null here, so these skins are stored and reported but not
            // announced, despite the false. The cost is read before the counter advances, so it is
            // the price that was just compared.
            UnlockSkin(next->Id, "POPULATION_AUTO_UNLOCK", SkinPrices::GetPrice(state), false);
            SkinPrices::SetSkinCounter(state, SkinPrices::SkinCounter(state) + 1);
        }
    }
    const std::string chosen = PlayerData::Instance().PlayerColorId();
    // A stored choice that is unknown or locked is replaced in the player record and on the team
    // alike. Skins unlocked by the loop above already count as owned.
    if (!IsOwned(chosen)) {
        PlayerData::Instance().SetPlayerSkinId(defaultSkin);
        SetPlayerSkin(defaultSkin);
    }
    // Runs once the player's skin is final, so that the draws leave it out.
    AttributeSkins();
    Unlocker = &SkinUnlocker::Instance();
}

void InventoryManager::OnDestroy()
{
    Unlocker = nullptr;
    UnregisterInstance();
}

const Skin* InventoryManager::GetSkin(const std::string& id) const
{
    for (const Skin& s : skinList)
        if (s.Id == id)
            return &s;
    return nullptr;
}

Skin* InventoryManager::Find(const std::string& id)
{
    for (Skin& s : skinList)
        if (s.Id == id)
            return &s;
    return nullptr;
}

const Skin& InventoryManager::GetSkin(int index) const
{
    if (index < 0 || index >= static_cast<int>(skinList.size()))
        return skinList.empty() ? ForTeam(0) : skinList.front();
    return skinList[static_cast<size_t>(index)];
}

// Tries the attributed skin, then the default one, then the first of the list. A team for which
// the draw found nothing left has no entry and ends up on the default.
const Skin& InventoryManager::GetSkinForTeam(int teamId) const
{
    if (auto it = _skinAttribution.find(teamId); it != _skinAttribution.end() && it->second)
        return *it->second;
    if (const Skin* fallback = GetSkin(defaultSkin))
        return *fallback;
    return GetSkin(0);
}

bool InventoryManager::IsOwned(const std::string& id) const
{
    const Skin* s = GetSkin(id);
    return s && s->Unlocked;
}

std::vector<const Skin*> InventoryManager::LockedInOrder() const
{
    std::vector<const Skin*> locked;
    for (const Skin& s : skinList)
        if (!s.Unlocked)
            locked.push_back(&s);
    // The sort must be stable: skins with equal UnlockOrder then stay in catalogue order, which
    // GetNextSkin and GetLastUnlockableSkin rely on.
    std::stable_sort(locked.begin(), locked.end(),
                     [](const Skin* a, const Skin* b) { return a->UnlockOrder < b->UnlockOrder; });
    return locked;
}

const Skin* InventoryManager::GetNextSkin() const
{
    const std::vector<const Skin*> locked = LockedInOrder();
    return locked.empty() ? nullptr : locked.front();
}

const Skin* InventoryManager::GetLastUnlockableSkin(int offset) const
{
    const std::vector<const Skin*> locked = LockedInOrder();
    const int n = static_cast<int>(locked.size());
    if (n == 0)
        return nullptr;
    // Counts back from the skin that unlocks last: with five locked skins, offset 0 gives index 4
    // and offset 1 gives index 3.
    if (offset >= 0 && offset < n)
        return locked[static_cast<size_t>(n - 1 - offset)];
    return locked.back();
}

// For a catalogue A (owned), B (locked), C (owned), UsePopulation gives C the index 1, and without
// it C is 2. B is not among the owned, so it falls through to the second loop and gives 1, its
// place in the catalogue.
int InventoryManager::GetSkinIndex(const std::string& id) const
{
    if (Config<ItemsConfig>().UsePopulation) {
        int owned = 0;
        for (const Skin& s : skinList) {
            if (!s.Unlocked)
                continue;
            if (s.Id == id)
                return owned;
            ++owned;
        }
    }
    for (size_t i = 0; i < skinList.size(); ++i)
        if (skinList[i].Id == id)
            return static_cast<int>(i);
    return 0;
}

void InventoryManager::UnlockSkin(const std::string& id, const std::string& trigger, double cost, bool dontShowUnlocker)
{
    Skin* skin = Find(id);
    if (!skin || skin->Unlocked)
        return;
    // Reported only after the test above, so a repeated call for the same skin sends no second
    // event.
    Nimbra::TrackCustomEvent("skin_unlocked", {{"best_score", PlayerData::Instance().BestScore()},
                                               {"game_count", Nimbra::GetGameCount()},
                                               {"trigger", trigger},
                                               {"cost", cost}});
    skin->Unlocked = true;
    // Appended at the end, so until the next Awake this list is in catalogue order followed by the
    // order of unlocking.
    if (std::find(playerSkinList.begin(), playerSkinList.end(), skin) == playerSkinList.end())
        playerSkinList.push_back(skin);
    engine::Preferences::SetInt(UNLOCKED_SKIN + id, 1);
    if (Unlocker && !dontShowUnlocker)
        Unlocker->SkinUnlocked(*skin, false);
}

// Only stores the id. Dressing the team is left to SetPlayerSkin, and a skin that is not owned
// changes nothing.
void InventoryManager::UseSkin(const std::string& id)
{
    if (IsOwned(id))
        engine::Preferences::SetString(CURRENT_SKIN, id);
}

void InventoryManager::RemoveAvailable(const Skin* skin)
{
    availableSkins.erase(std::remove(availableSkins.begin(), availableSkins.end(), skin), availableSkins.end());
}

// While fewer than two opponents wear model skins, any available skin will do. From then on it
// draws again until a base-body skin turns up or the budget is spent. Rejected skins stay in the
// list and can come up again. The caller removes the skin it accepts.
Skin* InventoryManager::Draw(int& budget)
{
    if (availableSkins.empty())
        return nullptr;
    auto uniform = [this] {
        return availableSkins[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableSkins.size())))];
    };
    if (_currentSkin < 2)
        return uniform();
    Skin* drawn = nullptr;
    do {
        drawn = uniform();
        // Every draw in this loop costs one, accepted or not. Starting from 0, the hundredth draw
        // brings the budget to 100 and is kept whatever it is; a later team sharing that budget
        // then gets a single draw.
        ++budget;
    } while (!drawn->IsBaseMesh && budget <= kDrawBudget);
    return drawn;
}

// Each skin drawn leaves availableSkins at once, so no two teams get the same one. When the list
// runs dry, the remaining teams get no attribution.
void InventoryManager::AttributeSkins()
{
    _currentSkin = 0;
    if (auto it = _skinAttribution.find(kPlayerTeam); it != _skinAttribution.end())
        RemoveAvailable(it->second);
    int budget = 0; // shared by every team: once spent, the draws take what comes
    for (int team = 2; team <= kTeamCount; ++team) {
        Skin* skin = Draw(budget);
        if (!skin)
            continue;
        if (!skin->IsBaseMesh)
            ++_currentSkin;
        _skinAttribution[team] = skin;
        RemoveAvailable(skin);
    }
    // The player's pool was already made by SetPlayerSkin; making it again would destroy copies
    // that may be in use.
    for (const auto& [team, skin] : _skinAttribution)
        if (team != kPlayerTeam)
            AllocPoolForTeam(team);
}

// Does not check ownership; Start does that for the stored choice. An unknown id falls back to the
// default skin, then to the first record. On the first call there are no opponents to compare
// with, so only team 1 is dressed.
void InventoryManager::SetPlayerSkin(const std::string& id)
{
    const bool first = _skinAttribution.find(kPlayerTeam) == _skinAttribution.end();
    if (!first) {
        Skin* previous = _skinAttribution[kPlayerTeam];
        // The skin the player gives up goes back to the draw, so an opponent re-dressed below may
        // receive it. The search keeps it from being listed twice.
        if (previous && std::find(availableSkins.begin(), availableSkins.end(), previous) == availableSkins.end())
            availableSkins.push_back(previous);
    }
    Skin* chosen = Find(id);
    if (!chosen)
        chosen = Find(defaultSkin);
    if (!chosen && !skinList.empty())
        chosen = &skinList.front();
    _skinAttribution[kPlayerTeam] = chosen;
    AllocPoolForTeam(kPlayerTeam);
    if (!first) {
        for (int team = 2; team <= kTeamCount; ++team) {
            auto it = _skinAttribution.find(team);
            if (it == _skinAttribution.end() || it->second != chosen)
                continue;
            RemoveAvailable(chosen);
            int budget = 0; // a fresh budget for each re-dressed team
            Skin* skin = Draw(budget);
            if (!skin)
                continue;
            if (!skin->IsBaseMesh)
                ++_currentSkin;
            it->second = skin;
            RemoveAvailable(skin);
            // The new pool has to exist before the event goes out, so that listeners who ask for a
            // model copy get the new skin's.
            AllocPoolForTeam(team);
            teamRedressed.Invoke(team, *skin);
        }
    }
    // Covers the case where no opponent wore the skin and it was still available.
    RemoveAvailable(chosen);
}

// Replaces the team's pool to match its present attribution, so the attribution must be set first.
// Destroying the old pool also destroys the copies members still wear. Base-body skins end here
// without a pool, and LoadSkinPrefab then returns null.
void InventoryManager::AllocPoolForTeam(int teamId)
{
    if (auto it = _poolAlloc.find(teamId); it != _poolAlloc.end()) {
        if (SkinObjectPool* old = it->second.Get())
            old->Destroy();
        _poolAlloc.erase(it);
    }
    auto attributed = _skinAttribution.find(teamId);
    if (attributed == _skinAttribution.end() || !attributed->second || attributed->second->IsBaseMesh)
        return;
    engine::GameObject* holder = _poolSupports[teamId].Get();
    if (!holder) {
        holder = &gameObject().scene().CreateGameObject("Pool team " + std::to_string(teamId), &transform());
        _poolSupports[teamId] = engine::Ref<engine::GameObject>(holder);
    }
    SkinObjectPool& pool = SkinObjectPool::AddNewPool(*holder, attributed->second->Prefab);
    _poolAlloc[teamId] = engine::Ref<SkinObjectPool>(&pool);
}

SkinObjectPool* InventoryManager::PoolOf(int teamId) const
{
    auto it = _poolAlloc.find(teamId);
    return it == _poolAlloc.end() ? nullptr : it->second.Get();
}

engine::GameObject* InventoryManager::LoadSkinPrefab(int teamId)
{
    SkinObjectPool* pool = PoolOf(teamId);
    return pool ? pool->GetNext() : nullptr;
}

void InventoryManager::UnloadSkinPrefab(int teamId, engine::GameObject& instance)
{
    SkinObjectPool* pool = PoolOf(teamId);
    if (pool && pool->Owns(instance)) {
        // Back under the pool's node, the copy no longer hangs from the member that wore it and
        // does not go away with that member.
        instance.transform().SetParent(&pool->transform(), false);
        instance.SetActive(false);
        return;
    }
    instance.Destroy();
}

void InventoryManager::OnMainMenuShown()
{
    if (!IsCoinsEnabled() || !match.Present())
        return;
    // Read before the population changes, because awardStars is given the balance from before the
    // gain.
    const double oldBalance = match.populationCurrency ? match.populationCurrency() : 0;
    const double pending = BinaryPrefs::GetDouble(GameConstants::PopulationNotAdded, 0);
    match.setCurrentPopulation(match.currentPopulation() + pending);
    if (match.awardStars)
        match.awardStars(oldBalance);
    // Cleared so that showing the home screen again adds nothing: 500 with 120 pending becomes 620
    // and stays there.
    BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, 0);
}

const Skin& InventoryManager::ForTeam(int teamId)
{
    if (const InventoryManager* inventory = Instance())
        return inventory->GetSkinForTeam(teamId);
    // No inventory in this scene: team n wears the catalogue's n-th base-body skin, the default for the rest.
    static const std::vector<const Skin*> bases = [] {
        std::vector<const Skin*> out;
        const SkinParameter& catalogue = SkinParameter::Default();
        for (const Skin& s : catalogue.Skins)
            if (s.Activated && s.IsBaseMesh)
                out.push_back(&s);
        if (out.empty())
            out.push_back(&catalogue.Skins.front());
        return out;
    }();
    if (teamId >= 1 && teamId <= static_cast<int>(bases.size()))
        return *bases[static_cast<size_t>(teamId - 1)];
    return *bases.front();
}

int InventoryManager::CurrentMaxIndex()
{
    if (const InventoryManager* inventory = Instance())
        return inventory->MaxIndex();
    // Counts ownership as authored and ignores stored keys. The result is held at 0 when nothing
    // is owned.
    int owned = 0;
    for (const Skin& s : SkinParameter::Default().Skins)
        if (s.Activated && (s.Unlocked || s.DefaultSkin))
            ++owned;
    return std::max(0, owned - 1);
}

} // namespace game
