/*
 * Runs a sliding panel of switches and links. Awake binds the widgets and leaves the panel shut;
 * Open and Close then play one shared tween list forwards or in reverse. A switch flips its flag
 * in the shared save record first and then redraws from that record, so the record is the single
 * source of what the panel shows.
 */
#include "screens/option/Item_Option.h"

#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_License.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "level/settings/GameConstant.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Url.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextGraphic.h"
#include "data/haptics/Haptics.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;
using eOptionFlag = SystemSaveData::eOptionFlag;

namespace {

SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

}  // namespace

// The listener holds a Ref instead of a bare pointer and checks it before the call, so a tap does
// nothing once the Ref is empty. When the path has no button, nothing is bound.
void Item_Option::Bind(const char* path, void (Item_Option::*handler)()) {
    if (auto* button = hd::BindChild<hd::Button>(gameObject(), path))
        button->onClick().AddListener([self = hd::Ref<Item_Option>(this), handler] {
            if (self) (self.get()->*handler)();
        });
}

void Item_Option::Awake() {
    // Without this guard a second Awake would add the listeners again, and one tap would flip a
    // switch twice, back to where it was.
    if (_bound) return;
    _bound = true;
    _button_vibration_on = hd::BindChild<hd::Button>(gameObject(), "Panel/Vibration/On");
    _button_vibration_off = hd::BindChild<hd::Button>(gameObject(), "Panel/Vibration/Off");
    _sound_on_object = hd::BindChild<hd::GameObject>(gameObject(), "Panel/Sound/On");
    _sound_off_object = hd::BindChild<hd::GameObject>(gameObject(), "Panel/Sound/Off");
    // The version line is optional.
    if (hd::Transform* version = transform()->Find("Panel/Version"))
        _version = version->gameObject()->GetComponent<hd::Text>();
    // The on and off buttons share one handler because it toggles the flag, and UpdateLooks leaves
    // just one of the pair active.
    Bind("Panel/Vibration/On", &Item_Option::OnClickVibration);
    Bind("Panel/Vibration/Off", &Item_Option::OnClickVibration);
    Bind("Panel/Sound/On", &Item_Option::OnClickSound);
    Bind("Panel/Sound/Off", &Item_Option::OnClickSound);
    Bind("Panel/Links/Terms", &Item_Option::OnClickTerms);
    Bind("Panel/Links/Privacy", &Item_Option::OnClickPrivacy);
    Bind("Panel/Links/License", &Item_Option::OnClickLicense);
    _tweens = TweenUtility::GetTweens(gameObject(), kOpenGroup);
    TweenUtility::Reset(_tweens, "", false, false);
    TweenUtility::Pause(_tweens);
}

// The record stores "off" flags, so a cleared flag shows the on widget.
void Item_Option::UpdateLooks() {
    const SystemSaveData& record = Record();
    const bool vibration_off = record.isOptionFlag(eOptionFlag::VibrationOff);
    if (_button_vibration_on) _button_vibration_on->gameObject()->SetActive(!vibration_off);
    if (_button_vibration_off) _button_vibration_off->gameObject()->SetActive(vibration_off);
    const bool music_off = record.isOptionFlag(eOptionFlag::BGMOff);
    if (_sound_on_object) _sound_on_object->SetActive(!music_off);
    if (_sound_off_object) _sound_off_object->SetActive(music_off);
}

// Returns without waiting for the slide, so isOpen() is already true while the panel is still
// moving.
Routine Item_Option::Open() {
    if (_version) _version->setText("Version " + hd::DeviceInfo::Version());
    UpdateLooks();
    _is_open = true;
    TweenUtility::Play(_tweens);
    co_return;
}

// The open state is cleared before the panel has moved. The immediate path repeats the reset and
// pause from Awake, which puts the panel in its shut pose without playing the tweens.
Routine Item_Option::Close(bool is_immidiate) {
    _is_open = false;
    if (is_immidiate) {
        TweenUtility::Reset(_tweens, "", false, false);
        TweenUtility::Pause(_tweens);
    } else {
        TweenUtility::Play(_tweens, "", true);
    }
    co_return;
}

// The flag changes before the pulse is requested, so the pulse comes under the new setting.
void Item_Option::OnClickVibration() {
    SystemSaveData& record = Record();
    record.setOptionFlag(eOptionFlag::VibrationOff, !record.isOptionFlag(eOptionFlag::VibrationOff));
    Haptics::Light();
    UpdateLooks();
}

void Item_Option::OnClickSound() {
    SystemSaveData& record = Record();
    record.setOptionFlag(eOptionFlag::BGMOff, !record.isOptionFlag(eOptionFlag::BGMOff));
    UpdateLooks();
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    // The volumes are applied after the flag has changed; both the music and the effects volume
    // are set again here.
    sound->SetVolumeDefaultBGM();
    sound->SetVolumeDefaultSE();
}

void Item_Option::OnClickTerms() {
    hd::Url::Open(GameConstant::settings().TermsOfUseURL);
}

void Item_Option::OnClickPrivacy() {
    hd::Url::Open(GameConstant::settings().LisencePolicyURL);
}

void Item_Option::OnClickLicense() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    // The routine runs on the licence screen's own object instead of this panel's, and nothing
    // happens when the pack or the screen is absent.
    if (Menu_License* license = pack ? pack->Rent<Menu_License>("Canvas_License") : nullptr)
        Co::Run(license->Open(), Co::eType::Update, license->gameObject());
}
