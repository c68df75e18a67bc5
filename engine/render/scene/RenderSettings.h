#pragma once
#include "engine/gfx/Color.h"

namespace engine {

/// Fog modes; only linear fog is drawn.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// Scene-wide look: linear fog and ambient light. Set by a scene's SceneRenderSettings component or
/// by code; read by the renderer every frame.
class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static FogMode fogMode();
    static void SetFogMode(FogMode m);
    static const Color& fogColor();
    static void SetFogColor(const Color& c);
    /// Distance from the camera where linear fog starts.
    static float fogStartDistance();
    static void SetFogStartDistance(float d);
    /// Distance where linear fog is complete.
    static float fogEndDistance();
    static void SetFogEndDistance(float d);
    static const Color& ambientLight();
    static void SetAmbientLight(const Color& c);
    /// Fog fraction (0 clear, 1 full fog) at a view distance; 0 when fog is off.
    static float FogFactor(float distance);
    /// Back to no fog and a mid-grey ambient.
    static void ResetState();
};

}  // namespace engine
