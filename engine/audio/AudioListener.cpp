/*
 * Forwards the listener's volume and pause to AudioSystem; no state is kept here, so all listeners
 * share the same values.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume()
{
    return AudioSystem::listenerVolume();
}
void AudioListener::SetVolume(float v)
{
    AudioSystem::SetListenerVolume(v);
}
bool AudioListener::pause()
{
    return AudioSystem::listenerPaused();
}
void AudioListener::SetPause(bool paused)
{
    AudioSystem::SetListenerPaused(paused);
}

}  // namespace engine
