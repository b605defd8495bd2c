/*
 * Stages a timed search: the screen opens over a banner, a routine moves a gauge through four
 * jumps of random length and height, and the same routine then closes the screen. Open starts that
 * routine only after the base opening has finished, and its handle tells isSearching whether it
 * still runs. The save record decides whether the screen opens and which level text it shows.
 */
#include "screens/matching/Menu_Matching.h"

#include <algorithm>

#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

namespace {

// Shown instead of the level number once every level has been cleared.
constexpr int kAllClearedMessage = 103;

}  // namespace

Menu_Matching* Menu_Matching::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_Matching>(kFileName) : nullptr;
}

// Raising the lower bound keeps the jumps in order. With i = 1 and a previous end of 0.8, the
// bound becomes max(0.9, 0.7) = 0.9 and the draw is from 0.9 to 1.3. The table must keep each
// upper bound at least kMinJumpGap above the one before, or the range would turn over.
float Menu_Matching::NextJumpEnd(int i, float previous_end) {
    float lo = DUMMY_MATCHING_TIMES[i][0];
    const float hi = DUMMY_MATCHING_TIMES[i][1];
    if (i > 0) lo = std::max(previous_end + kMinJumpGap, lo);
    return hd::Random::Range(lo, hi);
}

// The jitter is smaller than half a step, so the gauge cannot move backwards: the first three
// jumps land in 0.15 to 0.35, 0.4 to 0.6 and 0.65 to 0.85, and the last on exactly 1.
float Menu_Matching::JumpGauge(int i) {
    const float step = static_cast<float>(i + 1) / 4.0f;
    return i < 3 ? step + hd::Random::Range(-kGaugeJitter, kGaugeJitter) : 1.0f;
}

Routine Menu_Matching::Initialize() {
    co_yield MenuBase::Initialize();
    _gauge = hd::BindChild<hd::Slider>(gameObject(), "Window/Gauge");
    _stage_level_text = hd::BindChild<hd::Text>(gameObject(), "Window/Level/Value");
    _menu_ads = Menu_Ads::Rent();
}

bool Menu_Matching::isSearching() const {
    return Co::IsRun(_matching);
}

void Menu_Matching::SetGauge(float value) {
    if (_gauge) _gauge->setValue(value);
}

Routine Menu_Matching::Open() {
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    if (record.IsBonusLevel()) co_return;
    // A second search over a running one would fill the gauge twice and close twice.
    if (isOpenWithoutClosing() || isOpening()) co_return;
    // Input stays blocked until both the banner and the base opening are done.
    SetBlockInput(true);
    if (_menu_ads) co_yield _menu_ads->Open(Menu_Ads::eAdsType::BannerSmall);
    SetGauge(0.0f);
    _is_skip = false;
    if (_stage_level_text)
        _stage_level_text->setText(record.allClearedLevel > 0
                                       ? NUK::MessegeManagerUtility::ToMessage(kAllClearedMessage)
                                       : std::to_string(record.stage));
    co_yield MenuBase::Open();
    SetBlockInput(false);
    NUK::TweenUtility::Play(tweens(), kSearchingGroup);
    _matching = Co::Run(Matching(), Co::eType::Update, gameObject());
}

Routine Menu_Matching::Matching() {
    float end = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // Ends are counted from the start of the search, so a jump lasts the difference: ends of
        // 0.5 and 1.1 give a second jump of 0.6 s.
        const float previous = end;
        end = NextJumpEnd(i, end);
        const float span = end - previous;
        const float from = _gauge ? _gauge->value() : 0.0f;
        const float to = JumpGauge(i);
        for (float t = 0.0f; t < span; t += hd::Time::deltaTime()) {
            SetGauge(from + (to - from) * std::clamp(t / span, 0.0f, 1.0f));
            co_yield nullptr;
        }
        // The loop leaves once t reaches the span, before drawing that point, so the exact target
        // is set here.
        SetGauge(to);
    }
    // Closing is awaited inside the search routine, so that routine ends only after the screen has
    // closed.
    co_yield Close();
}

Routine Menu_Matching::Close() {
    SetBlockInput(true);
    if (_menu_ads) co_yield _menu_ads->Close();
    co_yield MenuBase::Close();
    SetBlockInput(false);
}
