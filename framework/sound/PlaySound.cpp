/*
 * Passes a non-empty path to the sound manager on request.
 */
#include "framework/sound/PlaySound.h"

#include "framework/sound/SoundManager.h"

void PlaySound::OnPlay()
{
    if (!SoundPath.empty()) {
        SoundManager::Instance()->Play(SoundPath);
    }
}
