/*
 * Shows a skin's three bonus values by switching child objects on and off. SetSkinParameter clears
 * the rows and then lights each one from the skin table. Access to the pips goes through Row,
 * which binds them on the first call.
 */
#include "rewards/skin/Item_Parameterview.h"

#include <algorithm>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {
constexpr const char* kRowPaths[] = {"Power/View/Value/On", "Speed/View/Value/On", "Technique/View/Value/On"};
}  // namespace

void Item_Parameterview::Bind() {
    if (_bound) return;
    // Set before the lookup, so a row whose path is missing stays empty and is not searched for
    // again.
    _bound = true;
    for (int row = 0; row < 3; ++row) {
        hd::Transform* on = transform()->Find(kRowPaths[row]);
        if (!on) continue;
        for (int i = 0; i < on->childCount(); ++i) _rows[row].emplace_back(on->GetChild(i)->gameObject());
    }
}

std::vector<hd::Ref<hd::GameObject>>& Item_Parameterview::Row(eParameter param) {
    Bind();
    // A value outside the enum falls to the nearest row: 5 gives Technique.
    return _rows[std::clamp(static_cast<int>(param), 0, 2)];
}

void Item_Parameterview::SetParameter(eParameter param, int value, bool is_active) {
    auto& row = Row(param);
    const int count = std::clamp(value, 0, static_cast<int>(row.size()));
    // Pips past count keep their state, so lighting 2 after 4 would still show 4 without the reset
    // that SetSkinParameter does first.
    for (int i = 0; i < count; ++i)
        if (row[i]) row[i]->SetActive(is_active);
}

int Item_Parameterview::LitCount(eParameter param) {
    const auto& row = Row(param);
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](const auto& p) { return p && p->activeSelf(); }));
}

void Item_Parameterview::ResetSkinParameter() {
    const int max = GameConstant::settings().SkinPameterMax;
    for (eParameter p : {eParameter::Power, eParameter::Speed, eParameter::Technique}) SetParameter(p, max, false);
}

void Item_Parameterview::SetSkinParameter(int skin_id) {
    ResetSkinParameter();
    if (!MasterDataManager::IsAvailable()) return;
    const auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
    const auto* row = skins ? skins->Find(skin_id) : nullptr;
    if (!row) return;
    SetParameter(eParameter::Power, row->skin_power, true);
    SetParameter(eParameter::Speed, row->skin_speed, true);
    SetParameter(eParameter::Technique, row->skin_technique, true);
}
