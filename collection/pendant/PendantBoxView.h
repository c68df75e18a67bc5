#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

class Timer;

/// The attachment box tab: opened by a rewarded video at most every 240 s and 360 times a day.
/// Its timing lives in the record's key-value store ("PBNGT", "PBODC", "PBODT"), so the viewer's
/// and the hall's red dots read it too.
class PendantBoxView : public UIComponent {
public:
    engine::Ref<engine::GameObject> mGetObj;
    engine::Ref<engine::Button> mGetButton;
    engine::Ref<engine::Text> mCountdowntText;
    engine::Ref<engine::GameObject> mCountdowntObj;
    std::shared_ptr<Timer> mTickTimer;
    double mNextGetTime = 0.0;
    bool isShow = false;

    void Initialize() override;
    void RemoveAllListen() override;
    void OnDestroyThis() override;

    void Show();
    void Hide();
    void OnTimerTick();
    void OnClickGet();

    /// The box can be opened now ("PBNGT" missing, not a number, or not later than now).
    static bool IsBoxReady();

private:
    /// Counts an opened box in the key-value store and returns the time the next one may open.
    static double RecordBoxTaken();
    void OnGetComplete(double nextGetTime);
    static void CheckMountingsGuide();
};
