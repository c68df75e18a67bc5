/*
 * Gives the two shop tabs their click sound and clears the view's button and toggle listeners.
 */
#include "activities/store/ShopBhvr.h"

#include "framework/sound/PlaySound.h"

void ShopBhvr::Awake()
{
    UIBehavior::Awake();
    for (engine::Toggle* toggle : {ShopToggle.Get(), PrivilegeToggle.Get()}) {
        if (!toggle) continue;
        // The listener holds a Ref and looks the toggle up again at each change, so a toggle that
        // has gone is skipped.
        engine::Ref<engine::Toggle> tab(toggle);
        toggle->onValueChanged.AddListener([tab](bool on) {
            engine::Toggle* t = tab.Get();
            if (!on || !t) return;
            if (PlaySound* sound = t->gameObject()->GetComponent<PlaySound>()) sound->OnPlay();
        });
    }
}

void ShopBhvr::RemoveAllListen()
{
    for (engine::Button* button : {CloseBtn.Get(), BgButton.Get()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
    for (engine::Toggle* toggle : {ShopToggle.Get(), PrivilegeToggle.Get()}) {
        if (toggle) toggle->onValueChanged.RemoveAllListeners();
    }
}
