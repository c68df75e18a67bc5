#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Rect.h"

namespace engine {

class Camera;
class RenderBackend;
struct RenderFrame;

/// Builds each frame from the scene (cameras by depth with their layer masks and clear flags,
/// mesh renderers, particle systems, canvases) and hands it to the backend. The null backend
/// is the default, so everything runs without a GPU.
class Renderer {
public:
    /// Replaces the backend (nullptr: the null backend).
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    static RenderBackend& backend();
    /// Draws every frame from the Runtime's Render phase, after the UI's canvas update (idempotent).
    static void Install();
    static void Uninstall();
    static bool installed();
    /// Builds the frame for the current screen and draws it.
    static void RenderNow();
    /// Builds the frame for a width x height target without drawing.
    static void BuildFrame(RenderFrame& out, int width, int height);
    /// The frame drawn last.
    static const RenderFrame& lastFrame();
    /// Whether a frame that draws exactly what the last drawn one did is left out (same geometry,
    /// transforms, textures and meshes at the same versions). A window turns this on, so an idle
    /// screen costs no drawing and no present; off by default (benchmarks and pictures draw each).
    static void SetSkipUnchangedFrames(bool skip);
    /// With unchanged frames skipped: a frame that changed only in boxes (small motions) while no
    /// input came for a second is drawn at most hz times a second, holding every change since
    /// the last one drawn (0, the default: every frame).
    static void SetRestFrameRate(double hz);
    /// True when the last Render-phase frame was left out as unchanged (nothing to present).
    static bool lastFrameSkipped();
    /// With unchanged frames skipped: the pixels the last drawn frame drew again (the whole frame,
    /// or the rectangle around the sprites that moved), origin bottom-left.
    static Rect lastDamage();
    /// The rectangles the last drawn frame drew again (apart when what moved lies apart); their
    /// box is lastDamage.
    static const std::vector<Rect>& lastDamageRects();
    /// Draws the current screen and writes it as a PNG; false with a reason when the backend has
    /// no pixels (null) or the file cannot be written.
    static bool CaptureScreenshot(const std::string& file, std::string* error = nullptr);
    /// Drops the backend, caches and the installed callback (tests).
    static void ResetState();
};

}  // namespace engine
