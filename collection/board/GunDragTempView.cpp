/*
 * Shows the dragged gun's picture near the pointer. OnBeginDrag stores the slot and the parent
 * rectangle, and OnDrag needs that parent to turn the screen pointer into a local position.
 * OnReleaseDrag only hides the object, so the slot stays stored until the next drag replaces it.
 */
#include "collection/board/GunDragTempView.h"

#include "collection/economy/BagItem.h"
#include "data/config/WeaponData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/ui/UITools.h"

void GunDragTempView::Initialize()
{
    UIComponent::Initialize();
}

void GunDragTempView::OnBeginDrag(BagItem* data)
{
    engine::Transform* parent = transform()->parent();
    mParent =
        engine::Ref<engine::RectTransform>(parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr);
    mCurBagItem = data;
    mLevel = data ? data->GunId() : 0;
    gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
    UpdateView();
    OnDrag();
}

void GunDragTempView::OnDrag()
{
    engine::RectTransform* parent = mParent.Get();
    engine::RectTransform* own = GetComponent<engine::RectTransform>();
    if (!parent || !own) return;
    // While a finger is down, the first touch wins over the mouse position.
    const glm::vec2 pointer =
        engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : glm::vec2(engine::Input::mousePosition());
    glm::vec2 local(0.0f);
    if (!UITools::ScreenPointToLocalPointInRectangle(parent, pointer, local)) return;
    mLocalPos = local;
    const engine::Rect area = own->rect();
    // Offset by a quarter of the picture's own size: a 200 by 100 rect with the pointer at (10,
    // 20) lands at (-40, 45).
    own->SetLocalPosition(glm::vec3(local.x - 0.25f * area.width, local.y + 0.25f * area.height, 0.0f));
}

void GunDragTempView::OnReleaseDrag()
{
    gameObject()->SetActive(false);
}

void GunDragTempView::UpdateView()
{
    engine::Image* icon = Icon.Get();
    if (!icon || !mCurBagItem) return;
    if (const Configs::WeaponData* row = mCurBagItem->WeaponData()) UITools::FillIcon(row->icon, icon, true);
}
