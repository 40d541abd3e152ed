#pragma once

#include "engine/ui/Shadow.h"

namespace engine {

/// A shadow in the four diagonal directions: an outline for text.
class Outline : public Shadow {
public:
    void AddCopies(const UIMesh& graphicMesh, UIMesh& out) const override;
};

} // namespace engine
