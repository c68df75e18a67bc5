/*
 * Keeps one process-wide table that maps a type name and property name to the accessors used for
 * animating it. Registration adds or replaces entries, Find looks for an exact pair, and Resolve
 * falls back to single components such as "localPosition.y". Lookups are linear scans that hand
 * out pointers into the table, so entries must never move or be erased.
 */
#include "engine/anim/AnimProperties.h"

#include <deque>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// Being a function-local static, the table is built on first use, so registration does not depend
// on static initialisation order.
std::deque<AnimProperty>& Entries()
{
    static std::deque<AnimProperty> entries;  // a deque keeps addresses stable as it grows
    return entries;
}

// Position and colour letters share indices, so ".g" and ".y" both mean 1; -1 marks an unknown
// letter.
int ComponentIndex(char c)
{
    switch (c) {
    case 'x':
    case 'r': return 0;
    case 'y':
    case 'g': return 1;
    case 'z':
    case 'b': return 2;
    case 'w':
    case 'a': return 3;
    default: return -1;
    }
}

}  // namespace

// Overwrites a matching entry in place, so pointers already handed out stay valid and see the new
// accessors.
void AnimProperties::Register(AnimProperty p)
{
    for (AnimProperty& e : Entries()) {
        if (e.typeName == p.typeName && e.property == p.property) {
            e = std::move(p);
            return;
        }
    }
    Entries().push_back(std::move(p));
}

const AnimProperty* AnimProperties::Find(std::string_view typeName, std::string_view property)
{
    for (const AnimProperty& e : Entries())
        if (e.typeName == typeName && e.property == property) return &e;
    return nullptr;
}

const AnimProperty* AnimProperties::Resolve(std::string_view typeName, std::string_view property, int& component)
{
    component = -1;
    // The full name is tried first, so a registered name that itself ends in ".x" wins over the
    // component reading.
    if (const AnimProperty* p = Find(typeName, property)) return p;
    // The shortest component form is three characters, "a.x". For "localPosition.y" the size is
    // 15, the dot sits at index 13 and the first 13 characters are the base name.
    if (property.size() < 3 || property[property.size() - 2] != '.') return nullptr;
    int index = ComponentIndex(property.back());
    const AnimProperty* p = Find(typeName, property.substr(0, property.size() - 2));
    // The index must fit the property: "localPosition.w" gives 3, which is not below its 3
    // dimensions, so it is refused. Bool and Asset properties have no components.
    if (!p || index < 0 || index >= p->dimensions ||
        (p->kind != AnimValueKind::Numbers && p->kind != AnimValueKind::Quaternion))
        return nullptr;
    component = index;
    return p;
}

std::vector<const AnimProperty*> AnimProperties::All()
{
    std::vector<const AnimProperty*> out;
    for (const AnimProperty& e : Entries()) out.push_back(&e);
    return out;
}

void AnimProperties::RegisterCoreProperties()
{
    RegisterVec3<Transform>(
        "Transform", "localPosition", [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
    RegisterVec3<Transform>(
        "Transform", "position", [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
    // Values reaching the setter need not have unit length, for instance when one component is
    // animated alone, so they are normalised before being used as a rotation.
    RegisterQuat<Transform>(
        "Transform", "localRotation", [](Transform& t) { return t.localRotation(); },
        [](Transform& t, const glm::quat& q) { t.SetLocalRotation(glm::normalize(q)); });
    RegisterVec3<Transform>(
        "Transform", "localEulerAngles", [](Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); });
    RegisterVec3<Transform>(
        "Transform", "localScale", [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
    RegisterBool<GameObject>(
        "GameObject", "active", [](GameObject& g) { return g.activeSelf(); },
        [](GameObject& g, bool on) { g.SetActive(on); });
}

}  // namespace engine
