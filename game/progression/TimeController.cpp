/*
 * Counts days and sessions at each start, turns time away into offline earnings, and runs a
 * separate connection check. Constructing a TimeController does the counting in BinaryPrefs and
 * takes a snapshot of the last collection time, which the minutes calculation later uses.
 * PassiveDailyCheck shares no state with it: it works in UTC and keeps its text date and counter
 * in the engine preferences.
 */
#include "game/progression/TimeController.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "engine/core/WallClock.h"
#include "game/boot/BinaryPrefs.h"

namespace game {
namespace {

constexpr double kUnixEpochOle = 25569;   // 1 January 1970 as an OLE automation date
constexpr double kYear10000Ole = 2958466; // 1 January 10000: later dates are not dates

// Owns the one running keeper. Begin and End destroy the previous one, so a pointer or reference
// to it must not be held across either call.
std::unique_ptr<TimeController>& Current()
{
    static std::unique_ptr<TimeController> instance;
    return instance;
}

// Days from 1 January 1970 of a proleptic Gregorian date (Howard Hinnant's civil-days algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080
    // - 719468 gives day 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void Increment(const std::string& key, int defaultValue)
{
    BinaryPrefs::SetInt(key, engine::SaturatingAdd(BinaryPrefs::GetInt(key, defaultValue), 1));
}

} // namespace

double TimeController::SystemLocalNow()
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
    std::tm local{};
    localtime_r(&seconds, &local);
    const long long days = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                         static_cast<unsigned>(local.tm_mday));
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    // The local calendar fields are counted as they stand, with no zone offset, so the result is
    // local time: noon on 2 January 1970 gives 25569 + 1 + 0.5 = 25570.5.
    return kUnixEpochOle + static_cast<double>(days) + secondsOfDay / 86400.0;
}

TimeController& TimeController::Begin(LocalClock clock)
{
    Current() = std::make_unique<TimeController>(std::move(clock));
    return *Current();
}

TimeController* TimeController::Instance() { return Current().get(); }

void TimeController::End() { Current().reset(); }

TimeController::TimeController(LocalClock clock) : _clock(std::move(clock))
{
    const double now = _clock();
    const std::optional<double> lastDay = ValidOleDate(BinaryPrefs::GetDouble(kLastDay, 0));
    // Read once here, so a CollectRewards call made before GetMinutesSinceLastLogin does not
    // shorten the absence.
    _lastLogin = ValidOleDate(BinaryPrefs::GetDouble(kLastLogin, 0));
    // A missing or invalid last day counts as a new day. Days are compared for inequality, so a
    // clock set back to an earlier date also starts one.
    if (!lastDay || CalendarDay(*lastDay) != CalendarDay(now)) {
        BinaryPrefs::SetDouble(kLastDay, now);
        Increment(kDayCount, 0);
        BinaryPrefs::SetInt(kDailySessionCount, 1);
        Increment(kSessionCount, 0);
    } else {
        Increment(kDailySessionCount, 0);
        Increment(kSessionCount, 0);
    }
}

int TimeController::DayCount() const { return BinaryPrefs::GetInt(kDayCount, 1); }

int TimeController::DailySessionCount() const { return BinaryPrefs::GetInt(kDailySessionCount, 0); }

int TimeController::SessionCount() const { return BinaryPrefs::GetInt(kSessionCount, 0); }

void TimeController::CollectRewards() { BinaryPrefs::SetDouble(kLastLogin, _clock()); }

double TimeController::GetMinutesSinceLastLogin()
{
    if (_loginRewardsCollected)
        return 0;
    // Set before the check for a stored collection, so the single use is spent even when there was
    // none.
    _loginRewardsCollected = true;
    if (!_lastLogin)
        return 0;
    return (_clock() - *_lastLogin) * 24 * 60;
}

double TimeController::PayableOfflineMinutes(double minutes)
{
    return minutes > 0 ? minutes : 0; // negative, zero and NaN pay nothing
}

double TimeController::OfflineEarnings(double minutes, double ratePerHour)
{
    const double payable = PayableOfflineMinutes(minutes);
    // Written as a negated comparison so that a NaN rate also pays nothing.
    if (!(ratePerHour > 0) || payable == 0)
        return 0;
    const double earned = payable * ratePerHour / 60;
    // The cap is tested before truncating, so an infinite product also ends at the cap. Ten
    // minutes at 100 per hour is 16.67 and pays 16.
    return earned < kMaxOfflineEarnings ? std::trunc(earned) : kMaxOfflineEarnings;
}

long long TimeController::CalendarDay(double oleDate) { return static_cast<long long>(std::floor(oleDate)); }

std::optional<double> TimeController::ValidOleDate(double stored)
{
    if (!std::isfinite(stored) || stored <= 0 || stored >= kYear10000Ole)
        return std::nullopt;
    return stored;
}

bool PassiveDailyCheck::Check(Time nowUtc)
{
    bool grew = false;
    if (engine::Preferences::HasKey(kLastConnection)) {
        // Unreadable text is taken as now, which makes the gap zero; the write below then replaces
        // it with a readable date.
        const Time last = Parse(engine::Preferences::GetString(kLastConnection)).value_or(nowUtc);
        // A gap of exactly 24 hours does not count.
        if (last + std::chrono::hours(24) < nowUtc) {
            engine::Preferences::SetInt(kConsecutiveDays,
                                        engine::SaturatingAdd(engine::Preferences::GetInt(kConsecutiveDays, 0), 1));
            grew = true;
        }
    }
    engine::Preferences::SetString(kLastConnection, Format(nowUtc));
    return grew;
}

void PassiveDailyCheck::OnQuit(Time nowUtc) { engine::Preferences::SetString(kLastConnection, Format(nowUtc)); }

std::string PassiveDailyCheck::Format(Time utc)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[64]; // room for any int fields, so the compiler can prove nothing is cut
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::optional<PassiveDailyCheck::Time> PassiveDailyCheck::Parse(const std::string& text)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The final %c matches only when something follows the seconds, which makes the result 7 and
    // rejects text with a tail.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6)
        return std::nullopt;
    // Month and day must be known to be positive before the casts to unsigned below.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const long long total = days * 86400LL + hour * 3600LL + minute * 60LL + second;
    // The clock's zero point is 1 January 1970 UTC, the same day 0 that DaysFromCivil uses. The
    // text holds whole seconds, so fractions are lost in a round trip through Format.
    return Time{} + std::chrono::seconds(total);
}

} // namespace game
