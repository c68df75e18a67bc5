#pragma once
#include "engine/ui/text/Shadow.h"

namespace engine {

/// Mesh effect: four shifted copies (±x, ±y of effectDistance) under the mesh.
class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
