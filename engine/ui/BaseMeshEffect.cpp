/*
 * Links an effect to the Graphic GetComponent finds and marks its vertices dirty, or does nothing
 * without one.
 */
#include "engine/ui/BaseMeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::SetGraphicDirty() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
