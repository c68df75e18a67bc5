/*
 * Enabled lights register themselves in one shared list through OnEnable and OnDisable, and the
 * static queries filter that list afresh on each call.
 */
#include "engine/render/scene/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Ref<Light>>& Lights()
{
    static std::vector<Ref<Light>> list;
    return list;
}
}  // namespace

void Light::OnEnable()
{
    Lights().push_back(Ref<Light>(this));
}

void Light::OnDisable()
{
    std::erase_if(Lights(), [this](const Ref<Light>& r) { return r.Get() == this || !r; });
}

std::vector<Light*> Light::allLights()
{
    std::vector<Light*> out;
    for (auto& r : Lights())
        if (Light* l = r.Get(); l && l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

Light* Light::mainDirectional()
{
    Light* best = nullptr;
    // The comparison is strict, so among equally intense directional lights the earliest enabled
    // wins.
    for (Light* l : allLights())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

}  // namespace engine
