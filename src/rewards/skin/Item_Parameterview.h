#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class GameObject;
}

/// A skin's three parameter bonuses as rows of pips: the children of "Power/View/Value/On",
/// "Speed/View/Value/On" and "Technique/View/Value/On", bound on first use. A count from the
/// data beyond a row's pips lights the whole row and no more. Main-thread only.
class Item_Parameterview : public hd::ComponentT<Item_Parameterview> {
public:
    /// The rows in their own order (not eParameter's).
    enum class eParameter : int { Power = 0, Speed = 1, Technique = 2 };

    /// Lights the skin table row's bonuses after clearing the rows; a skin not in the table leaves them off.
    void SetSkinParameter(int skin_id);
    /// Puts out the first SkinPameterMax pips of each row.
    void ResetSkinParameter();
    /// Turns the first `value` pips of the row on or off (clamped to the row).
    void SetParameter(eParameter param, int value, bool is_active);
    /// Pips lit in a row now.
    int LitCount(eParameter param);

private:
    void Bind();
    std::vector<hd::Ref<hd::GameObject>>& Row(eParameter param);

    bool _bound = false;
    std::array<std::vector<hd::Ref<hd::GameObject>>, 3> _rows;  // indexed by eParameter
};
