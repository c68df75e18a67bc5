#pragma once
#include <cstdint>

#include "engine/render/backend/RenderBackend.h"

namespace engine {

/// Draws nothing; the frame is still built, so culling, batching and particles run.
class NullBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Execute(const RenderFrame& frame) override;
    /// Frames received.
    uint64_t frames() const { return mFrames; }
    /// Triangles the last frame would have drawn.
    uint64_t lastTriangles() const { return mTriangles; }

private:
    uint64_t mFrames = 0;
    uint64_t mTriangles = 0;
};

}  // namespace engine
