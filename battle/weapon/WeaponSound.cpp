/*
 * Loads sound clips and plays them once, checking the player's sound switch at each play.
 */
#include "battle/weapon/WeaponSound.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "framework/sound/SoundManager.h"

std::shared_ptr<engine::AudioClip> WeaponSound::LoadClip(const std::string& path)
{
    // all_of is true for an empty range, so an empty path counts as blank too and is never looked
    // up. The unsigned char parameter keeps isspace defined for bytes above 127.
    const bool blank = std::all_of(path.begin(), path.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) {
        return nullptr;
    }
    return engine::Resources::Load<engine::AudioClip>(path);
}

bool WeaponSound::CanPlaySoundEffect()
{
    SoundManager* sm = SoundManager::InstanceIfAlive();
    return sm ? sm->CanPlaySoundEffect() : true;
}

void WeaponSound::PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip)
{
    if (!source || !clip || !CanPlaySoundEffect()) {
        return;
    }
    source->PlayOneShot(clip);
}
