/*
 * Counts the triangles a frame holds instead of drawing them, taking three indices as one triangle
 * across the passes' meshes, particles and canvases and the frame's overlays.
 */
#include "engine/render/scene/Mesh.h"
#include "engine/render/backend/NullBackend.h"
#include "engine/render/scene/RenderFrame.h"

namespace engine {

void NullBackend::Execute(const RenderFrame& frame)
{
    ++mFrames;
    uint64_t tris = 0;
    auto sprites = [&tris](const SpriteList& l) { tris += l.indices.size() / 3; };
    for (const auto& p : frame.passes) {
        for (const auto& d : p.opaque) tris += d.indexCount / 3;
        for (const auto& d : p.blended) tris += d.indexCount / 3;
        sprites(p.particles);
        for (const auto& c : p.canvases) sprites(c);
    }
    for (const auto& c : frame.overlays) sprites(c);
    // Replaced on each call, unlike mFrames, which keeps adding up.
    mTriangles = tris;
}

}  // namespace engine
