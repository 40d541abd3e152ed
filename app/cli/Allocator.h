#pragma once
// The game's allocator settings, made by main before any thread starts.

namespace app {

/// glibc gives each new thread an arena of its own, and malloc_trim hands back the free top of the main arena
/// only: what a worker freed stays resident in its arena up to that arena's high-water mark. With a worker per
/// core, and the headless runner starting fresh workers for every match, resident memory crept up by about
/// 0.4 MB a match. Two arenas, the main thread's and one the workers share, keep it where the first matches
/// leave it. A MALLOC_ARENA_MAX set in the environment is left to decide.
void LimitAllocatorArenas();

} // namespace app
