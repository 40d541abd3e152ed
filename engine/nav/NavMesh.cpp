#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshImpl.h"

namespace engine {

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const { return _impl->polygonCount; }
Vec2 NavMesh::BoundsMin() const { return _impl->boundsMin; }
Vec2 NavMesh::BoundsMax() const { return _impl->boundsMax; }

} // namespace engine
