#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"

namespace enginetest {

/// Test-only component: a float, a colour and an asset to animate, and event receivers.
class AnimProbe : public engine::Behaviour {
public:
    float value = 0.0f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Stands in for a sprite: an asset property set by asset keys.
    std::shared_ptr<engine::Asset> face;
    int faceSets = 0;
    int opened = 0;
    int closed = 0;
    std::vector<std::string> log;
    /// Called from OnOpenAniComplete when set (a window reacting to its open animation).
    std::function<void()> onOpened;
    std::function<void()> onClosed;

    void OnOpenAniComplete()
    {
        ++opened;
        if (onOpened) onOpened();
    }
    void OnCloseAniComplete()
    {
        ++closed;
        if (onClosed) onClosed();
    }
    void Mark(const engine::Args& args) { log.push_back(engine::ArgString(args, 0, "?")); }

    /// Registers the type, its methods and its two animatable properties. Idempotent.
    static void Register();
};

/// Registers core and animation types, resets the world and points resources at the fixtures.
void ResetAnimWorld();

}  // namespace enginetest
