#pragma once
#include "engine/ui/text/Shadow.h"

namespace engine {

/// Mesh effect: an outline of effectDistance (x and y) in effectColor under the mesh. On a text
/// each glyph stays one quad, grown by the distance, drawn from a glyph picture that holds the
/// outline (the four copies shifted by ±x, ±y, merged); on other graphics, those four shifted
/// copies under the mesh.
class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
