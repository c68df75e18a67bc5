/*
 * Finds the graphic beside a mesh effect and marks its vertices dirty, doing nothing without one.
 */
#include "engine/ui/text/BaseMeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const
{
    return GetComponent<Graphic>();
}

void BaseMeshEffect::SetGraphicDirty() const
{
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
