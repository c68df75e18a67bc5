#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/Rect.h"

namespace engine {

struct RenderFrame;

/// Where frames go: the GL context or nowhere.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Short name for logs ("null", "gl").
    virtual const char* name() const = 0;
    /// Draws the frame (into the backend's frame buffer of frame.width x frame.height).
    virtual void Execute(const RenderFrame& frame) = 0;
    /// Limits the next Execute to a rectangle of the frame (pixels, origin bottom-left), the rest
    /// keeping the last frame's pixels; nullptr draws the whole frame. While a rectangle is set,
    /// only the render textures whose pass says redraw are drawn (whole).
    virtual void SetDamage(const Rect* damage) { (void)damage; }
    /// Whether the last Execute drew render textures that it showed as they were before: a texture
    /// shows what its passes drew from the next Execute on (one drawn with damage set is enough).
    virtual bool TexturesPending() const { return false; }
    /// Waits until the GPU has finished every frame handed over (timing); no-op without one.
    virtual void Finish() {}
    /// Presents the last frame on screen (windows only).
    virtual void Present() {}
    /// The last frame's pixels, RGBA rows from the top; false when there are none (null backend).
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba)
    {
        (void)width;
        (void)height;
        (void)rgba;
        return false;
    }
};

}  // namespace engine
