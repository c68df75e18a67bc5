#pragma once
#include "engine/gfx/Texture2D.h"

namespace engine {

/// A picture a camera draws into (its target texture) and the UI or a material shows. It has a
/// size but no CPU pixels: the GL backend keeps the pixels on the GPU, the null backend has none.
class RenderTexture : public Texture2D {
public:
    /// A target of w x h pixels (at least 1 x 1) with a depth buffer.
    RenderTexture(int w, int h);
    /// Changes the size; the backend makes new storage on the next frame.
    void Resize(int w, int h);
    /// Increases when the size changes.
    unsigned storageVersion() const { return mStorageVersion; }

private:
    unsigned mStorageVersion = 1;
};

}  // namespace engine
