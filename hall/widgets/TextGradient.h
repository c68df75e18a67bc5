#pragma once

#include <vector>

#include "engine/ui/text/BaseMeshEffect.h"
#include "engine/gfx/Color32.h"
#include "engine/ui/canvas/UIVertex.h"

/// A two-colour vertical gradient over each glyph of the text on its object: the upper corners
/// of every glyph quad in topColor, the lower ones in bottomColor.
class TextGradient : public engine::BaseMeshEffect {
public:
    /// Colour of the upper corners of each glyph.
    engine::Color32 topColor{255, 255, 255, 255};
    /// Colour of the lower corners of each glyph.
    engine::Color32 bottomColor{0, 0, 0, 255};
    /// Reused between rebuilds of the mesh.
    std::vector<engine::UIVertex> mVertexList;

    /// Recolours the mesh as a triangle stream (only while the effect is active).
    void ModifyMesh(engine::VertexHelper& vh) override;
    /// Recolours a triangle stream in steps of 6 (two triangles per glyph quad): vertices 0, 1
    /// and 5 of each step get topColor, 2, 3 and 4 bottomColor.
    void ModifyVertices(std::vector<engine::UIVertex>& stream) const;
};
