#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/text/BaseMeshEffect.h"
#include "engine/gfx/Color.h"

namespace engine {

/// Mesh effect: a copy of the mesh offset by effectDistance in effectColor, drawn underneath.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    /// The copy's alpha is multiplied by each vertex's own alpha.
    bool useGraphicAlpha = true;

    void ModifyMesh(VertexHelper& vh) override;

protected:
    /// Appends a shifted, recoloured copy of stream[0, count) to out.
    void AppendCopy(const std::vector<UIVertex>& stream, std::vector<UIVertex>& out, const glm::vec2& offset) const;
    std::vector<UIVertex> mStream;
    std::vector<UIVertex> mOut;
};

}  // namespace engine
