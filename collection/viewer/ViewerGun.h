#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
}
namespace Configs {
struct WeaponData;
}

/// What the gun viewer asks of the gun on its copy of a model. The gun component is the battle's,
/// above the collection: it implements this, and the viewer finds it with GetComponent<ViewerGun>().
class ViewerGun {
public:
    /// The gun viewer's preview camera (the viewer window fills this slot).
    static inline std::function<engine::Transform*()> ViewerCamera;

    virtual ~ViewerGun() = default;
    /// Configures the gun from its row with the equipped attachments' bonuses.
    virtual void SetConfig(const Configs::WeaponData& cfg) = 0;
    /// The body the gun turns about its upright axis (null before the gun started).
    virtual engine::Transform* ViewerBody() const = 0;
    /// Shows the equipped muzzle effect's variant of the weapon type.
    virtual void ShowEquippedGunEffect(int32_t weaponType) = 0;
    /// Shows the muzzle effect effectId's variant of the weapon type.
    virtual void ShowGunEffect(int32_t weaponType, uint32_t effectId) = 0;
    /// One preview shot.
    virtual void UIShoot() = 0;
    /// The copy stops turning by itself: the viewer turns it.
    virtual void StopSelfRotate() = 0;
};
