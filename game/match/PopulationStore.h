#pragma once
// The population currency: the collected total that skin thresholds measure ("POPULATIONDATA_SAVE") and the
// spendable currency ("POPULATIONCURRENCY_SAVE"), both in the file-per-key store and read once per scene
// load. Collecting more adds as much to spend. Owned by the match controller. Main thread only.

#include "engine/core/Event.h"

namespace game {

class PopulationStore {
public:
    /// changed is raised with the new currency whenever the currency is set; it outlives this store.
    explicit PopulationStore(engine::Event<double>& changed) : _changed(changed) {}

    double CurrentPopulation();
    /// Stores the new total and adds the difference to the currency.
    void SetCurrentPopulation(double value);
    double PopulationCurrency();
    void SetPopulationCurrency(double value);

private:
    engine::Event<double>& _changed;
    double _populationCache = -1; // -1: not read yet
    double _currencyCache = -1;
};

} // namespace game
