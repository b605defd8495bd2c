/*
 * Runs the prize wheel from a rewarded video to the saved waiting time. Initialize builds the
 * segments from one table row and fills _stop_angles, _weights and _values, which share the
 * segment index. Open shows the wheel only after the video was rewarded and starts Spin; Spin
 * draws the segment first and then turns the wheel to it, and Result saves, shows the multiplier
 * and closes. Without segments Open does nothing, so Initialize has to come first.
 */
#include "rewards/spin/Menu_Spin.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/RewardScreen.h"
#include "rewards/lottery/WeightedDraw.h"
#include "services/ads/Menu_Ads.h"
#include "data/haptics/Haptics.h"

using NUK::Co;
using NUK::Routine;

Menu_Spin* Menu_Spin::Rent() {
    return RewardScreen::Rent<Menu_Spin>();
}

// Returns 0 when a spin is due. It may also write the record, so it is more than a plain query.
int Menu_Spin::SecondsUntilNextSpin() {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    const std::int64_t now = hd::DateTime::NowTicks();
    const std::int64_t span =
        static_cast<std::int64_t>(GameConstant::settings().DaylySpinSpanSec) * hd::DateTime::kTicksPerSecond;
    if (record.day_later_ticks <= now) return 0;
    // No wait can be longer than one span, unless the device clock was set back or the span was
    // shortened. With a span of 3600 seconds, a stored time 10000 seconds ahead is cut to 3600 and
    // saved.
    if (record.day_later_ticks - now > span) {
        record.day_later_ticks = now + span;
        holder->SystemSave();
    }
    const std::int64_t left = record.day_later_ticks - now;
    // Rounds up, so a single remaining tick still reads as 1 second and 0 appears only when the
    // spin is really due.
    return static_cast<int>((left + hd::DateTime::kTicksPerSecond - 1) / hd::DateTime::kTicksPerSecond);
}

Routine Menu_Spin::Initialize() {
    if (!_built) {
        _built = true;
        hd::GameObject* root = gameObject();
        _roulette_parent = root->transform()->Find("Wheel/Roulette");
        _bright_effect_object = hd::BindChild<hd::GameObject>(root, "Wheel/Bright");
        _result_text = hd::BindChild<hd::Text>(root, "Wheel/Bright/Banner/Value");
        // Templates are collected from Frame1 upwards until a number is missing; Frame n is the
        // segment n divisions wide, stored at index n - 1.
        if (_roulette_parent)
            for (int n = 1;; ++n) {
                hd::Transform* t = _roulette_parent->Find(fmt::format("Frame{}", n));
                if (!t) break;
                _original_reward_items.emplace_back(t->gameObject());
            }
        const auto table = MasterDataManager::IsAvailable()
                               ? MasterDataManager::instance()->Get<MasterData_DailySpin>()
                               : nullptr;
        const auto* row = table ? table->Find(1) : nullptr;
        if (row && !_original_reward_items.empty())
            CreateRewardItem(*row);
        else
            hd::Log::Error("spin", "no wheel: {}",
                           row ? "the layout has no segment templates" : "no spin row 1");
    }
    co_yield MenuBase::Initialize();
}

// Lays the segments out one after another by falling angle. For widths 1 and 2 they start at 0 and
// -ONE_ANGLE, and their stop angles are -HALF_ANGLE and -ONE_ANGLE - 2 * HALF_ANGLE. If the row's
// arrays differ in length, the shortest decides.
void Menu_Spin::CreateRewardItem(const MasterData_DailySpin::DailySpin& row) {
    const std::size_t count =
        std::min({row.array_frame_num.size(), row.array_weight.size(), row.array_reward_value.size()});
    if (count != row.array_frame_num.size() || count != row.array_weight.size() ||
        count != row.array_reward_value.size())
        hd::Log::Error("spin", "the spin row's arrays differ in length; {} segments are used", count);
    const int templates = static_cast<int>(_original_reward_items.size());
    float a = 0.0f;
    std::vector<hd::GameObject*> narrow;
    for (std::size_t i = 0; i < count; ++i) {
        // Keeps n - 1 a valid template index; the caller has made sure there is at least one
        // template.
        const int n = std::clamp(row.array_frame_num[i], 1, templates);
        if (n != row.array_frame_num[i])
            hd::Log::Error("spin", "segment {} is {} divisions wide; drawn {}", i, row.array_frame_num[i], n);
        hd::GameObject* original = _original_reward_items[n - 1].get();
        hd::GameObject* item = hd::Instantiate(*original, original->transform()->parent());
        item->transform()->setLocalEulerAngles({0.0f, 0.0f, a});
        if (auto* image = item->GetComponent<hd::Image>(); image && !_segment_colors.empty())
            image->setColor(_segment_colors[i % _segment_colors.size()]);
        if (auto* value = hd::BindChild<hd::Text>(item, "Label/Value"))
            value->setText(fmt::format("x{}", row.array_reward_value[i]));
        item->SetActive(true);
        _reward_items.emplace_back(item);
        _stop_angles.push_back(a - HALF_ANGLE * static_cast<float>(n));
        a -= ONE_ANGLE * static_cast<float>(n);
        if (n == 1) narrow.push_back(item);
    }
    // One division is thin: drawn last, its label is not covered by its neighbours.
    for (hd::GameObject* item : narrow) item->transform()->SetAsLastSibling();
    // Cut to the same count as the segments, so an index drawn from the weights also fits the
    // values and stop angles.
    _weights.assign(row.array_weight.begin(), row.array_weight.begin() + static_cast<std::ptrdiff_t>(count));
    _values.assign(row.array_reward_value.begin(),
                   row.array_reward_value.begin() + static_cast<std::ptrdiff_t>(count));
}

int Menu_Spin::SetRewardResult() {
    const int result = WeightedDraw::Draw(_weights);
    _magnification = _values[static_cast<std::size_t>(result)];
    return result;
}

// Fast at first and slowing to a halt: from 0 to 100 it gives 75 at the halfway point. The clamp
// holds the end value when the last frame overshoots.
float Menu_Spin::Ease(float start, float end, float value) {
    const float p = std::clamp(value, 0.0f, 1.0f);
    return start - (end - start) * p * (p - 2.0f);
}

void Menu_Spin::SetAngle(float angle) {
    _angle = angle;
    if (_roulette_parent) _roulette_parent->setLocalEulerAngles({0.0f, 0.0f, angle});
}

void Menu_Spin::Vibrate(float travel) {
    _last_vibration_rotateangle += travel;
    if (_last_vibration_rotateangle > VIBTRATION_ROTATEANGLE) {
        // Subtracting the threshold instead of clearing keeps the surplus for the next tick, so
        // the ticks stay evenly spaced along the rotation.
        _last_vibration_rotateangle -= VIBTRATION_ROTATEANGLE;
        Haptics::Medium();
        GameSounds::PlayRestart(GameSounds::kTick);
    }
}

bool Menu_Spin::isSpinning() const {
    return Co::IsRun(_spin);
}

Routine Menu_Spin::Open() {
    if (isOpen() || _stop_angles.empty()) co_return;
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Close();
    SetBlockInput(true);
    _magnification = 1;
    _is_spun = false;
    _result_segment = -1;
    // Begins with a random segment at the pointer: turning the wheel by minus a stop angle brings
    // that segment there.
    SetAngle(
        -_stop_angles[static_cast<std::size_t>(hd::Random::Range(0, static_cast<int>(_stop_angles.size())))]);
    _last_vibration_rotateangle = 0.0f;
    NUK::TweenUtility::Play(tweens(), "Star");
    if (_bright_effect_object) _bright_effect_object->SetActive(false);
    NUK::TweenUtility::Reset(tweens(), "spin_bright", false, true);
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    // Without the reward the menu is never opened, so OpenAndWait ends at once too.
    if (!rewarded) {
        SetBlockInput(false);
        co_return;
    }
    co_yield MenuBase::Open();
    _spin = Co::Run(Spin(), Co::eType::Update, gameObject());
    SetBlockInput(false);
}

Routine Menu_Spin::OpenAndWait() {
    hd::Ref<Menu_Spin> self = this;
    co_yield Open();
    while (self && self->isOpen()) co_yield nullptr;
}

Routine Menu_Spin::Spin() {
    _result_segment = SetRewardResult();
    // The time limit is in seconds, but the step is a fixed angle per frame.
    for (float t = 0.0f; t <= kRotateTime; t += hd::Time::deltaTime()) {
        SetAngle(_angle + kRotateSpeed);
        Vibrate(kRotateSpeed);
        co_yield nullptr;
    }
    // Brings the angle into 0 to 360; the inner fmod can be negative, for example -30, which
    // becomes 330.
    const float z = std::fmod(std::fmod(_angle, 360.0f) + 360.0f, 360.0f);
    const float from = z;
    // Removes the whole degrees of z and adds three turns, so the wheel ends on the segment with
    // less than one degree of offset. From 123.4 with a stop angle of -45 the target is 1125.4,
    // which is 45.4 after full turns.
    const float to =
        z + 720.0f + 360.0f - _stop_angles[static_cast<std::size_t>(_result_segment)] - std::floor(z);
    float elapsed = 0.0f;
    float p = 0.0f;
    SetAngle(from);
    while (p < 1.0f) {
        elapsed += hd::Time::deltaTime();
        p = elapsed / kStopTime;
        const float before = _angle;
        SetAngle(Ease(from, to, p));
        Vibrate(_angle - before);
        co_yield nullptr;
    }
    SetAngle(to);
    // Started separately, so the spin routine can end and isSpinning turns false while the result
    // is shown.
    Co::Run(Result(), Co::eType::Update, gameObject());
}

Routine Menu_Spin::Result() {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    record.last_spin_day = record.last_login_day;
    record.day_later_ticks =
        hd::DateTime::NowTicks() +
        static_cast<std::int64_t>(GameConstant::settings().DaylySpinSpanSec) * hd::DateTime::kTicksPerSecond;
    // Saved before the effects, so leaving during the confetti does not bring the spin back.
    holder->SystemSave();
    _is_spun = true;
    hd::EventLog::Emit("spin", {{"segment", _result_segment}, {"multiplier", _magnification}});
    if (_result_text) _result_text->setText(fmt::format("x{}", _magnification));
    if (_bright_effect_object) _bright_effect_object->SetActive(true);
    NUK::TweenUtility::Play(tweens(), "spin_bright");
    co_yield RewardScreen::Confetti();
    Co::Run(Close(), Co::eType::Update, gameObject());
}

Routine Menu_Spin::Close() {
    SetBlockInput(true);
    co_yield MenuBase::Close();
    SetBlockInput(false);
}
