#include "game/features/skins/SkinsFeature.h"

#include "engine/scene/GameObject.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/skins/InventoryManager.h"
#include "game/skins/SkinUnlocker.h"

namespace game {
namespace {

/// The process's unlocker: installed while the host lives, so unlocks made in one load of the game scene are
/// announced on the home screen of a later one.
class SkinsProcess final : public ProcessFeature {
public:
    SkinsProcess() { SkinUnlocker::Install(&_unlocker); }
    ~SkinsProcess() override { SkinUnlocker::Install(nullptr); }

private:
    SkinUnlocker _unlocker;
};

class SkinsFeature final : public Feature {
public:
    std::string_view Name() const override { return "skins"; }

    std::unique_ptr<ProcessFeature> Persistent() override { return std::make_unique<SkinsProcess>(); }

    void Build(engine::Scene&, MatchContext& context) override
    {
        InventoryManager* inventory =
            context.managers ? context.managers->GetComponentInChildren<InventoryManager>(true) : nullptr;
        if (!inventory)
            return;
        InventoryMatchFace& face = inventory->match;
        face.currentPopulation = [match = context.match] {
            return match ? match->Population().CurrentPopulation() : 0.0;
        };
        face.setCurrentPopulation = [match = context.match](double value) {
            if (GameManager* m = match.Get())
                m->Population().SetCurrentPopulation(value);
        };
        face.populationCurrency = [match = context.match] {
            return match ? match->Population().PopulationCurrency() : 0.0;
        };
        SkinUnlocker::SetOnHome([match = context.match] { return !match || match->IsOnHome(); });
        inventory->teamRedressed += [teams = context.teams](int team, const Skin& skin) {
            if (MinionManager* registry = teams.Get())
                registry->ChangeLeaderSkin(team, skin);
        };
    }

    void Declare(MatchChains& chains, MatchContext&) override
    {
        // First when the home screen shows: with coins on, the last match's population counts from here, before
        // the offers look at the balance.
        chains.home.AddBefore("home offers", "skin population", [] {
            if (InventoryManager* inventory = InventoryManager::Instance())
                inventory->OnMainMenuShown();
        });
    }
};

} // namespace

std::unique_ptr<Feature> MakeSkinsFeature() { return std::make_unique<SkinsFeature>(); }

} // namespace game
