#pragma once
#include "engine/ui/canvas/UiElement.h"
#include "engine/ui/canvas/VertexHelper.h"

namespace engine {

class Graphic;

/// A component that rewrites the mesh of the graphic on its object after it is built
/// (outline, shadow, the game's text gradient). Enabling, disabling or changing it rebuilds.
class BaseMeshEffect : public UiElement {
public:
    BaseMeshEffect() { mUiKind = kMeshEffect; }
    /// Rewrites the graphic's mesh in place.
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    /// The graphic on the same object, nullptr when none.
    Graphic* graphic() const;
    /// Asks the graphic to rebuild its mesh (call after changing a setting).
    void SetGraphicDirty() const;

    void OnEnable() override
    {
        UiElement::OnEnable();
        SetGraphicDirty();
    }
    void OnDisable() override
    {
        UiElement::OnDisable();
        SetGraphicDirty();
    }
};

}  // namespace engine
