/*
 * Hooks a click listener onto the button beside it at Awake and removes that button's listeners at
 * destruction.
 */
#include "framework/sound/ButtonSound.h"

#include "engine/ui/widgets/Button.h"
#include "framework/sound/SoundManager.h"

void ButtonSound::Awake()
{
    engine::Button* button = GetComponent<engine::Button>();
    mButton = engine::Ref<engine::Button>(button);
    if (!button) {
        return;
    }
    // The listener holds a Ref, so a click after this component is gone does nothing.
    engine::Ref<ButtonSound> self(this);
    button->onClick.AddListener([self] {
        ButtonSound* me = self.Get();
        if (me && !me->SoundPath.empty()) {
            SoundManager::Instance()->Play(me->SoundPath);
        }
    });
}

void ButtonSound::OnDestroy()
{
    if (engine::Button* button = mButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
    mButton = nullptr;
}
