/*
 * Holds the player's level in four upgrades, prices and sells the next level, and pays out offline
 * earnings. The static functions compute from settings and a level passed in, while the instance
 * methods feed them the live config and the cached level. TryBuy checks the cap, then whether a
 * video is due, then the balance; paid and video purchases both end in UpgradeBought. SetLevel
 * then caches, saves and announces the new level, in that order.
 */
#include "game/match/IncrementalManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/IAudio.h"
#include "engine/scene/GameObject.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/EnableKatamariFromStartConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/progression/PlayerData.h"
#include "game/progression/TimeController.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

// Entry min(L, length) - 1 of a table, or nothing for an empty table.
template <typename T>
std::optional<T> LevelEntry(const std::vector<T>& table, int level)
{
    // Must come first: with an empty table the upper bound below would be -1, which std::clamp
    // does not allow.
    if (table.empty())
        return std::nullopt;
    // Levels count from 1. In a table of 5, level 3 reads index 2, level 9 stays on the last index
    // 4, and level 0 is raised to index 0.
    const int index =
        std::clamp(std::min(level, static_cast<int>(table.size())) - 1, 0, static_cast<int>(table.size()) - 1);
    return table[static_cast<size_t>(index)];
}

} // namespace

// The start price grows by the multiplier for each level above 1. With a start of 50 and a
// multiplier of 1.5, level 1 costs 50, level 2 costs 75, and level 3 comes to 112.5, which rounds
// to 112.
double IncrementalManager::Price(const IncrementalSettings& s, Upgrade upgrade, int level)
{
    int start = 0;
    float multiplier = 1;
    switch (upgrade) {
    case Upgrade::Crowd:
        start = s.Crowd_StartPrice, multiplier = s.Crowd_Multiplier;
        break;
    case Upgrade::Magnet:
        start = s.Magnet_StartPrice, multiplier = s.Magnet_Multiplier;
        break;
    case Upgrade::Katamari:
        start = s.Katamari_StartPrice, multiplier = s.Katamari_Multiplier;
        break;
    case Upgrade::Offline:
        start = s.Offline_StartPrice, multiplier = s.Offline_Multiplier;
        break;
    }
    const float p = static_cast<float>(start) * std::pow(multiplier, static_cast<float>(std::max(level, 1) - 1));
    return static_cast<double>(std::nearbyint(p)); // the default rounding mode sends halves to the even side
}

int IncrementalManager::GetCrowdValue(const IncrementalSettings& s, int level)
{
    // An empty table and a negative entry both give 0, so the crowd bonus cannot shrink a team.
    return std::max(0, LevelEntry(s.Crowd_Levels, level).value_or(0));
}

float IncrementalManager::GetMagnetTimer(const IncrementalSettings& s, int level)
{
    return static_cast<float>(LevelEntry(s.Magnet_Levels, level).value_or(0));
}

float IncrementalManager::GetKatamariTimer(const std::vector<float>& katamariLevels, int level)
{
    return LevelEntry(katamariLevels, level).value_or(0.0f);
}

float IncrementalManager::OfflineRate(const IncrementalSettings& s, int level)
{
    return static_cast<float>(LevelEntry(s.Offline_Levels, level).value_or(0));
}

// The level cap and the katamari's duration both come through here, so they use the same table
// whichever config is active. The reference points into that config.
const std::vector<float>& IncrementalManager::KatamariLevels()
{
    if (IsKatamariImprovementsEnabled())
        return Config<EnableKatamariFromStartConfig>().katamariLevels;
    return Config<IncrementalSettings>().Katamari_Levels;
}

int IncrementalManager::LevelCount(const IncrementalSettings& s, Upgrade upgrade)
{
    switch (upgrade) {
    case Upgrade::Crowd:
        return static_cast<int>(s.Crowd_Levels.size());
    case Upgrade::Magnet:
        return static_cast<int>(s.Magnet_Levels.size());
    case Upgrade::Katamari:
        // Unlike the other upgrades, this count comes from the live config and not from the
        // settings passed in.
        return static_cast<int>(KatamariLevels().size());
    case Upgrade::Offline:
        return static_cast<int>(s.Offline_Levels.size());
    }
    return 0;
}

bool IncrementalManager::IsForced(const IncrementalSettings& s, Upgrade upgrade, int level)
{
    int force = 0;
    switch (upgrade) {
    case Upgrade::Crowd:
        force = s.RV_Crowd_Force;
        break;
    case Upgrade::Magnet:
        force = s.RV_Magnet_Force;
        break;
    case Upgrade::Katamari:
        force = s.RV_Katamari_Force;
        break;
    case Upgrade::Offline:
        force = s.RV_Offline_Force;
        break;
    }
    // The level is the current one, before the purchase. With a force of 3, the upgrades bought at
    // levels 3, 6 and 9 need a video. Level 1 is exempt even with a force of 1. A force of 0 turns
    // the rule off, and testing it first keeps the modulo from dividing by zero.
    return level != 1 && force > 0 && level % force == 0;
}

// Falls through the cases to the next enabled upgrade in tab order. After Crowd with Magnet
// disabled and Katamari enabled the answer is Katamari. It does not wrap around, so Offline has no
// successor.
std::optional<Upgrade> IncrementalManager::NextTabAfterFirstPurchase(const IncrementalSettings& s, Upgrade bought)
{
    switch (bought) {
    case Upgrade::Crowd:
        if (s.Magnet)
            return Upgrade::Magnet;
        [[fallthrough]];
    case Upgrade::Magnet:
        if (s.Katamari)
            return Upgrade::Katamari;
        [[fallthrough]];
    case Upgrade::Katamari:
        if (s.Offline)
            return Upgrade::Offline;
        return std::nullopt;
    case Upgrade::Offline:
        return std::nullopt;
    }
    return std::nullopt;
}

// These keys name the saved levels, so a changed key makes that upgrade read as level 1 again.
// Offline leaves the switch for the final return, which gives every path a value.
const std::string& IncrementalManager::LevelKey(Upgrade upgrade)
{
    switch (upgrade) {
    case Upgrade::Crowd:
        return GameConstants::CrowdIncrement;
    case Upgrade::Magnet:
        return GameConstants::MagnetIncrement;
    case Upgrade::Katamari:
        return GameConstants::KatamariIncrement;
    case Upgrade::Offline:
        break;
    }
    return GameConstants::OfflineIncrement;
}

const char* IncrementalManager::PanelName(Upgrade upgrade)
{
    switch (upgrade) {
    case Upgrade::Crowd:
        return "Crowd";
    case Upgrade::Magnet:
        return "Magnet";
    case Upgrade::Katamari:
        return "Katamari";
    case Upgrade::Offline:
        break;
    }
    return "Offline";
}

// Builds one id per upgrade from the shared prefix, ending for example in "_Magnet". Changing a
// panel name therefore changes the video id too.
std::string IncrementalManager::VideoId(Upgrade upgrade)
{
    return GameConstants::IncrementalUpgradeRV + "_" + PanelName(upgrade);
}

void IncrementalManager::Awake()
{
    // A duplicate stops here and does not publish itself over the live manager.
    if (!RegisterInstance())
        return;
    MatchView::Publish(*this, static_cast<IMatchUpgrades&>(*this));
}

void IncrementalManager::OnDestroy()
{
    MatchView::Withdraw(*this);
    Singleton::OnDestroy();
}

bool IncrementalManager::Spawnmagnet()
{
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    const float seconds = MagnetLength();
    // An empty level table gives 0 seconds and ends here as well. The callback is tested because
    // calling an empty one would fail.
    if (!settings.UseIncremental || !settings.Magnet || seconds <= 0 || !_references.StartMagnet)
        return false;
    const MinionManager* registry = MinionManager::Instance();
    const MinionLeader* leader = registry ? registry->GetLeader(1) : nullptr;
    // The magnet starts even without a leader; the callback then receives a null transform and has
    // to cope with it.
    _references.StartMagnet(gameObject().scene(), seconds, leader ? &leader->transform() : nullptr);
    return true;
}

int IncrementalManager::Level(Upgrade upgrade)
{
    int& cached = _levels[static_cast<int>(upgrade)];
    // A negative entry means the level has not been read yet. After the first read the cache
    // answers, so a value written straight to the preferences goes unnoticed; changes must pass
    // through SetLevel.
    if (cached < 0)
        cached = std::max(1, BinaryPrefs::GetInt(LevelKey(upgrade), 1)); // a hostile 0 or negative reads as 1
    return cached;
}

void IncrementalManager::SetLevel(Upgrade upgrade, int level)
{
    // Read before the cache is overwritten, since the first-purchase test below needs the previous
    // level.
    const int old = Level(upgrade);
    _levels[static_cast<int>(upgrade)] = std::max(1, level);
    BinaryPrefs::SetInt(LevelKey(upgrade), _levels[static_cast<int>(upgrade)]);
    // Raised after the cache and the preferences are updated, so a handler that calls Level() gets
    // the new value.
    levelChanged.Invoke(upgrade, _levels[static_cast<int>(upgrade)]);
    // Just the step from 1 to 2 opens another tab. A jump from 1 to 3 or a later purchase does
    // not.
    if (old != 1 || level != 2)
        return;
    if (const std::optional<Upgrade> next = NextTabAfterFirstPurchase(Config<IncrementalSettings>(), upgrade)) {
        // The delayed call may fire after the scene has gone, so it keeps a weak handle.
        engine::Ref<IncrementalManager> self(this);
        const Upgrade tab = *next;
        Invoke(
            [self, tab] {
                if (IncrementalManager* manager = self.Get())
                    manager->openTab.Invoke(tab);
            },
            kTabOpenDelay);
    }
}

bool IncrementalManager::IsMaxed(Upgrade upgrade)
{
    // Greater-or-equal also covers a saved level beyond a table that has become shorter. An empty
    // table counts 0 levels, so the upgrade is maxed from level 1.
    return Level(upgrade) >= LevelCount(Config<IncrementalSettings>(), upgrade);
}

double IncrementalManager::CurrentPrice(Upgrade upgrade)
{
    return Price(Config<IncrementalSettings>(), upgrade, Level(upgrade));
}

int IncrementalManager::CrowdSize() { return GetCrowdValue(Config<IncrementalSettings>(), CrowdLevel()); }

float IncrementalManager::MagnetLength() { return GetMagnetTimer(Config<IncrementalSettings>(), MagnetLevel()); }

float IncrementalManager::KatamariLength() { return GetKatamariTimer(KatamariLevels(), KatamariLevel()); }

bool IncrementalManager::UseKatamari() const { return Config<IncrementalSettings>().Katamari; }

float IncrementalManager::OfflineRate()
{
    // Any fraction is dropped here, so a rate of 2.7 earns as 2.
    return std::trunc(OfflineRate(Config<IncrementalSettings>(), OfflineLevel()));
}

int IncrementalManager::OfflineRVMultiplier() const { return Config<IncrementalSettings>().Offline_RVMultiplier; }

IncrementalManager::BuyResult IncrementalManager::TryBuy(Upgrade upgrade)
{
    if (IsMaxed(upgrade))
        return BuyResult::Maxed;
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    // Tested before the balance, so at a forced level currency cannot buy the upgrade, however
    // much the player holds.
    if (IsForced(settings, upgrade, Level(upgrade))) {
        engine::Ref<IncrementalManager> self(this);
        Nimbra::ShowRewardedVideo(
            [self, upgrade](bool watched) {
                IncrementalManager* manager = self.Get();
                // The cap is checked again because the level may have risen while the video
                // played. An unwatched video changes nothing.
                if (manager && watched && !manager->IsMaxed(upgrade))
                    manager->UpgradeBought(upgrade, 0);
            },
            VideoId(upgrade));
        return BuyResult::Video;
    }
    GameManager* match = GameManager::Instance();
    const double price = CurrentPrice(upgrade);
    // A balance equal to the price is enough. Without a match there is no balance to charge, which
    // is answered as too expensive.
    if (!match || match->Population().PopulationCurrency() < price) {
        tooExpensive.Invoke(upgrade);
        return BuyResult::TooExpensive;
    }
    // Paid before UpgradeBought, which takes the balance it reads as the one after payment.
    match->Population().SetPopulationCurrency(match->Population().PopulationCurrency() - price);
    UpgradeBought(upgrade, price);
    return BuyResult::Bought;
}

// Shared end of both kinds of purchase. The price also tells them apart: 0 stands for a video and
// is reported as rv_used. The caller must have taken the payment and checked the cap already.
void IncrementalManager::UpgradeBought(Upgrade upgrade, double price)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play("Upgrade");
    PlayerData& player = PlayerData::Instance();
    player.SetFollowersSpent(player.FollowersSpent() + price);
    GameManager* match = GameManager::Instance();
    const double balance = match ? match->Population().PopulationCurrency() : 0; // after payment
    const auto bought = [upgrade](Upgrade u) { return upgrade == u ? 1 : 0; };
    // The earlier balance is rebuilt by adding the price back: with 275 left after paying 225, the
    // event reports 500 before and 275 after. For a video both numbers are equal.
    Nimbra::TrackCustomEvent("upgrade_crowd_incremental", {{"current_follower", balance + price},
                                                           {"new_followers", balance},
                                                           {"game_count", Nimbra::GetGameCount()},
                                                           {"count_magnet", bought(Upgrade::Magnet)},
                                                           {"count_katamari", bought(Upgrade::Katamari)},
                                                           {"count_crowd", bought(Upgrade::Crowd)},
                                                           {"count_stars", bought(Upgrade::Offline)},
                                                           {"total_currency_spent", price},
                                                           {"rv_used", price == 0}});
    SetLevel(upgrade, Level(upgrade) + 1);
    // Runs after SetLevel, so a crowd size read during the update already reflects the new level.
    if (upgrade == Upgrade::Crowd)
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->UpdateMinionCrowdStartSize();
}

// Computes the earnings without crediting them, so asking repeatedly pays nothing. A gain below
// the configured minimum reads as 0: with a minimum of 10, 9 gives 0 and 10 gives 10.
double IncrementalManager::PassiveIncome()
{
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    TimeController* time = TimeController::Instance();
    if (!settings.UseIncremental || !settings.Offline || !time)
        return 0;
    const double gain = TimeController::OfflineEarnings(time->GetMinutesSinceLastLogin(), OfflineRate());
    return gain >= settings.Offline_MinimumDisplay ? gain : 0;
}

void IncrementalManager::CollectOffline(double amount)
{
    // The amount is credited as passed, not computed again. Zero or negative amounts leave the
    // balance alone.
    if (GameManager* match = GameManager::Instance())
        if (amount > 0)
            match->Population().SetPopulationCurrency(match->Population().PopulationCurrency() + amount);
    // Called for a zero amount too, so the time controller is told of the collection either way.
    if (TimeController* time = TimeController::Instance())
        time->CollectRewards();
}

} // namespace game
