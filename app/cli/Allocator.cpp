#include "Allocator.h"

#include <cstdlib>
#include <malloc.h>

namespace app {

void LimitAllocatorArenas()
{
    if (std::getenv("MALLOC_ARENA_MAX"))
        return;
    // A sanitizer's allocator ignores this; glibc's takes it for every arena created from now on.
    mallopt(M_ARENA_MAX, 2);
}

} // namespace app
