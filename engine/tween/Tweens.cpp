/*
 * Builds tweens and hands them to TweenManager, which steps them from its next pass on. The value
 * forms, the sequence and the wait create their object here and add it themselves, while the
 * Transform shortcuts only supply a getter and a setter to To, which does the adding. The returned
 * pointer can still be configured after the call, since nothing is read or written until the
 * manager steps the tween.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<Tweener<float>> Tweens::Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                                              Object* target)
{
    // No getter is needed, because From below supplies the start value that OnBegin would
    // otherwise read.
    auto t = std::make_shared<Tweener<float>>(
        nullptr,
        [fn = std::move(onUpdate)](const float& v) {
            if (fn) fn(v);
        },
        to, duration);
    t->From(from).SetTarget(target);
    TweenManager::Add(t);
    return t;
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Value(const glm::vec3& from, const glm::vec3& to, float duration,
                                                  std::function<void(const glm::vec3&)> onUpdate, Object* target)
{
    auto t = std::make_shared<Tweener<glm::vec3>>(
        nullptr,
        [fn = std::move(onUpdate)](const glm::vec3& v) {
            if (fn) fn(v);
        },
        to, duration);
    t->From(from).SetTarget(target);
    TweenManager::Add(t);
    return t;
}

std::shared_ptr<Sequence> Tweens::NewSequence(Object* target)
{
    auto s = std::make_shared<Sequence>();
    s->SetTarget(target);
    TweenManager::Add(s);
    return s;
}

TweenPtr Tweens::Delay(float seconds, Object* target)
{
    // With no setter, Apply returns at once, so only the duration matters. Without a target, Kill
    // by target can't reach the wait; KillAll still can.
    auto t = std::make_shared<Tweener<float>>(nullptr, nullptr, 0.0f, seconds);
    t->SetEase(Ease::Linear).SetTarget(target);
    TweenManager::Add(t);
    return t;
}

// The setters capture the raw transform: a tween never applies once its target is gone.
std::shared_ptr<Tweener<glm::vec3>> Tweens::Move(Transform* t, const glm::vec3& to, float duration)
{
    return To<glm::vec3>([t] { return t->position(); }, [t](const glm::vec3& v) { t->SetPosition(v); }, to, duration, t);
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::LocalMove(Transform* t, const glm::vec3& to, float duration)
{
    return To<glm::vec3>([t] { return t->localPosition(); }, [t](const glm::vec3& v) { t->SetLocalPosition(v); }, to,
                         duration, t);
}

std::shared_ptr<Tweener<float>> Tweens::LocalMoveAxis(Transform* t, int axis, float to, float duration)
{
    // Clamped before the lambdas copy it, so the index stays within the vector: -1 becomes 0 and 5
    // becomes 2.
    axis = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    return To<float>([t, axis] { return t->localPosition()[axis]; },
                     [t, axis](const float& v) {
                         // The position is read afresh on each step and one component replaced, so
                         // tweens on different axes can run side by side.
                         glm::vec3 p = t->localPosition();
                         p[axis] = v;
                         t->SetLocalPosition(p);
                     },
                     to, duration, t);
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Scale(Transform* t, const glm::vec3& to, float duration)
{
    return To<glm::vec3>([t] { return t->localScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); }, to, duration, t);
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Scale(Transform* t, float to, float duration)
{
    return Scale(t, glm::vec3(to), duration);
}

std::shared_ptr<Tweener<glm::quat>> Tweens::Rotate(Transform* t, const glm::vec3& eulerDegrees, float duration)
{
    // The end is a quaternion, so full turns are lost: going from 0 to 270 degrees about one axis
    // turns 90 the other way.
    return To<glm::quat>([t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); },
                         Transform::EulerToQuat(eulerDegrees), duration, t);
}

std::shared_ptr<Tweener<glm::quat>> Tweens::LocalRotate(Transform* t, const glm::vec3& eulerDegrees, float duration)
{
    return LocalRotate(t, Transform::EulerToQuat(eulerDegrees), duration);
}

std::shared_ptr<Tweener<glm::quat>> Tweens::LocalRotate(Transform* t, const glm::quat& to, float duration)
{
    return To<glm::quat>([t] { return t->localRotation(); }, [t](const glm::quat& q) { t->SetLocalRotation(q); }, to,
                         duration, t);
}

}  // namespace engine
