/*
 * Enters the box in the ray-cast list on enable and takes it out on disable or destruction;
 * removing it twice does nothing.
 */
#include "engine/physics/BoxCollider3D.h"

#include "engine/physics/Physics3D.h"

namespace engine {

BoxCollider3D::~BoxCollider3D() { Physics3D::Remove(*this); }
void BoxCollider3D::OnEnable() { Physics3D::Add(*this); }
void BoxCollider3D::OnDisable() { Physics3D::Remove(*this); }

} // namespace engine
