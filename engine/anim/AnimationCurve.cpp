/*
 * Turns a time into a value from keys kept sorted by time. AddKey maintains the order that
 * Evaluate relies on: times outside the keys get the first or last value, and others are mixed
 * from the two neighbouring keys, found by binary search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(int dimensions, Interpolation interpolation)
    : mDimensions(std::clamp(dimensions, 1, 4)), mInterpolation(interpolation)
{
}

void AnimationCurve::AddKey(const Keyframe& key)
{
    // lower_bound gives the first key not earlier than the new one, so an equal time can only turn
    // up here, and inserting here keeps the order.
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != mKeys.end() && it->time == key.time) *it = key;
    else mKeys.insert(it, key);
}

void AnimationCurve::AddKey(float time, float value)
{
    Keyframe k;
    k.time = time;
    k.value[0] = value;
    AddKey(k);
}

float AnimationCurve::AutoTangent(size_t i, int d) const
{
    // Catmull-Rom slopes inside, flat at both ends so a clip eases in and out of its poses.
    if (i == 0 || i + 1 >= mKeys.size()) return 0.0f;
    const Keyframe& a = mKeys[i - 1];
    const Keyframe& b = mKeys[i + 1];
    float dt = b.time - a.time;
    return dt > 0.0f ? (b.value[d] - a.value[d]) / dt : 0.0f;
}

bool AnimationCurve::Evaluate(float time, float* out) const
{
    if (mKeys.empty()) return false;
    if (time <= mKeys.front().time || mKeys.size() == 1) {
        std::copy_n(mKeys.front().value.begin(), mDimensions, out);
        return true;
    }
    if (time >= mKeys.back().time) {
        std::copy_n(mKeys.back().value.begin(), mDimensions, out);
        return true;
    }
    // The early returns leave a time strictly between the first and last key, so i0 and i1 are
    // both valid. With keys at 0, 1 and 3 and time 1.5, i0 is 1, i1 is 2 and u is 0.25.
    auto it = std::upper_bound(mKeys.begin(), mKeys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    size_t i1 = static_cast<size_t>(it - mKeys.begin());
    size_t i0 = i1 - 1;
    const Keyframe& k0 = mKeys[i0];
    const Keyframe& k1 = mKeys[i1];
    float span = k1.time - k0.time;
    float u = span > 0.0f ? (time - k0.time) / span : 1.0f;
    for (int d = 0; d < mDimensions; ++d) {
        float v0 = k0.value[d], v1 = k1.value[d];
        switch (mInterpolation) {
        case Interpolation::Constant: out[d] = v0; break;
        case Interpolation::Linear: out[d] = v0 + (v1 - v0) * u; break;
        case Interpolation::Smooth: {
            // Slopes are per second while u runs from 0 to 1, hence the factor span.
            float m0 = (k0.hasTangents ? k0.outTangent[d] : AutoTangent(i0, d)) * span;
            float m1 = (k1.hasTangents ? k1.inTangent[d] : AutoTangent(i1, d)) * span;
            float u2 = u * u, u3 = u2 * u;
            out[d] = (2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * v1 + (u3 - u2) * m1;
            break;
        }
        }
    }
    return true;
}

float AnimationCurve::Evaluate(float time) const
{
    float out[4] = {0, 0, 0, 0};
    Evaluate(time, out);
    return out[0];
}

}  // namespace engine
