#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

/// Picks the logo picture of the edition's title on creation. The fields are named as the titles.
class LogoAutoSelector : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> 微光猎手;
    std::shared_ptr<engine::Sprite> 星弧靶场;
    std::shared_ptr<engine::Sprite> 千羽神射;

    /// The picture field named as the title, or nullptr when there is no such field.
    const std::shared_ptr<engine::Sprite>* FieldOf(const std::string& appName) const;
    /// Sets the object's image to the field of the current title (empty when the field holds none).
    void Awake() override;
};
