#pragma once
// Decides whether an optional offer may show now, from the offer's rules (a TriggerBase record) and its
// stored history: cool-downs by days, hours, sessions and games, caps per day, session and game, score
// conditions, and the history of watched rewarded videos.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/boot/nrbf/NetDateTime.h"
#include "game/config/TriggerBase.h"
#include "game/progression/RVInfo.h"
#include "game/progression/TriggerData.h"

namespace game {

class TriggerManager : public engine::Singleton<TriggerManager> {
public:
    static constexpr const char* kRVInfoKey = "RV_TRigger_Info";

    /// Whether the offer of type typeName may show now. Reads the history; does not store it.
    bool ShouldTrigger(const TriggerBase& trigger, int score, std::string_view typeName);
    template <typename T>
    bool ShouldTrigger(const T& trigger, int score)
    {
        return ShouldTrigger(trigger, score, T::kTypeName);
    }
    /// Records one trigger of that type and stores it.
    void TriggerEvent(const TriggerBase& trigger, std::string_view typeName);
    template <typename T>
    void TriggerEvent(const T& trigger)
    {
        TriggerEvent(trigger, T::kTypeName);
    }
    void RVTriggered(bool watched);
    /// The video history (a new one when absent), stored back at once as the original does.
    RVInfo RVsTriggered();
    void SetRVsTriggered(const RVInfo& info);

    /// Where "now" (local time) and the game count come from; tests replace them.
    std::function<nrbf::NetDateTime()> now;
    std::function<int()> gameCount;

    void Awake() override;

    static nrbf::NetDateTime LocalNow();

private:
    TriggerData LoadHistory(std::string_view typeName);
    void UpdateData(TriggerData& data);
    bool CoolDownPassed(const TriggerBase& t, const TriggerData& data);
    bool CapReached(const TriggerBase& t, const TriggerData& data) const;
    static bool ScoreConditionsMet(const TriggerBase& t, int score);
    int RVTestRange() const;
};

} // namespace game
