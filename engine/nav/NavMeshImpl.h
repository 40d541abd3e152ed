#pragma once
// Private to engine/nav: the only header outside the .cpp files that sees Detour.

#include "DetourNavMesh.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr; // owns its tile data (DT_TILE_FREE_DATA)
    int polygonCount = 0;
    Vec2 boundsMin, boundsMax;

    ~Impl()
    {
        if (mesh)
            dtFreeNavMesh(mesh);
    }
};

} // namespace engine
