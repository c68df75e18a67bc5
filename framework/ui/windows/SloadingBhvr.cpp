/*
 * Spins the sign by a fixed angle per update, a full turn every 36 frames.
 */
#include "framework/ui/windows/SloadingBhvr.h"

#include "engine/core/Transform.h"

void SloadingBhvr::Update()
{
    if (engine::GameObject* sign = _loadingSign.Get()) {
        sign->transform()->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), kDegreesPerFrame, engine::Space::Self);
    }
}
