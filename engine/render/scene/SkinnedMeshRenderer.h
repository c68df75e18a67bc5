#pragma once
#include <memory>

#include "engine/render/scene/MeshRenderer.h"

namespace engine {

class Mesh;

/// A mesh renderer that holds its own mesh (model files carry them this way). Meshes are drawn in
/// their bind pose: the game only swaps their materials and turns whole models.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
