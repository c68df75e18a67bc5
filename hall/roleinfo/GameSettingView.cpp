/*
 * Links three buttons to the sound manager's toggles and mirrors the results on sliders. Listeners
 * are added in Awake, while OnEnable redraws the sliders whenever the view is enabled. The view
 * keeps no switch state: after a toggle it asks SoundManager again, and without a manager it
 * leaves the sliders alone.
 */
#include "hall/roleinfo/GameSettingView.h"

#include "framework/sound/SoundManager.h"

namespace {

void Show(const engine::Ref<engine::Slider>& slider, bool on)
{
    if (engine::Slider* s = slider.Get()) s->SetValue(GameSettingView::SliderValueOf(on));
}

}  // namespace

void GameSettingView::Awake()
{
    Initialize();
    if (engine::Button* b = SoundButton.Get()) b->onClick.AddListener(this, &GameSettingView::OnClickSound);
    if (engine::Button* b = MusicButton.Get()) b->onClick.AddListener(this, &GameSettingView::OnClickMusic);
    if (engine::Button* b = ShakeButton.Get()) b->onClick.AddListener(this, &GameSettingView::OnClickShake);
}

void GameSettingView::OnEnable()
{
    RefreshAll();
}

void GameSettingView::RemoveAllListen()
{
    // Removes just the object and method pairs that Awake added, so other listeners on these
    // buttons stay.
    if (engine::Button* b = SoundButton.Get()) b->onClick.RemoveListener(this, &GameSettingView::OnClickSound);
    if (engine::Button* b = MusicButton.Get()) b->onClick.RemoveListener(this, &GameSettingView::OnClickMusic);
    if (engine::Button* b = ShakeButton.Get()) b->onClick.RemoveListener(this, &GameSettingView::OnClickShake);
}

void GameSettingView::RefreshAll()
{
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    Show(SoundSlider, sound->CanPlaySoundEffect());
    Show(MusicSlider, sound->CanPlayBackSound());
    Show(ShakeSlider, sound->CanPlayShakeEffect());
}

void GameSettingView::OnClickSound()
{
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    // The toggle comes first; the slider then shows the state read back, so going from on to off
    // moves it from 0 to 1.
    sound->ModifySoundToggle();
    Show(SoundSlider, sound->CanPlaySoundEffect());
}

void GameSettingView::OnClickMusic()
{
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    sound->ModifyMusicToggle();
    Show(MusicSlider, sound->CanPlayBackSound());
}

void GameSettingView::OnClickShake()
{
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    sound->ModifyShakeToggle();
    Show(ShakeSlider, sound->CanPlayShakeEffect());
}
