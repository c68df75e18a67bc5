/*
 * Delays the hall's banner by a frame, passes on the tip's completion and gathers the buttons for
 * cleanup.
 */
#include "hall/screen/HallBhvr.h"

#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "sdk/AdTools.h"

void HallBhvr::LaterShowBanner(EBannerType type)
{
    engine::Debug::Log("LaterShowBanner 3333333333333 " + EBannerTypeName(type));
    // The view and the kind are parameters, not captures: a coroutine keeps its parameters, while
    // captures would end with the temporary lambda.
    StartRoutine([](engine::Ref<HallBhvr> self, EBannerType kind) -> engine::Routine {
        co_await engine::NextFrame{};
        // Looked up after the wait because the view may be gone by then; the banner is shown in
        // that case too.
        HallBhvr* view = self.Get();
        // A pop-up that opened meanwhile is not covered either.
        if (view && view->IsBannerCovered && view->IsBannerCovered()) co_return;
        AdTools::ShowBanner(kind);
    }(engine::Ref<HallBhvr>(this), type));
}

void HallBhvr::OnHallTipComplete()
{
    if (OnHallTipCompleteAction) OnHallTipCompleteAction();
}

std::vector<engine::Button*> HallBhvr::Buttons() const
{
    std::vector<engine::Button*> out;
    // Unset references are skipped, so a position in the result does not identify a button.
    for (const auto* ref : {&BattleButton, &TrainButton, &SwitchGunButton, &SwitchGunButton2, &RankButton, &LuckyButton,
                            &SignButton, &ShopButton, &TimePropButton, &DoubleSpeedButton, &FreeGoldButton, &TaskButton,
                            &SettingButton, &AutoMixButton, &ArrowButton}) {
        if (engine::Button* b = ref->Get()) out.push_back(b);
    }
    return out;
}

void HallBhvr::RemoveAllListen()
{
    for (engine::Button* b : Buttons()) b->onClick.RemoveAllListeners();
}
