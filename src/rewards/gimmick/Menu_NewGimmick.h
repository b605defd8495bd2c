#pragma once
#include <vector>

#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "rewards/LevelFollowUp.h"

class SaveData_Gimmick;
namespace hd {
class Button;
class Image;
class Slider;
class Text;
}  // namespace hd

/// The new-gimmick unlock ("Canvas_NewGimmick"), opened after each normal level: the locked
/// gimmick kind closest to its unlock with a gauge that fills by one level, the unlock when its
/// stage is reached, the kind after it, and either unlocked at once for a video. Unlocked kinds
/// are written to the progress record at once; the races spawn only those.
/// Widgets under "Window": "Near" and "Next" (each "Name", "Text", "Icons/Gimmick_NN",
/// "Locked", "Unlocked"), "Near/Gauge" (a slider, its fill "Near/Gauge/Fill"), "Next/ComingSoon",
/// "Buttons/Unlock", "Buttons/NextUnlock", "Buttons/Next". Main-thread only.
class Menu_NewGimmick : public hd::ComponentT<Menu_NewGimmick, NUK::MenuBase>, public LevelFollowUp {
public:
    static constexpr const char* kFileName = "Canvas_NewGimmick";
    /// Seconds the gauge takes to fill by one level.
    static constexpr float kGaugeSeconds = 1.0f;

    Menu_NewGimmick() = default;
    // A clone binds its own widgets when it is initialised.
    Menu_NewGimmick(const Menu_NewGimmick& other)
        : hd::ComponentT<Menu_NewGimmick, NUK::MenuBase>(other),
          _gauge_default_color(other._gauge_default_color),
          _gauge_unlock_color(other._gauge_unlock_color) {}

    static Menu_NewGimmick* Rent();
    /// False while the record lists fewer gimmicks than the table has rows; otherwise whether
    /// every listed one is unlocked.
    static bool IsAllGimmickOpen();
    /// Among the ids whose record is locked, the one whose row unlocks at the lowest stage (the
    /// earliest in the list on ties); 0 with found false when all are unlocked.
    static int GetUnlockNearGimmickData(const std::vector<int>& ids, bool& found);

    NUK::Routine Initialize() override;
    /// Nothing when every kind is unlocked; else the banner, the set-up, the screen, and the
    /// gauge filling by the level played at `played_stage` (input blocked meanwhile).
    NUK::Routine OpenAfterLevel(int played_stage) override;
    /// OpenAfterLevel for the record's stage.
    NUK::Routine Open() override;
    NUK::Routine Close() override;
    /// The gauge from this level to the next over a second; then the unlock when the level played
    /// has reached the kind's stage.
    NUK::Routine GaugeIncrease();
    NUK::Routine OnClickUnlockGimmick();
    NUK::Routine OnClickUnlockNextGimmick();
    /// Picks the near and the next kind and shows them for the level played at `played_stage`;
    /// starts the near kind's gauge at that level when it has not started.
    void SetUp(int played_stage);

    void OnClickNext();
    void OnClickUnlock();
    void OnClickNextUnlock();

    int nearId() const { return _near_gimick_id; }
    /// -1 when no locked kind follows the near one.
    int nextId() const { return _next_gimick_id; }
    int startStageCount() const { return _start_stage_count; }
    int goalStageCount() const { return _goal_stage_count; }
    /// The gauge shown, 0 to 1.
    float gauge() const;

    void setGaugeColors(hd::Color default_color, hd::Color unlock_color) {
        _gauge_default_color = default_color;
        _gauge_unlock_color = unlock_color;
    }

private:
    struct Row {
        hd::Ref<hd::Text> name, text;
        hd::Ref<hd::Transform> icons;
        hd::Ref<hd::GameObject> locked, unlocked;
    };
    void BindRow(Row& row, std::string_view path);
    void ShowRow(Row& row, int gimmick_id);
    static void HideIcons(Row& row);
    /// The stage at which the kind unlocks by itself.
    static int ClearStage(int gimmick_id);
    void SetGauge(float value);
    void UnlockNear();
    void UnlockNext();
    void ShowButton(int index, bool shown);
    NUK::Routine RunVideoAction(NUK::Routine action);

    hd::Color _gauge_default_color = hd::Color::white();
    hd::Color _gauge_unlock_color = hd::Color::white();
    Row _near, _next;
    hd::Ref<hd::Slider> _gauge_slider;
    hd::Ref<hd::Image> _gauge_image;
    hd::Ref<hd::GameObject> _coming_soon_object;
    std::vector<hd::Ref<hd::Button>> _buttons;  // Unlock, NextUnlock, Next
    std::vector<int> _gimmick_data_list;
    int _near_gimick_id = -1;
    int _next_gimick_id = -1;
    int _played_stage = 0;
    int _start_stage_count = 0;
    int _goal_stage_count = 1;
    bool _bound = false;
    NUK::Routine _action;
};
