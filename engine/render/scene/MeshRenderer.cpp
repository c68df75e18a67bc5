#include "engine/render/scene/MeshRenderer.h"

#include "engine/render/scene/EnabledList.h"

#include "engine/gfx/Material.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& List()
{
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m)
{
    if (mMaterials.empty()) mMaterials.push_back(std::move(m));
    else mMaterials[0] = std::move(m);
    mInstanced = false;  // the next materials() copies again, this one included
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m)
{
    materials();  // keep the other slots this renderer's own
    if (mMaterials.empty()) mMaterials.push_back(std::move(m));
    else mMaterials[0] = std::move(m);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials()
{
    if (!mInstanced) {
        for (auto& m : mMaterials)
            if (m) m = std::make_shared<Material>(*m);
        mInstanced = true;
    }
    return mMaterials;
}

std::shared_ptr<Material> MeshRenderer::material()
{
    const auto& m = materials();
    return m.empty() ? nullptr : m[0];
}

// OnEnable/OnDisable pair up, so an index into a flat list suffices (swap-remove).
void MeshRenderer::OnEnable()
{
    EnabledListAdd(List(), this, &MeshRenderer::mListIndex);
}

void MeshRenderer::OnDisable()
{
    EnabledListRemove(List(), this, &MeshRenderer::mListIndex);
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers()
{
    return List();
}

}  // namespace engine
