/*
 * Builds the level texts, plays the interstitial and reopens the title for the result and failure
 * screens. Interstitial is given the played stage because the record's own stage may already have
 * moved on; OpenTitle comes last, as it starts a routine and returns without waiting.
 */
#include "screens/result/LevelEnd.h"

#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "screens/result/InterstitialPacing.h"
#include "screens/title/Menu_Title.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

namespace {

constexpr int kAllClearedMessage = 103;

}  // namespace

std::string LevelEnd::LevelNumber() {
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    return record.allClearedLevel > 0 ? NUK::MessegeManagerUtility::ToMessage(kAllClearedMessage)
                                      : std::to_string(record.stage);
}

std::string LevelEnd::LevelLine(int label_message) {
    return NUK::MessegeManagerUtility::ToMessage(label_message) + " " + LevelNumber();
}

Routine LevelEnd::Interstitial(int played_stage, bool always) {
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    // `always` short-circuits Next, so a forced video leaves interstitialCount as it was.
    const bool due = always || InterstitialPacing::Next(record, played_stage);
    bool shown = false;
    if (due) {
        Menu_Ads* ads = Menu_Ads::Rent();
        if (ads && Menu_Ads::CheckNetworkEnable()) {
            co_yield ads->Open(Menu_Ads::eAdsType::InterstitialMovie);
            shown = true;
        } else {
            co_yield Menu_Error::OpenWhile();
        }
    }
    // Emitted even when none was due; `count` is the value after Next has stepped it.
    hd::EventLog::Emit("interstitial", {{"shown", shown}, {"count", record.interstitialCount}});
}

void LevelEnd::OpenTitle() {
    // Not linked to the closed title: a routine of an inactive object would not run.
    if (Menu_Title* title = Menu_Title::Rent()) Co::Run(title->Open(false), Co::eType::Update);
}
