/*
 * Shows one parameter's level on the upgrade panel and sells the next one. The level lives in the
 * save record, while its value and price come from that parameter's master table. UpdateInfo
 * copies them into the fields and DispUpdate and TextUpdate draw those fields, so UpdateInfo has
 * to run first. LevelUp refreshes them once more, takes coins or goes through the dialog, has
 * Raise write the new level into the record, and then redraws. Initialize must come before all of
 * this, as it binds the widgets and rents the dialog.
 */
#include "screens/parameter/Item_ParameterButton.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "crowd/effect/EffectPlayer.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/save/SystemSaveData.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/CoinDisplay.h"
#include "rewards/CoinPurchase.h"
#include "screens/parameter/Menu_LevelUpDialog.h"

using NUK::Co;
using NUK::Routine;

namespace {

// The two columns the button needs, held in one type so that FindRow can answer for three
// different table classes.
struct LevelRow {
    int disp_value = 0;
    int cost = 0;
};

template <class Table>
std::shared_ptr<const Table> TableOf() {
    // Without a manager this gives null, which RowOf turns into "no row" and TopLevel into 0.
    return MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<Table>() : nullptr;
}

template <class Table>
std::optional<LevelRow> RowOf(int level) {
    const auto table = TableOf<Table>();
    // The shared pointer keeps the table alive while `row` points into it; the values are copied
    // out before it is released.
    const auto* row = table ? table->Find(level) : nullptr;
    if (!row) return std::nullopt;
    return LevelRow{row->disp_value, row->cost};
}

template <class Table>
int TopLevel() {
    const auto table = TableOf<Table>();
    if (!table) return 0;
    int top = 0;
    // The whole table is scanned, so its rows need no order: levels 1, 5, 3 give 5, and an empty
    // table gives 0.
    for (const auto& row : table->rows()) top = std::max(top, row.level);
    return top;
}

std::optional<LevelRow> FindRow(eParameter type, int level) {
    switch (type) {
        case eParameter::Speed: return RowOf<MasterData_ParameterSpeed>(level);
        case eParameter::Power: return RowOf<MasterData_ParameterPower>(level);
        case eParameter::Technique: return RowOf<MasterData_ParameterTechnique>(level);
        default: return std::nullopt;
    }
}

bool IsParameter(eParameter type) {
    return type == eParameter::Speed || type == eParameter::Power || type == eParameter::Technique;
}

}  // namespace

int Item_ParameterButton::MaxLevel(eParameter type) {
    switch (type) {
        case eParameter::Speed: return TopLevel<MasterData_ParameterSpeed>();
        case eParameter::Power: return TopLevel<MasterData_ParameterPower>();
        case eParameter::Technique: return TopLevel<MasterData_ParameterTechnique>();
        default: return 0;
    }
}

// Returns a reference into the record, so writing to it changes the record's level itself. Every
// type other than Power and Technique, None included, lands on speed_level, which is why
// UpdateInfo, IsLevelMax and LevelUp test IsParameter first.
int& Item_ParameterButton::LevelOf(SystemSaveData& record, eParameter type) {
    switch (type) {
        case eParameter::Power: return record.power_level;
        case eParameter::Technique: return record.technique_level;
        default: return record.speed_level;
    }
}

std::string_view Item_ParameterButton::Name(eParameter type) {
    switch (type) {
        case eParameter::Speed: return "speed";
        case eParameter::Power: return "power";
        case eParameter::Technique: return "technique";
        default: return "none";
    }
}

void Item_ParameterButton::Initialize() {
    hd::GameObject* root = gameObject();
    _button = root->GetComponent<hd::Button>();
    _value_text = hd::BindChild<hd::Text>(root, "Value");
    _level_text = hd::BindChild<hd::Text>(root, "Level");
    _cost_text = hd::BindChild<hd::Text>(root, "Cost/Text");
    _coin_root = hd::BindChild<hd::GameObject>(root, "Cost");
    _max_object = hd::BindChild<hd::GameObject>(root, "Max");
    const bool tables = TableOf<MasterData_ParameterSpeed>() && TableOf<MasterData_ParameterPower>() &&
                        TableOf<MasterData_ParameterTechnique>();
    if (tables && NUK::ResourcePack::instance())
        _level_up_dialog = NUK::ResourcePack::instance()->Rent<Menu_LevelUpDialog>(Menu_LevelUpDialog::kFileName);
}

void Item_ParameterButton::UpdateInfo(bool) {
    SystemSaveData& record = CoinPurchase::Record();
    if (!IsParameter(_parameter_type)) {
        // Without a parameter there is no row to look up, so the look follows whatever `_cost`
        // already holds.
        _is_level_up = CoinPurchase::CanAfford(_cost);
        return;
    }
    _level = LevelOf(record, _parameter_type);
    const auto row = FindRow(_parameter_type, _level);
    if (!row) return;
    _value = row->disp_value;
    _cost = row->cost;
    // At the top level the button is not lit, however many coins there are.
    _is_level_up = _level < MaxLevel(_parameter_type) && CoinPurchase::CanAfford(_cost);
}

bool Item_ParameterButton::IsLevelMax() const {
    if (!IsParameter(_parameter_type)) return false;
    // Without a table MaxLevel is 0, so a level of 0 already counts as the top: the price is
    // hidden and LevelUp does nothing.
    return LevelOf(CoinPurchase::Record(), _parameter_type) >= MaxLevel(_parameter_type);
}

void Item_ParameterButton::DispUpdate() {
    // A flag marks the gathering as done, not a filled list, so a button without tweens is not
    // searched again at each redraw.
    if (!_tweens_gathered) {
        _tweens_gathered = true;
        _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
        NUK::TweenUtility::Reset(_tweens, "", false, false);
        NUK::TweenUtility::Pause(_tweens);
    }
    if (_is_level_up) {
        NUK::TweenUtility::Play(_tweens, "enable");
    } else {
        NUK::TweenUtility::Reset(_tweens, "enable", false, true);
    }
    // Below the top level the button always answers: without the coins it offers the dialog.
    if (_button) _button->setInteractable(!IsLevelMax());
    TextUpdate();
}

void Item_ParameterButton::TextUpdate() {
    if (_value_text) _value_text->setText(fmt::format("×{}%", _value));
    if (_cost_text) _cost_text->setText(fmt::format("{}", _cost));
    if (_level_text) _level_text->setText(fmt::format("Lv{}", _level));
    const bool max = IsLevelMax();
    if (_coin_root) _coin_root->SetActive(!max);
    if (_max_object) _max_object->SetActive(max);
}

void Item_ParameterButton::Raise() {
    // The reference makes the increment land in the record, and `_level` then follows it. With a
    // top level of 50, level 49 becomes 50 and 50 stays 50.
    int& level = LevelOf(CoinPurchase::Record(), _parameter_type);
    if (level < MaxLevel(_parameter_type)) ++level;
    _level = level;
}

Routine Item_ParameterButton::LevelUp() {
    const hd::Ref<Item_ParameterButton> self(this);
    if (!IsParameter(_parameter_type) || IsLevelMax()) co_return;
    // The panel may have been drawn before coins were spent elsewhere (the skin list).
    UpdateInfo(false);
    if (!_is_level_up) {
        // A local copy, because the wait below still tests the dialog after this button may have
        // been destroyed and its members with it.
        const hd::Ref<Menu_LevelUpDialog> dialog = _level_up_dialog;
        if (!dialog) co_return;
        co_yield dialog->Open();
        while (dialog && dialog->isOpen()) co_yield nullptr;
        // Closed in any other way than by a watched video, nothing is granted.
        if (!self || !dialog || dialog->result != Menu_LevelUpDialog::eDialogResult::AddReward) co_return;
        // The lambda uses `this`, so it is only built after `self` has been tested.
        CoinPurchase::Grant(Name(_parameter_type), [this] { Raise(); });
    } else if (!CoinPurchase::Pay(Name(_parameter_type), _cost, [this] { Raise(); })) {
        // A refused payment ends the tap before any count or effect is shown.
        co_return;
    }
    co_yield CoinDisplay::CountTo(CoinPurchase::Record().coinNum(), true);
    if (!self) co_return;
    // Raise changed only the level, so its value and the following price are fetched before the
    // texts are written. The lit look waits for DispUpdate, after the "level_up" tween.
    UpdateInfo(false);
    TextUpdate();
    Co::Run(PlayEffects(), Co::eType::Update, gameObject());
    transform()->SetAsLastSibling();
    co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, "level_up");
    if (!self) co_return;
    DispUpdate();
    // Reached only after a level was really gained; a tap that ended early leaves the earlier
    // choice in the record.
    CoinPurchase::Record().prev_parameter_type = _parameter_type;
}

Routine Item_ParameterButton::PlayEffects() {
    co_yield NUK::Wait::Seconds(kEffectDelay);
    for (int id : kLevelUpEffects)
        if (auto fx = EffectPlayer::Create(id, transform(), EffectPlayer::LOCAL_POSITION_ZERO, true)) Co::Run(fx->Play());
}
