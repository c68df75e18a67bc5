/*
 * Makes new objects from a template, or from a live object that is first captured into template
 * data, so both kinds go through TemplateInstantiator::Build. The overloads differ in that source
 * and in the Placement they fill: either worldPositionStays or an explicit position and rotation,
 * each with an optional parent.
 */
#include "engine/resources/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateData.h"
#include "engine/resources/TemplateInstantiator.h"

namespace engine {

namespace {

// Callers get the first root alone; a build that yields no roots becomes nullptr.
GameObject* First(const TemplateInstantiator::Result& r)
{
    return r.roots.empty() ? nullptr : r.roots.front();
}

}  // namespace

GameObject* Instantiate(const Template& tpl, Transform* parent, bool worldPositionStays)
{
    TemplateInstantiator::Placement at;
    at.parent = parent;
    at.worldPositionStays = worldPositionStays;
    return First(TemplateInstantiator::Build(tpl.data(), at));
}

GameObject* Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    TemplateInstantiator::Placement at;
    at.parent = parent;
    at.position = position;
    at.rotation = rotation;
    return First(TemplateInstantiator::Build(tpl.data(), at));
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays)
{
    TemplateInstantiator::Placement at;
    at.parent = parent;
    at.worldPositionStays = worldPositionStays;
    // Capture runs anew on each call, while the template overloads pass on the data the template
    // already holds.
    return First(TemplateInstantiator::Build(TemplateInstantiator::Capture(original), at));
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    TemplateInstantiator::Placement at;
    at.parent = parent;
    at.position = position;
    at.rotation = rotation;
    return First(TemplateInstantiator::Build(TemplateInstantiator::Capture(original), at));
}

}  // namespace engine
