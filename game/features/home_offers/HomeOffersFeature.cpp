#include "game/features/home_offers/HomeOffersFeature.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/features/home_offers/HomeOffers.h"

namespace game {
namespace {

class HomeOffersFeature final : public Feature {
public:
    std::string_view Name() const override { return "home offers"; }

    void Build(engine::Scene& scene, MatchContext& context) override
    {
        _offers.Reset();
        if (engine::GameObject* layer = context.hud.homeOffersRow.Get())
            _offers = &HomeOffers::Build(scene, layer->transform());
    }

    void Declare(MatchChains& chains, MatchContext&) override
    {
        // Before the home canvas goes: earnings still waiting for a choice are paid, never lost.
        chains.start.AddAfter("cross promotion", "offline earnings", [offers = _offers] {
            if (HomeOffers* o = offers.Get())
                o->CollectBeforePlay();
        });
        chains.home.Add("home offers", [offers = _offers] {
            if (HomeOffers* o = offers.Get())
                o->OnHomeShown();
        });
    }

private:
    engine::Ref<HomeOffers> _offers; // this load's, between its Build and its Declare
};

} // namespace

std::unique_ptr<Feature> MakeHomeOffersFeature() { return std::make_unique<HomeOffersFeature>(); }

} // namespace game
