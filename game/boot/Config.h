#pragma once
// How gameplay reads its configuration. The loader (ABTestLoader, made by the boot scene) holds every record;
// a reader includes this header and the header of the record it reads, never the loader's:
//
//   const float pace = Config<GeneralConfig>().SpawnRateCoeff;
//
// Without a loader (a scene built without the boot scene: tools, tests) a reader gets the record's defaults,
// the values a record has before anything loads into it. Main thread only.

#include <memory>

#include "engine/scene/Ref.h"

namespace game {

namespace detail {

/// Where the loader's record of type R is while that loader is the instance. Only the loader fills and empties
/// it, from its table of records; the loader's lifetime token empties it as soon as the loader is destroyed.
template <typename R>
struct LoaderRecordSlot {
    std::shared_ptr<const engine::Lifetime> owner;
    R* record = nullptr;

    R* Get() const { return owner && owner->alive ? record : nullptr; }
};

template <typename R>
inline LoaderRecordSlot<R> loaderRecordSlot;

} // namespace detail

/// The loader's record of type R, or R's defaults while there is no loader. The record belongs to the loader:
/// hold the reference for the current call only.
template <typename R>
const R& Config()
{
    if (const R* record = detail::loaderRecordSlot<R>.Get())
        return *record;
    static const R defaults{};
    return defaults;
}

/// The loader's record, or null while there is no loader: for the few rules that do not apply at all without
/// a loader, where a default record would switch them on.
template <typename R>
const R* LoadedConfig()
{
    return detail::loaderRecordSlot<R>.Get();
}

/// The loader's record to change, or null while there is no loader. Only for the run-time state a feature keeps
/// on its built-in record (the opponents' difficulty point and streaks, the star upgrade level); tuning values
/// are read, never written, outside the loader.
template <typename R>
R* ConfigState()
{
    return detail::loaderRecordSlot<R>.Get();
}

// The loader's feature switches (a record's switch and the matches played); false while there is no loader.
bool IsWorldShopEnabled();
bool IsCoinsEnabled();
bool IsLeaderboardEnabled();
bool IsKatamariImprovementsEnabled();

} // namespace game
