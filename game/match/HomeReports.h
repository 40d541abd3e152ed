#pragma once
// What the home screen's offers tell analytics: the get-bigger offer shown and used, and the offline earnings
// collected. Events leave through the publisher SDK with the default providers, except the get-bigger pair,
// which goes to the live-ops providers. Main thread only.

namespace game {

class HomeReports {
public:
    /// "offline_crowd_incremental": the balance before and after, what was collected, whether by the video.
    static void TrackCollectOffline(double current, double next, double collected, bool rvUsed);
    /// "GetBiggerShow" / "GetBiggerUse" with the consecutive uses.
    static void TrackShowGetBigger(int consecutiveUses);
    static void TrackUseGetBigger(int consecutiveUses);
};

} // namespace game
