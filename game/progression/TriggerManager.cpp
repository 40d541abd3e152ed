/*
 * Checks an offer's rules against its stored history and records each showing. ShouldTrigger loads
 * a copy of the history, lets UpdateData reset the counters whose day, session or game has passed,
 * then tests video rules, cool-downs, caps and score in that order; the first failure refuses.
 * TriggerEvent does the same load and reset, adds one to each counter and writes the result back.
 * Watched videos have their own record, filled by RVTriggered. The two replaceable functions for
 * time and game count must be set, by Awake or by hand, before any of this runs.
 */
#include "game/progression/TriggerManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/WallClock.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/config/GeneralConfig.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

// 0001-01-01 to 1970-01-01 in .NET ticks.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

double DaysBetween(nrbf::NetDateTime from, nrbf::NetDateTime to)
{
    return static_cast<double>(to.Ticks() - from.Ticks()) / static_cast<double>(nrbf::NetDateTime::kTicksPerDay);
}

} // namespace

nrbf::NetDateTime TriggerManager::LocalNow()
{
    auto now = engine::WallClock::Now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t unixLocal = static_cast<int64_t>(t) + local.tm_gmtoff;
    // Microseconds within the second, multiplied by 10 below because a .NET tick is 100 ns: a
    // quarter second is 250000 here and 2500000 ticks.
    auto sub = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    return nrbf::NetDateTime::FromTicks(kUnixEpochTicks + unixLocal * nrbf::NetDateTime::kTicksPerSecond + sub * 10,
                                        nrbf::NetDateTime::Local);
}

void TriggerManager::Awake()
{
    if (!RegisterInstance())
        return;
    if (!now)
        now = LocalNow;
    if (!gameCount)
        gameCount = [] { return Nimbra::GetGameCount(); };
}

int TriggerManager::RVTestRange() const { return Config<GeneralConfig>().RVTestRange; }

TriggerData TriggerManager::LoadHistory(std::string_view typeName)
{
    return BinaryPrefs::GetClass<TriggerData>(std::string(typeName), TriggerData{});
}

void TriggerManager::UpdateData(TriggerData& data)
{
    nrbf::NetDateTime current = now();
    int games = gameCount();
    // The cast drops the fraction, so a window lasts 24 hours from its opening rather than until
    // midnight: opened at 18:00, it still holds at 10:00 the next day. A clock set back gives a
    // negative value and keeps the window.
    if (static_cast<int64_t>(DaysBetween(data.previousDay, current)) > 0) {
        data.previousDay = current;
        data.triggersPerDay = 0;
    }
    if (games != data.previousGame) {
        data.previousGame = games;
        data.triggersPerGame = 0;
    }
    if (games != data.previousSession) { // the session count is the game count
        data.previousSession = games;
        data.triggersPerSession = 0;
    }
}

bool TriggerManager::CoolDownPassed(const TriggerBase& t, const TriggerData& data)
{
    double days = DaysBetween(data.lastDate, now());
    int games = gameCount();
    // A rate below 1 switches its rule off. Equality still refuses: with DayRate 2, an offer shown
    // exactly 2 days ago has to wait.
    if (t.DayRate >= 1 && days <= t.DayRate)
        return false;
    if (t.HourRate >= 1 && days * 24.0 <= t.HourRate)
        return false;
    if (t.SessionRate >= 1 && games % t.SessionRate == 0)
        return false;
    if (t.GameRate >= 1 && games % t.GameRate == 0)
        return false;
    return true;
}

// Needs data that has passed through UpdateData, or counts from an earlier day or game would still
// apply. DayCap 3 refuses once three triggers are recorded.
bool TriggerManager::CapReached(const TriggerBase& t, const TriggerData& data) const
{
    return (t.DayCap >= 1 && data.triggersPerDay >= t.DayCap) ||
           (t.SessionCap >= 1 && data.triggersPerSession >= t.SessionCap) ||
           (t.GameCap >= 1 && data.triggersPerGame >= t.GameCap);
}

bool TriggerManager::ScoreConditionsMet(const TriggerBase& t, int score)
{
    const int m = t.MoreThanScore, n = t.LessThanScore;
    bool hasM = m >= 1, hasN = n >= 1;
    if (!hasM && !hasN)
        return true;
    if (hasM && !hasN)
        return score > m;
    if (!hasM)
        return score < n;
    // With 10 and 50, scores 11 to 49 pass. When the lower limit is not below the upper, as with
    // 50 and 10, the upper one is ignored and 51 passes.
    return m < n ? (score > m && score < n) : score > m;
}

bool TriggerManager::ShouldTrigger(const TriggerBase& t, int score, std::string_view typeName)
{
    if (!t.UseRestrictions)
        return true;
    TriggerData data = LoadHistory(typeName);
    UpdateData(data);
    const int games = gameCount();
    if (t.RVsAtStart) {
        RVInfo info = RVsTriggered();
        const int range = RVTestRange();
        // In 64 bits: the points come from a save file, and an edited one must not overflow the sums.
        info.LastRVTriggerPoints.RemoveAll([&](int32_t p) { return games >= int64_t{p} + range; });
        // Only this local copy was thinned; the stored record keeps its points. With range 20 at
        // game 30, points 8, 12 and 25 leave two, so a LastRVRange of 3 refuses.
        const int remaining = info.LastRVTriggerPoints.Count();
        if (t.LastRVRange >= 1 && remaining < t.LastRVRange && games > range)
            return false;
        if (t.FirstRV >= 1 && info.FirstRvTriggerPoint > t.FirstRV && games > t.FirstRV)
            return false;
        // With LastRV 10 and the last video at game 12, game 22 passes and game 23 is refused.
        if (t.LastRV >= 1 && games > t.LastRV && int64_t{games} - info.LastRvTriggerPoint > t.LastRV)
            return false;
    }
    if (t.FrequencyRestrictions && !CoolDownPassed(t, data)) {
        engine::Log::Error("Cool down not reached");
        return false;
    }
    if (t.UseCaps && CapReached(t, data)) {
        engine::Log::Info("Cap reached");
        return false;
    }
    return !t.UseConditions || ScoreConditionsMet(t, score);
}

void TriggerManager::TriggerEvent(const TriggerBase& /*trigger*/, std::string_view typeName)
{
    TriggerData data = LoadHistory(typeName);
    // Must come before the additions: it turns the -1 counters of a new history, and those of a
    // finished day or game, into 0, so this trigger counts as 1.
    UpdateData(data);
    data.triggersPerDay = engine::SaturatingAdd(data.triggersPerDay, 1);
    data.triggersPerGame = engine::SaturatingAdd(data.triggersPerGame, 1);
    data.triggersPerSession = engine::SaturatingAdd(data.triggersPerSession, 1);
    data.lastDate = now();
    data.lastLevel = gameCount();
    data.lastSession = gameCount();
    BinaryPrefs::SetClass(std::string(typeName), data);
}

RVInfo TriggerManager::RVsTriggered()
{
    RVInfo info = BinaryPrefs::GetClass<RVInfo>(kRVInfoKey, RVInfo{});
    BinaryPrefs::SetClass(kRVInfoKey, info);
    return info;
}

void TriggerManager::SetRVsTriggered(const RVInfo& info) { BinaryPrefs::SetClass(kRVInfoKey, info); }

void TriggerManager::RVTriggered(bool watched)
{
    if (!watched)
        return;
    RVInfo info = RVsTriggered();
    const int32_t games = gameCount();
    auto& points = info.LastRVTriggerPoints;
    // Several videos at the same game count leave one point. New points go to the end, so dropping
    // index 0 removes the oldest.
    if (!points.Contains(games)) {
        points.Add(games);
        while (points.Count() > 5)
            points.RemoveAt(0);
    }
    info.LastRvTriggerPoint = games;
    info.FirstRvTriggerPoint = std::min(info.FirstRvTriggerPoint, games);
    SetRVsTriggered(info);
}

} // namespace game
