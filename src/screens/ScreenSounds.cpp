#include "screens/ScreenSounds.h"

#include "framework/sound/SoundManager.h"

void ScreenSounds::Play(int sound_id) {
    // Looking must not create the manager (and its audio players) in a run that never had one.
    if (NUK::SoundManager::IsAvailable()) NUK::SoundManager::instance()->PlaySE(sound_id);
}
