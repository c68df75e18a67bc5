#pragma once

/// Registers the sound components (SoundConfig, SoundManager, ButtonSound, PlaySound) and the
/// SoundChannel names with reflection, after the audio types. Idempotent.
void RegisterSoundTypes();
