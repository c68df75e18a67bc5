/*
 * Describes the collider and rigid body classes to the reflection system, then hooks the physics
 * step into the runtime. Each property is a name with a getter and a setter lambda. Writes go
 * through the public setters, so clamping, change checks and dirty marks apply to reflected values
 * just as they do to calls from code.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/scene/Mesh.h"

namespace engine {

void RegisterPhysicsTypes()
{
    // Core types come first, since the entries below name Behaviour as their base.
    RegisterCoreTypes();
    // Collider has no factory because BuildShape is pure virtual and no plain Collider can be
    // created.
    Reflect<Collider>("Collider")
        .Base<Behaviour>()
        .NoFactory()
        .Property<bool>(
            "isTrigger", [](const Collider& c) { return c.isTrigger(); }, [](Collider& c, bool v) { c.SetIsTrigger(v); })
        .Property<glm::vec3>(
            "center", [](const Collider& c) { return c.center(); }, [](Collider& c, glm::vec3 v) { c.SetCenter(v); });
    Reflect<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property<glm::vec3>(
            "size", [](const BoxCollider& c) { return c.size(); }, [](BoxCollider& c, glm::vec3 v) { c.SetSize(v); });
    Reflect<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property<float>(
            "radius", [](const SphereCollider& c) { return c.radius(); },
            [](SphereCollider& c, float v) { c.SetRadius(v); });
    // A direction outside 0 to 2 is clamped by SetDirection, so a written 5 reads back as 2.
    Reflect<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Property<float>(
            "radius", [](const CapsuleCollider& c) { return c.radius(); },
            [](CapsuleCollider& c, float v) { c.SetRadius(v); })
        .Property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, float v) { c.SetHeight(v); })
        .Property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, int v) { c.SetDirection(v); });
    // Writing sharedMesh replaces both vertices and triangles, and a null mesh empties them.
    // Writing vertices or triangles alone passes a copy of the other list through SetMesh, so the
    // two may disagree for a while. That does no harm in between: the setters only mark the shape
    // dirty, and BuildShape drops triangles whose indices fall outside the vertices.
    Reflect<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Property<bool>(
            "convex", [](const MeshCollider& c) { return c.convex(); }, [](MeshCollider& c, bool v) { c.SetConvex(v); })
        .Property<std::shared_ptr<Mesh>>(
            "sharedMesh", [](const MeshCollider& c) { return c.sharedMesh(); },
            [](MeshCollider& c, std::shared_ptr<Mesh> m) { c.SetSharedMesh(std::move(m)); })
        .Property<std::vector<glm::vec3>>(
            "vertices", [](const MeshCollider& c) { return c.vertices(); },
            [](MeshCollider& c, std::vector<glm::vec3> v) { c.SetMesh(std::move(v), c.triangles()); })
        .Property<std::vector<int32_t>>(
            "triangles", [](const MeshCollider& c) { return c.triangles(); },
            [](MeshCollider& c, std::vector<int32_t> t) { c.SetMesh(c.vertices(), std::move(t)); });
    Reflect<Rigidbody>("Rigidbody")
        .Base<Behaviour>()
        .Property<float>(
            "mass", [](const Rigidbody& b) { return b.mass(); }, [](Rigidbody& b, float v) { b.SetMass(v); })
        .Property<float>(
            "drag", [](const Rigidbody& b) { return b.drag(); }, [](Rigidbody& b, float v) { b.SetDrag(v); })
        .Property<float>(
            "angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
            [](Rigidbody& b, float v) { b.SetAngularDrag(v); })
        .Property<bool>(
            "useGravity", [](const Rigidbody& b) { return b.useGravity(); },
            [](Rigidbody& b, bool v) { b.SetUseGravity(v); })
        .Property<bool>(
            "isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
            [](Rigidbody& b, bool v) { b.SetIsKinematic(v); });
    // Install ignores repeated calls, so registering the types again adds no second step callback.
    Physics::Install();
}

}  // namespace engine
