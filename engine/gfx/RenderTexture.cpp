/*
 * Keeps a camera target at least 1 x 1 and raises its storage version only when the clamped size
 * differs.
 */
#include "engine/gfx/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int w, int h)
{
    SetSize(std::max(1, w), std::max(1, h));
}

void RenderTexture::Resize(int w, int h)
{
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == width() && h == height()) return;
    SetSize(w, h);
    ++mStorageVersion;
}

}  // namespace engine
