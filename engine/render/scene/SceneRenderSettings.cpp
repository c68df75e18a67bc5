/*
 * Copies this component's values into the shared RenderSettings with linear fog; a field changed
 * later gets there at the next Apply.
 */
#include "engine/render/scene/SceneRenderSettings.h"

namespace engine {

void SceneRenderSettings::Apply() const
{
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogStartDistance(fogStartDistance);
    RenderSettings::SetFogEndDistance(fogEndDistance);
    RenderSettings::SetAmbientLight(ambientLight);
}

}  // namespace engine
