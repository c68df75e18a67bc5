#pragma once

#include <cstdint>

#include "engine/core/Value.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/UIComponent.h"

/// One cell of the attachment grid, reused for other indexes as the grid scrolls. It shows the
/// piece at its index in the list of the mode shown (empty past the end) with its colour frame,
/// equipped mark, red dot, highlight, compose mark and lock.
class PendantItem : public UIComponent {
public:
    engine::Ref<engine::Image> LevelImage;
    engine::Ref<engine::CanvasGroup> LevelCanvasGroup;
    engine::Ref<engine::Image> ItemIconImage;
    engine::Ref<engine::CanvasGroup> ItemIconCanvasGroup;
    engine::Ref<engine::Button> ItemButton;
    engine::Ref<engine::CanvasGroup> EquipedWordCanvasGroup;
    engine::Ref<engine::CanvasGroup> RedPointCanvasGroup;
    engine::Ref<engine::CanvasGroup> ChooseCanvasGroup;
    engine::Ref<engine::CanvasGroup> LockCanvasGroup;
    engine::Ref<engine::CanvasGroup> HighLightCanvasGroup;

    int32_t idx = -1;
    int32_t id = -1;
    int32_t level = 0;
    bool isInEquipView = true;
    bool isCantouch = false;

    void Awake() override;
    void OnDestroyThis() override;
    void RemoveAllListen() override;

    /// Told by the grid: show the piece at idx of the current mode's list.
    void ScrollCellIndex(int index);
    void OnClickItemBtn();

private:
    void OnCheckClickHighLight(const engine::Args& args);
    void OnCheckClickChooseToCompose(const engine::Args& args);
    void OnShowEquipWord(const engine::Args& args);
    void OnHideEquipWord(const engine::Args& args);
    void SetLock(bool locked);
    void ApplyComposeRule();
};
