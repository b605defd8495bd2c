/*
 * Collects the upgrade buttons below its object and routes their taps to a given handler or to its
 * own purchase routine. StartPurchase keeps the handle of the running purchase and refuses another
 * until it ends. After a purchase the remaining buttons are refreshed. Initialize must come first,
 * since the other methods work on the list it fills.
 */
#include "screens/parameter/Item_Parameter.h"

#include <vector>

#include "data/save/SystemSaveData.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "rewards/CoinPurchase.h"
#include "screens/parameter/Item_ParameterButton.h"

using NUK::Co;
using NUK::Routine;

void Item_Parameter::Initialize(TapHandler on_tap) {
    if (_initialized) return;
    _initialized = true;
    std::vector<Item_ParameterButton*> found;
    gameObject()->GetComponentsInChildren<Item_ParameterButton>(found, true);
    for (Item_ParameterButton* button : found) {
        _parameter_buttons.emplace_back(button);
        button->Initialize();
        if (hd::Button* tap = button->button()) {
            // The type is read once here, so changing a button's parameter type later does not
            // change what its tap buys.
            const eParameter type = button->parameterType();
            tap->onClick().AddListener([this, type, on_tap] {
                if (on_tap)
                    on_tap(type);
                else
                    StartPurchase(type);
            });
        }
    }
}

void Item_Parameter::SetUp() {
    // With no buttons the last bought parameter in the record is left untouched too.
    if (_parameter_buttons.empty()) return;
    CoinPurchase::Record().prev_parameter_type = eParameter::None;
    UpdateItem();
}

void Item_Parameter::UpdateItem() {
    for (const auto& button : _parameter_buttons) {
        if (!button) continue;
        button->UpdateInfo(false);
        button->DispUpdate();
    }
}

// Returns the first button of that type, or null when there is none.
Item_ParameterButton* Item_Parameter::Button(eParameter parameter) const {
    for (const auto& button : _parameter_buttons)
        if (button && button->parameterType() == parameter) return button.get();
    return nullptr;
}

bool Item_Parameter::isPurchasing() const {
    return Co::IsRun(_purchase);
}

bool Item_Parameter::StartPurchase(eParameter parameter) {
    if (isPurchasing()) return false;
    _purchase = Co::Run(OnClickParameter(parameter), Co::eType::Update, gameObject());
    return true;
}

Routine Item_Parameter::OnClickParameter(eParameter parameter) {
    // The panel may be destroyed while the purchase is awaited, so this Ref is checked before any
    // member is touched again.
    const hd::Ref<Item_Parameter> self(this);
    Item_ParameterButton* bought = Button(parameter);
    if (!bought) co_return;
    co_yield bought->LevelUp();
    if (!self) co_return;
    for (const auto& button : _parameter_buttons) {
        // The bought button is skipped, as its own LevelUp has just run.
        if (!button || button.get() == bought) continue;
        button->UpdateInfo(false);
        button->DispUpdate();
    }
}
