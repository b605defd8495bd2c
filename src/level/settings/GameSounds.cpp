#include "level/settings/GameSounds.h"

#include "framework/sound/SoundManager.h"

namespace {

void PlayOn(int sound_id, bool is_single) {
    // Looking must not create the manager (and its audio players) in a run that never had one.
    if (NUK::SoundManager::IsAvailable()) NUK::SoundManager::instance()->PlaySE(sound_id, false, is_single);
}

}  // namespace

void GameSounds::Play(int sound_id) {
    PlayOn(sound_id, false);
}

void GameSounds::PlayRestart(int sound_id) {
    PlayOn(sound_id, true);
}
