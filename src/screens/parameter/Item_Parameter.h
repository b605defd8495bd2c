#pragma once
#include <vector>

#include "framework/routine/IRoutine.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Item_ParameterButton;

/// The title's upgrade panel: one Item_ParameterButton per parameter among its descendants. A tap
/// on a button buys through OnClickParameter; a tap while a purchase runs is ignored, so rapid
/// taps buy once. Main-thread only.
class Item_Parameter : public hd::ComponentT<Item_Parameter> {
public:
    /// Finds the buttons, initialises them and makes their taps start purchases (once).
    void Initialize();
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
