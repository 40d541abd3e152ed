#pragma once
// Day and session counters, the time of the last reward collection (which drives offline earnings), and the
// daily connection check behind the consecutive-days achievement.
//
// Dates are local wall-clock date-times stored as OLE automation dates (days since 30 December 1899, the
// fraction is the time of day), as the phone game stores them. One time keeper per application run: the game
// host starts it when it boots, so its counters count starts of the game. Main thread only.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace game {

class TimeController {
public:
    // File-per-key store.
    static inline const std::string kDayCount = "TimeManager_DayCount";
    static inline const std::string kDailySessionCount = "TimeManager_DailySessionCount";
    static inline const std::string kSessionCount = "TimeManager_SessionCount";
    static inline const std::string kLastDay = "TimeManager_LastDay";
    static inline const std::string kLastLogin = "TimeManager_LastLogin";
    /// The most offline earnings ever pay at once: the largest whole number a double counts exactly, so the
    /// balance it is added to (and the video's multiple of it) stays finite and whole.
    static constexpr double kMaxOfflineEarnings = 9007199254740992.0; // 2^53

    /// The local date-time now, as an OLE automation date.
    using LocalClock = std::function<double()>;
    /// The wall clock's (engine::WallClock) local date-time: the system's unless the host was given another.
    static double SystemLocalNow();

    /// Starts a new time keeper (counting this start) and makes it the instance.
    static TimeController& Begin(LocalClock clock = SystemLocalNow);
    /// The running time keeper; null before Begin.
    static TimeController* Instance();
    /// Forgets the instance (the host's teardown).
    static void End();

    explicit TimeController(LocalClock clock);

    int DayCount() const;
    int DailySessionCount() const;
    int SessionCount() const;
    bool LoginRewardsCollected() const { return _loginRewardsCollected; }

    /// Stores now as the last reward collection.
    void CollectRewards();
    /// Minutes since the last collection read at start, once per time keeper (later calls: 0); 0 when no
    /// collection was ever stored. Negative when the clock went back.
    double GetMinutesSinceLastLogin();
    /// The minutes that offline earnings pay for: all of them; a clock that went back (or NaN) pays nothing.
    static double PayableOfflineMinutes(double minutes);
    /// Population earned while away at ratePerHour, truncated to a whole number: never negative, at most
    /// kMaxOfflineEarnings however long the absence or high the rate.
    static double OfflineEarnings(double minutes, double ratePerHour);

    /// Calendar day of an OLE date (its whole part), comparing local dates.
    static long long CalendarDay(double oleDate);
    /// An OLE date read from the store is used only when it is a finite positive date before year 10000.
    static std::optional<double> ValidOleDate(double stored);

private:
    LocalClock _clock;
    std::optional<double> _lastLogin;
    bool _loginRewardsCollected = false;
};

/// Once per connection (start, regaining focus, resuming): when the last connection is more than a day ago,
/// the "ConsecutiveDays" achievement counter (engine preference) grows by one. The last connection is kept in
/// the engine preference "LastConnection" as UTC text in the invariant culture's general format
/// ("MM/dd/yyyy HH:mm:ss").
class PassiveDailyCheck {
public:
    static inline const std::string kLastConnection = "LastConnection";
    static inline const std::string kConsecutiveDays = "ConsecutiveDays";

    using Time = std::chrono::system_clock::time_point;
    /// The check; returns whether the counter grew.
    static bool Check(Time nowUtc);
    /// The application quits: remember the time.
    static void OnQuit(Time nowUtc);

    static std::string Format(Time utc);
    static std::optional<Time> Parse(const std::string& text);
};

} // namespace game
