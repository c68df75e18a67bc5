#pragma once
#include <functional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"

namespace engine {

/// Interpolation of one value type (the eased fraction may leave 0..1 for Back and Elastic).
template <class T>
struct TweenLerp {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float s) { return a * s; }
};

/// Rotations take the shorter way round.
template <>
struct TweenLerp<glm::quat> {
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
    static glm::quat Add(const glm::quat& a, const glm::quat& b) { return glm::normalize(b * a); }
    static glm::quat Sub(const glm::quat& a, const glm::quat& b) { return glm::normalize(a * glm::inverse(b)); }
    static glm::quat Scale(const glm::quat& a, float s) { return glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), a, s)); }
};

/// A tween of a value of type T (float, glm::vec2/vec3/vec4 — colours are vec4 — or glm::quat)
/// through a getter and a setter. The start value is read when the tween starts (after its
/// delay) unless From gave one.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T endValue, float duration)
        : Tween(duration), mGetter(std::move(getter)), mSetter(std::move(setter)), mEnd(endValue)
    {
    }

    /// Starts from this value instead of the current one.
    Tweener& From(const T& startValue)
    {
        mFrom = startValue;
        mHasFrom = true;
        return *this;
    }
    /// The end value is an offset from the start value.
    Tweener& SetRelative(bool relative = true)
    {
        mRelative = relative;
        return *this;
    }
    const T& startValue() const { return mStart; }
    /// The end value as given (an offset when relative).
    const T& endValue() const { return mEnd; }

protected:
    void OnBegin() override
    {
        mStart = mHasFrom ? mFrom : (mGetter ? mGetter() : T{});
        mTo = mRelative ? TweenLerp<T>::Add(mStart, mEnd) : mEnd;
    }
    void Apply(float eased, int loop) override
    {
        if (!mSetter) return;
        T v = TweenLerp<T>::Lerp(mStart, mTo, eased);
        if (loopType() == LoopType::Incremental && loop > 0)
            v = TweenLerp<T>::Add(v, TweenLerp<T>::Scale(TweenLerp<T>::Sub(mTo, mStart), static_cast<float>(loop)));
        mSetter(v);
    }

private:
    Getter mGetter;
    Setter mSetter;
    T mEnd{};
    T mFrom{};
    T mStart{};
    T mTo{};
    bool mHasFrom = false;
    bool mRelative = false;
};

}  // namespace engine
