#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/events/PointerHandlers.h"
#include "framework/ui/UIComponent.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Tween;
}  // namespace engine
class BagItem;
enum class BagGunBoxType : int32_t;
class GunDragTempView;

/// One cell of the merge board: shows one bag slot (gun, closed box, empty or hidden when locked)
/// and turns presses, drags and releases into calls to the board.
class GunBagItemView : public UIComponent,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    using IndexCallback = std::function<void(uint32_t index)>;

    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Level;
    engine::Ref<engine::GameObject> LevelBg;
    engine::Ref<engine::CanvasGroup> OutputBox;
    engine::Ref<engine::Text> OutputText;
    engine::Ref<engine::GameObject> SameTip;
    engine::Ref<engine::Animator> OutputAnimator;
    engine::Ref<engine::Animator> GunAnimator;
    engine::Ref<engine::GameObject> BoxEffect;
    engine::Ref<engine::GameObject> CanMixTip;

    /// Nothing to remove: the cell adds no control listeners.
    void RemoveAllListen() override {}

    /// Stores the drag icon and the two callbacks and resets the cell's marks; the first call
    /// also makes the move picture used by swaps.
    void Init(GunDragTempView* dragTempView, IndexCallback downCallback, IndexCallback releaseCallbck);
    /// Sets the index, then shows the slot.
    void SetData(uint32_t index, BagItem* data);
    /// Shows a slot: hidden when locked, else its gun, box or nothing.
    void UpdateData(BagItem* data);
    /// Shows a closed box of that origin; isBegin plays the arrival.
    void OnBagInActiving(BagGunBoxType type, bool isBegin);
    /// Same-level mark on / off.
    void LightTip();
    void CloseTip();
    /// Merge-hint mark on / off.
    void ShowCanMixTip();
    void HideCanMixTip();
    /// Credits an output tick to the wallet and, when visible, shows the "+" text.
    void OnOutPut(const engine::Decimal& outputValue);
    /// Shows the current slot again after an unlock.
    void OnBagUnlock();
    /// A box opened here.
    void OnBagActived();
    /// Merge sound and the box effect restarted.
    void PlayEffect();
    /// Dragging flag on, picture half transparent / off and opaque.
    void OnBeginDrag();
    void OnReleaseDrag();
    /// Flies this cell's picture to worldPos in 0.1 s; on arrival the cell shows targetSprite, then
    /// complete runs (the board refreshes the cell from its slot there).
    void PlayMove(const glm::vec3& worldPos, std::function<void()> complete, std::shared_ptr<engine::Sprite> targetSprite);
    /// Lands a running swap flight at once (its completion runs now).
    void CompleteMove();
    /// A merge overlay covers the cell: hide / show the picture and the level.
    void PlayMixAni();
    void OnMixAniComplete();
    /// The board hides: effects off, marks off, a running flight completed.
    void Hide();
    /// Forgets the slot.
    void Clear() { mData = nullptr; }
    void OnFallComplete() {}

    uint32_t Index() const { return mIndex; }
    BagItem* Data() const { return mData; }
    engine::RectTransform* RectTransform() const;
    /// The swap flight's picture (tests).
    engine::Image* MoveImage() const { return mMoveImage.Get(); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroyThis() override;

private:
    bool ShowsPlainGun() const;
    void EndDrag();
    void SetState(int state);
    void SetIconAlpha(float alpha);

    engine::Ref<engine::Image> mMoveImage;
    engine::Ref<engine::RectTransform> mMoveImageTransform;
    bool mIsInit = false;
    uint32_t mIndex = 0;
    BagItem* mData = nullptr;
    IndexCallback mDownCallback;
    IndexCallback mReleaseCallback;
    engine::Ref<GunDragTempView> mDragTempView;
    bool mIsDraging = false;
    std::shared_ptr<engine::Tween> mMoveTween;
    std::shared_ptr<engine::Tween> mAppearTween;
};
