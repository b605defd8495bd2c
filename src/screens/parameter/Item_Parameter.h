#pragma once
#include <functional>
#include <vector>

#include "framework/routine/IRoutine.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Item_ParameterButton;

/// The title's upgrade panel (the title's child "Parameter"): one Item_ParameterButton per
/// parameter among its descendants. A tap on a button buys through StartPurchase; a tap while a
/// purchase runs is ignored, so rapid taps buy once. Main-thread only.
class Item_Parameter : public hd::ComponentT<Item_Parameter> {
public:
    /// What a tap on a parameter's button does instead of StartPurchase (the title's handler,
    /// which starts the purchase itself).
    using TapHandler = std::function<void(eParameter)>;

    /// Finds the buttons, initialises them and binds their taps (once): to `on_tap` when given,
    /// else to StartPurchase.
    void Initialize(TapHandler on_tap = {});
    /// At every title opening: forgets the parameter bought last and refreshes every button.
    void SetUp();
    /// Refreshes every button from the record (after the coins changed elsewhere: the skin list,
    /// the come-back bonus).
    void UpdateItem();
    /// Buys one level of `parameter`, then refreshes the other buttons (their affordability
    /// follows the coins).
    NUK::Routine OnClickParameter(eParameter parameter);
    /// Starts OnClickParameter unless a purchase runs; false when ignored.
    bool StartPurchase(eParameter parameter);
    bool isPurchasing() const;

    Item_ParameterButton* Button(eParameter parameter) const;
    const std::vector<hd::Ref<Item_ParameterButton>>& buttons() const { return _parameter_buttons; }

private:
    std::vector<hd::Ref<Item_ParameterButton>> _parameter_buttons;
    NUK::Routine _purchase;
    bool _initialized = false;
};
