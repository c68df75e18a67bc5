#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Material;

/// Draws the MeshFilter's mesh on the same object: sub-mesh i with material i (the last material
/// repeats when there are fewer). Code may replace the materials at any time (locked silhouettes).
class MeshRenderer : public Behaviour {
public:
    /// The materials, shared with whoever else holds them.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return mMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m)
    {
        mMaterials = std::move(m);
        mInstanced = false;
    }
    /// Replaces the first material (adds one when empty).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copies: the first call copies every shared material.
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);

    ~MeshRenderer() override { OnDisable(); }
    void OnEnable() override;
    void OnDisable() override;

    /// Every active and enabled mesh renderer (renderer's walk list).
    static const std::vector<MeshRenderer*>& enabledRenderers();

private:
    std::vector<std::shared_ptr<Material>> mMaterials;
    bool mInstanced = false;
    int mListIndex = -1;
};

}  // namespace engine
