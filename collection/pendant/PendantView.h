#pragma once

#include <cstdint>

#include "collection/pendant/PendantComposeView.h"
#include "collection/pendant/PendantCurEquipView.h"
#include "collection/pendant/PendantEquipView.h"
#include "engine/core/Value.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "framework/ui/UIComponent.h"

/// The attachment screen of the equip and compose tabs: the looping grid of owned pieces and,
/// by mode, the slot strip with the detail panel or the compose bar.
class PendantView : public UIComponent {
public:
    /// The screen's state: which mode was entered last and whether the box tab covers it.
    enum class Mode { NotShown, Equip, Compose, BoxOverEquip, BoxOverCompose };

    engine::Ref<engine::LoopVerticalScrollRect> PendantScroll;
    engine::Ref<::PendantEquipView> PendantEquipView;
    engine::Ref<::PendantCurEquipView> PendantCurEquipView;
    engine::Ref<::PendantComposeView> PendantComposeView;
    engine::Ref<engine::CanvasGroup> PendantScrollCanvasGroup;
    int32_t PageMaxNum = 24;
    bool lastShowViewIsEquip = false;
    bool lastShowBoxView = false;

    Mode CurrentMode() const;

    void Init();
    void ShowEquipPendantView();
    void ShowComposePendantView();
    void HideEquipAndComposePendantView();
    void Close();
    void RemoveAllListen() override {}
    void OnDestroyThis() override { Close(); }

    void OnClickPendantItemInEquipView(const engine::Args& args);
    void OnClickPendantItemInComposeView(const engine::Args& args);
    void OnEquipOnePendant(const engine::Args& args);
    void OnComposeSuccess(const engine::Args& args);

private:
    void ResetSelection();
    void Refill(size_t listSize);
    engine::Routine GuideRoutine();
    bool mListening = false;
};
