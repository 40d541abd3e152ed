/*
 * Keeps two saved numbers behind caches filled on first read; each setter writes through to the
 * store, and a new total passes its change through the currency setter.
 */
#include "game/match/PopulationStore.h"

#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"

namespace game {

double PopulationStore::CurrentPopulation()
{
    if (_populationCache < 0)
        _populationCache = BinaryPrefs::GetDouble(GameConstants::PopulationSave, 0);
    return _populationCache;
}

void PopulationStore::SetCurrentPopulation(double value)
{
    // Must be read before the cache is overwritten: going from 100 to 130 adds 30 to spend.
    const double old = CurrentPopulation();
    SetPopulationCurrency(PopulationCurrency() + (value - old));
    _populationCache = value;
    BinaryPrefs::SetDouble(GameConstants::PopulationSave, value);
}

double PopulationStore::PopulationCurrency()
{
    if (_currencyCache < 0)
        _currencyCache = BinaryPrefs::GetDouble(GameConstants::PopulationCurrency, 0);
    return _currencyCache;
}

void PopulationStore::SetPopulationCurrency(double value)
{
    _currencyCache = value;
    BinaryPrefs::SetDouble(GameConstants::PopulationCurrency, value);
    // Comes last, when the cache and store already hold the new currency.
    _changed.Invoke(value);
}

} // namespace game
