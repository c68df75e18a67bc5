/*
 * Passes calls on to the owning object; without an owner the transform is null, messages are
 * dropped and no tag matches.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Component::transform() const
{
    // The owner is still null while a component's constructor runs.
    return mGameObject ? mGameObject->transform() : nullptr;
}

void Component::SendMessage(std::string_view method, const Args& args) const
{
    if (mGameObject) mGameObject->SendMessage(method, args);
}
void Component::SendMessageUpwards(std::string_view method, const Args& args) const
{
    if (mGameObject) mGameObject->SendMessageUpwards(method, args);
}
void Component::BroadcastMessage(std::string_view method, const Args& args) const
{
    if (mGameObject) mGameObject->BroadcastMessage(method, args);
}
bool Component::CompareTag(std::string_view tag) const
{
    return mGameObject && mGameObject->CompareTag(tag);
}

}  // namespace engine
