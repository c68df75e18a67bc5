#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "framework/ui/UIComponent.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class BagItem;
class GunBagItemView;
class GunDragTempView;
class GunMixTempView;
class Timer;

/// The merge board of the hall: twelve cells over the bag, the trash, the gun area over the
/// equipped gun, and the quick-buy button. It turns drops into merges, moves, swaps, destructions
/// and equips, credits the slots' output only while shown, runs the quick buy with its
/// free-upgrade and free-gold branches, hints a mergeable pair, auto-merges during the auto-merge
/// supply, sorts the bag on a shake and drives the first-run guide's board steps.
class GunBagView : public UIComponent {
public:
    static constexpr uint32_t kHooks = engine::Hook::LateUpdate;
    static constexpr int kCellCount = 12;

    engine::Ref<engine::RectTransform> BagContainer;
    engine::Ref<GunBagItemView> ItemTemp;
    engine::Ref<engine::Button> CallButton;
    engine::Ref<GunDragTempView> DragTempView;
    engine::Ref<GunMixTempView> GunMixView;
    engine::Ref<engine::RectTransform> DestroyBtn;
    engine::Ref<engine::Image> CallGunImg;
    engine::Ref<engine::Text> CallGunCostText;
    engine::Ref<engine::GridLayoutGroup> LayoutGroup;
    engine::Ref<engine::RectTransform> GunHitArea;
    engine::Ref<engine::Image> CallBtnImage;
    engine::Ref<engine::GameObject> DestroyEffect;
    engine::Ref<engine::GameObject> ExpEffect;
    engine::Ref<engine::Animator> DestroyAnimator;

    /// Makes the twelve cells, the merge overlays and the particles; listens to the hall entry.
    void Initialize() override;
    /// Removes the quick-buy button's listener.
    void RemoveAllListen() override;
    /// Removes every handler and timer.
    void OnDestroyThis() override;

    /// The hall shows: listen, refresh, lay out, hint, auto-merge.
    void Show();
    /// The hall has hidden: stop listening (no more output credit), hints and auto-merge.
    void Hide();
    /// A container that changed width while shown (the screen resized) lays the grid out again.
    void LateUpdate() override;
    /// The board is between Show and Hide.
    bool IsShow() const { return mIsShow; }

    /// The top bar's experience area, where merge particles fly (null while the bar has no view).
    engine::RectTransform* ExpRectTransform() const;

    /// The cell showing slot index (null out of range or before Initialize).
    GunBagItemView* Item(int index) const;
    /// Columns the grid uses now.
    int Columns() const { return mColumns; }
    /// Merge overlays in rotation order; experience particles in rotation order.
    const std::vector<engine::Ref<GunMixTempView>>& MixTempViews() const { return mMixTempViews; }
    const std::vector<engine::Ref<engine::GameObject>>& ExpEffects() const { return mExpEffects; }
    bool IsAutoMixTimerRunning() const { return mAutoMixTimer != nullptr; }

    void RefreAllData();
    void RefreshItem(int index);
    void UpdateGridGroup(const engine::Args& args = {});
    void UpdateCallGunBtn(const engine::Args& args = {});
    void UpdateCallCost(const engine::Args& args = {});
    void OnClickBuyCallGun();
    /// The plain purchase of the call gun; false (nothing changed) when the charge fails.
    bool DoNormalBuyGun();
    void OnCancleFreeUp();
    void OnFreeUp();
    void OnMouseDownGunItem(uint32_t index);
    void LightTip(uint32_t dragIndex);
    void CloseTip();
    void OnDragRelease(uint32_t dragIndex);
    void MixSameGun(int drag, int hit);
    void ExchangeGun(int dragIndex, int hitIndex);
    void PlayDestroyEffect();
    void PlayExpEffect(engine::RectTransform* from);
    void BeginCheckCanMixTip();
    void StopCheckCanMixTip();
    void CheckCanMixTip();
    void BeginAutoMix(const engine::Args& args = {});
    void OnEndAutoMix(const engine::Args& args = {});
    void OnAutoMixTick();
    void OnSortBag(const engine::Args& args = {});
    static uint32_t GetItemSortValue(const BagItem* item);
    void CheckIsNeedDestroyGuide(const engine::Args& args = {});
    void HideItems();

    // Handlers of the table Show registers.
    void OnNewGun(const engine::Args& args);
    void OnOutPut(const engine::Args& args);
    void OnBagUnlock(const engine::Args& args);
    void OnBagInActiving(const engine::Args& args);
    void OnBagActived(const engine::Args& args);
    void OnBagDataChange(const engine::Args& args);
    void OnEnterHall(const engine::Args& args);

private:
    void Listen(bool on);
    void StopTimer(std::shared_ptr<Timer>& timer);
    void SetDestroyState(int state);
    void SetLayoutEnabled(bool enabled);
    void RestoreCellOrder();
    void ReportGunPurchase(uint32_t level, const engine::Decimal& cost);

    std::array<engine::Ref<GunBagItemView>, kCellCount> mItemList{};
    std::vector<engine::Ref<GunMixTempView>> mMixTempViews;
    std::vector<engine::Ref<engine::GameObject>> mExpEffects;
    float mGridSpaceX = 0.0f;
    float mGridWidth = -1.0f;  ///< the container's width the grid was laid out for
    bool mIsEnterHall = false;
    std::shared_ptr<Timer> mCanMixTimer;
    std::shared_ptr<Timer> mAutoMixTimer;
    bool mIsShow = false;
    bool mListening = false;
    bool mEnterHallOn = false;
    int mColumns = 0;
    int mDragIndex = -1;
};

/// Registers the board's view types (the board, its cells, the drag icon, the merge overlay).
void RegisterBoardTypes();
