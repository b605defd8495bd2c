#pragma once
#include <optional>

#include "level/runner/Character.h"
#include "level/runner/PlayerPointerInput.h"
#include "level/runner/PlayerSkinLoader.h"

/// The player's runner, on layer Player1: it runs while the finger (mouse button, direction key)
/// is held and steers by the drag; each new touch, click or key press while zombies cling is one
/// shake-off action. Its levels come from the progress record, its skin model from the resource
/// pack. Main-thread only.
class PlayerCharacter final : public Character {
public:
    /// The primary pointer's phase (or the one touch's).
    static hd::eTouchPhase GetTouchPhase() { return PlayerPointerInput::GetTouchPhase(); }

    void Reset() override;
    /// Speed, power and technique levels from the progress record.
    void SetUpParameterLevel() override;
    /// The race's skin: `skin_id` (0 or less: the record's worn one), its master row and model.
    NUK::Routine ChangeSkin(int skin_id, bool play_effect) override;
    /// The skin list's preview of `skin_id` (0 or less: the worn one); dark unless owned. The
    /// master row the parameters read stays.
    NUK::Routine ChangeSkinUI(int skin_id, bool play_effect);
    void IngameStart() override;
    /// Knocked down (not while invincible); the finger must be lifted and put down again.
    void Tumble() override;

    /// Records this frame's presses for the next physics step.
    void Update() override;
    PlayerPointerInput& input() { return *_input; }
    /// The loader of the runner's skin models (made on first use).
    PlayerSkinLoader& SkinLoader();

protected:
    bool IsMoved() override;
    NUK::Routine Respawn() override;
    void UpdateDetach() override;

private:

    std::optional<PlayerPointerInput> _input;
    std::optional<PlayerSkinLoader> _skin_loader;
    // Presses of the last step not yet spent on clinging zombies.
    int _detach_taps = 0;
};
