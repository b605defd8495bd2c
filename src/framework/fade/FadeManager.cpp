/*
 * Keeps covers in an array indexed by kind and wraps their routines with activation and
 * deactivation. Every access by kind goes through one range check, so a kind out of range behaves
 * like an empty slot.
 */
#include "framework/fade/FadeManager.h"

#include "framework/routine/Coroutine.h"

namespace NUK {

FadeBase* FadeManager::Slot(eFadeType fade_type) const {
    const int i = static_cast<int>(fade_type);
    // Max equals the array's size, so 2 is rejected just like -1.
    if (i < 0 || i >= static_cast<int>(_fades.size())) return nullptr;
    return _fades[static_cast<size_t>(i)].get();
}

void FadeManager::AddFade(eFadeType fade_type, FadeBase* fade) {
    const int i = static_cast<int>(fade_type);
    if (i >= 0 && i < static_cast<int>(_fades.size())) _fades[static_cast<size_t>(i)] = fade;
}

void FadeManager::RemoveFade(eFadeType fade_type) {
    AddFade(fade_type, nullptr);
}

Routine FadeManager::FadeStart(eFadeType fade_type) {
    hd::Ref<FadeBase> fade = Slot(fade_type);
    if (!fade) co_return;
    // The cover's object is inactive while the screen is clear, so it has to be activated before
    // its routine shows anything.
    fade->gameObject()->SetActive(true);
    co_yield fade->FadeStart();
}

Routine FadeManager::FadeEnd(eFadeType fade_type) {
    hd::Ref<FadeBase> fade = Slot(fade_type);
    if (!fade) co_return;
    co_yield fade->FadeEnd();
    // The wait may outlast the cover, hence the second test before its object is touched.
    if (fade) fade->gameObject()->SetActive(false);
}

bool FadeManager::IsFade(eFadeType fade_type) const {
    const FadeBase* fade = Slot(fade_type);
    return fade && fade->isActiveAndEnabled();
}

bool FadeManager::IsFade() const {
    return GetFadeType() != eFadeType::Max;
}

FadeManager::eFadeType FadeManager::GetFadeType() const {
    // Lowest index wins: with both covers active the answer is Color.
    for (int i = 0; i < static_cast<int>(eFadeType::Max); ++i)
        if (IsFade(static_cast<eFadeType>(i))) return static_cast<eFadeType>(i);
    return eFadeType::Max;
}

}  // namespace NUK
