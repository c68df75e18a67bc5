/*
 * Copies this style's four fog values into the global render settings, replacing whatever was set
 * before.
 */
#include "battle/scene/SceneStyle.h"

#include "engine/render/scene/RenderSettings.h"

void SceneStyle::OnEnable()
{
    engine::RenderSettings::SetFogColor(fogColor);
    engine::RenderSettings::SetFog(fogEnable);
    engine::RenderSettings::SetFogStartDistance(fogStart);
    engine::RenderSettings::SetFogEndDistance(fogEnd);
}
