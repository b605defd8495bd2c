#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextGraphic.h"

/// The title screen's drop-down options panel (layouts/Item_Option.json, placed in the title's
/// layout): the music and vibration switches, links to the terms of use and the privacy policy,
/// the licences and the version. The switches change the progress record in memory; its next save
/// keeps them. The tweens of group "option_open" slide it open (forwards) and shut (reversed).
/// Main-thread only.
class Item_Option : public hd::ComponentT<Item_Option> {
public:
    static constexpr const char* kOpenGroup = "option_open";

    Item_Option() = default;
    // A clone binds its own widgets when it wakes.
    Item_Option(const Item_Option& other) : hd::ComponentT<Item_Option>(other) {}

    bool isOpen() const { return _is_open; }
    /// Shows the version and the switches as the record has them, and slides open; one step.
    NUK::Routine Open();
    /// Slides shut, or with is_immidiate shows the panel shut at once; one step.
    NUK::Routine Close(bool is_immidiate);

    /// Vibration on or off, with a light pulse (felt only when just switched on).
    void OnClickVibration();
    /// Music on or off; the music volume follows at once.
    void OnClickSound();
    void OnClickTerms();
    void OnClickPrivacy();
    /// Opens the licences ("Canvas_License") without waiting for them.
    void OnClickLicense();

    /// Binds the widgets and shows the panel shut.
    void Awake() override;

private:
    void UpdateLooks();
    void Bind(const char* path, void (Item_Option::*handler)());

    bool _is_open = false;
    bool _bound = false;
    hd::Ref<hd::Button> _button_vibration_on;
    hd::Ref<hd::Button> _button_vibration_off;
    hd::Ref<hd::GameObject> _sound_on_object;
    hd::Ref<hd::GameObject> _sound_off_object;
    hd::Ref<hd::Text> _version;
    NUK::TweenList _tweens;
};
