#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "framework/ui/UIComponent.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine
class GunBagItemView;

/// The merge overlay: two pictures of the merged level fly together over the target cell and
/// turn into the next level. Its animation calls OnShowEffect when they meet and OnAniComplete
/// at its end; the callback always comes, also when the overlay is switched off mid-way.
class GunMixTempView : public UIComponent {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::Image> Icon1;
    engine::Ref<engine::Image> Icon2;
    engine::Ref<engine::Image> NextIcon;

    /// Nothing to remove.
    void RemoveAllListen() override {}

    /// Plays a merge of level gunId1 over hitView (gunId2 is not used).
    void PlayMixAni(GunBagItemView* hitView, uint32_t gunId1, uint32_t gunId2, Action callback, Action beginPlayEffect);
    /// Animation event: the two guns meet.
    void OnShowEffect();
    /// Animation event: the merge has ended.
    void OnAniComplete();
    /// Does nothing.
    void Hide() {}

    /// A merge animation is playing.
    bool IsPlayAni() const { return mIsPlayAni; }

    void OnDisable() override;

private:
    Action mCallback;
    Action mBeginPlayEffect;
    engine::Ref<GunBagItemView> mHitView;
    bool mIsPlayAni = false;
    bool mInDisable = false;
};
