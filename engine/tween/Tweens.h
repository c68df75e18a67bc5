#pragma once
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Transform;

/// Makes running tweens: the generic getter/setter form, value tweens, sequences and the
/// Transform shortcuts. Every tween made here is already running (see TweenManager).
/// UI fades, colours and fill amounts are the generic form with a target (engine/ui wraps them).
class Tweens {
public:
    /// Tweens a value from its current value (read by getter at the start) to end.
    template <class T>
    static std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                          const T& end, float duration, Object* target = nullptr)
    {
        auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        t->SetTarget(target);
        TweenManager::Add(t);
        return t;
    }
    /// Runs from from to to, handing each value to onUpdate.
    static std::shared_ptr<Tweener<float>> Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                                                 Object* target = nullptr);
    static std::shared_ptr<Tweener<glm::vec3>> Value(const glm::vec3& from, const glm::vec3& to, float duration,
                                                     std::function<void(const glm::vec3&)> onUpdate,
                                                     Object* target = nullptr);
    /// A new empty sequence, already running (fill it before the next frame).
    static std::shared_ptr<Sequence> NewSequence(Object* target = nullptr);
    /// Nothing but a wait, for delayed calls with OnComplete.
    static TweenPtr Delay(float seconds, Object* target = nullptr);

    // Transform shortcuts; the transform is the target.
    static std::shared_ptr<Tweener<glm::vec3>> Move(Transform* t, const glm::vec3& to, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> LocalMove(Transform* t, const glm::vec3& to, float duration);
    /// Moves one axis (0 x, 1 y, 2 z) of the local position.
    static std::shared_ptr<Tweener<float>> LocalMoveAxis(Transform* t, int axis, float to, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> Scale(Transform* t, const glm::vec3& to, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> Scale(Transform* t, float to, float duration);
    /// World rotation to Euler degrees (the shorter way).
    static std::shared_ptr<Tweener<glm::quat>> Rotate(Transform* t, const glm::vec3& eulerDegrees, float duration);
    static std::shared_ptr<Tweener<glm::quat>> LocalRotate(Transform* t, const glm::vec3& eulerDegrees, float duration);
    static std::shared_ptr<Tweener<glm::quat>> LocalRotate(Transform* t, const glm::quat& to, float duration);

    /// Same as TweenManager::Kill.
    static int Kill(const Object* target, bool complete = false) { return TweenManager::Kill(target, complete); }
};

}  // namespace engine
