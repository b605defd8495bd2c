/*
 * Keeps the row of key icons in step with the key count in the record. Initialize collects the
 * icons of the slots in use; adding and resetting keys both go through SetKeys, which writes the
 * record, reports, saves and then redraws with SetCoinValue. The redraw reads the record again, so
 * the row shows what was stored, not what was asked for.
 */
#include "rewards/coin/Item_RareCoin.h"

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "rewards/coin/CountSum.h"

using NUK::Routine;
using NUK::TweenUtility;

Routine Item_RareCoin::Initialize() {
    co_yield CounterItem::Initialize();
    _rare_icons.clear();
    if (hd::Transform* slots = hd::BindChild<hd::Transform>(gameObject(), "Slots")) {
        // The row shows as many slots as a chest needs keys.
        const int needed = GameConstant::settings().MaxRareCoinNum;
        for (int i = 0; i < slots->childCount(); ++i) {
            hd::Transform* slot = slots->GetChild(i);
            slot->gameObject()->SetActive(i < needed);
            // With 3 keys needed and 5 slots, slots 3 and 4 are hidden and add no icon.
            if (i >= needed) continue;
            if (auto* key = hd::BindChild<hd::GameObject>(slot->gameObject(), "Key"))
                _rare_icons.emplace_back(key);
        }
    }
    SetCoinValue(false);
}

void Item_RareCoin::SetCoinValue(bool is_production) {
    const int keys = SaveDataHolder::instance()->system_data.rareCoinNum();
    for (size_t i = 0; i < _rare_icons.size(); ++i) {
        hd::GameObject* icon = _rare_icons[i].get();
        if (!icon) continue;
        const bool show = static_cast<int>(i) < keys;
        // Has to be read before SetActive changes it. Going from 1 key to 2, icon 0 was already
        // shown and stays still, while icon 1 plays its tweens.
        const bool was_shown = icon->activeSelf();
        icon->SetActive(show);
        if (show && is_production && !was_shown) TweenUtility::Play(TweenUtility::GetTweens(icon));
    }
}

int Item_RareCoin::shownKeyCount() const {
    int n = 0;
    for (const auto& icon : _rare_icons)
        if (icon && icon->activeSelf()) ++n;
    return n;
}

Routine Item_RareCoin::SetKeys(int value, bool is_production) {
    SaveDataHolder* holder = SaveDataHolder::instance();
    const int before = holder->system_data.rareCoinNum();
    holder->system_data.setRareCoinNum(value);
    hd::EventLog::Emit("keys", {{"before", before}, {"after", holder->system_data.rareCoinNum()}});
    holder->SystemSave();
    SetCoinValue(is_production);
    co_yield nullptr;
}

Routine Item_RareCoin::GetRareCoin(int add_value, bool is_production) {
    // The new total is worked out here, at the call, and the routine of SetKeys is handed to the
    // caller to run.
    return SetKeys(CountSum(SaveDataHolder::instance()->system_data.rareCoinNum(), add_value), is_production);
}

Routine Item_RareCoin::RareCoinReset() {
    return SetKeys(0, false);
}
