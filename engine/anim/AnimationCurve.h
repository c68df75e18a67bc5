#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace engine {

/// Keyframes of a value of 1 to 4 numbers over time (seconds). Before the first key the first
/// value holds, after the last the last value holds.
class AnimationCurve {
public:
    /// How values between two keys are found.
    enum class Interpolation {
        Constant,  ///< the earlier key's value until the next key
        Linear,
        Smooth,  ///< cubic Hermite; tangents from the keys, or automatic (flat at the ends)
    };

    struct Keyframe {
        float time = 0.0f;
        std::array<float, 4> value{};
        /// Slopes (value per second) at the key; used by Smooth when hasTangents.
        std::array<float, 4> inTangent{};
        std::array<float, 4> outTangent{};
        bool hasTangents = false;
    };

    AnimationCurve() = default;
    AnimationCurve(int dimensions, Interpolation interpolation);

    /// Adds a key, keeping the keys in time order (a key at an existing time replaces it).
    void AddKey(const Keyframe& key);
    /// Shorthand for a one-number key.
    void AddKey(float time, float value);
    const std::vector<Keyframe>& keys() const { return mKeys; }
    int dimensions() const { return mDimensions; }
    Interpolation interpolation() const { return mInterpolation; }
    /// Time of the last key (0 when empty).
    float endTime() const { return mKeys.empty() ? 0.0f : mKeys.back().time; }

    /// Writes dimensions() numbers for time into out; false (out untouched) when there are no keys.
    bool Evaluate(float time, float* out) const;
    /// First number at time (0 when empty).
    float Evaluate(float time) const;

private:
    float AutoTangent(size_t i, int d) const;

    int mDimensions = 1;
    Interpolation mInterpolation = Interpolation::Linear;
    std::vector<Keyframe> mKeys;
};

}  // namespace engine
