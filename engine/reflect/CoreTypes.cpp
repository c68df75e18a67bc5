/*
 * Registers Component, Behaviour and Transform by name, with NoFactory on the two that must not be
 * created by name.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace engine {

void RegisterCoreTypes()
{
    Reflect<Component>("Component").NoFactory();
    Reflect<Behaviour>("Behaviour").Base<Component>();
    Reflect<Transform>("Transform").Base<Component>().NoFactory();
}

}  // namespace engine
