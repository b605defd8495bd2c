#include "services/attribution/AdjustApp.h"

#include <string>
#include <vector>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_StageData.h"
#include "data/save/SaveDataHolder.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "services/attribution/AttributionLog.h"

namespace {

[[maybe_unused]] const bool kReset = hd::ProcessState::Add("services/attribution/AdjustApp", &AdjustApp::ResetRun);


// One row of either table: the stage it belongs to and its tokens.
struct TrackedRow {
    int stage;
    std::string in_token, out_token;
};

// A bonus row belongs to the stage after its level (the stage on which it is played).
std::vector<TrackedRow> Rows(bool is_bonus) {
    std::vector<TrackedRow> rows;
    if (MasterDataManager::IsAvailable()) {
        MasterDataManager* master = MasterDataManager::instance();
        if (is_bonus) {
            if (auto table = master->Get<MasterData_BonusLevelData>())
                for (const auto& row : table->rows())
                    rows.push_back({row.level + 1, row.in_token, row.out_token});
        } else if (auto table = master->Get<MasterData_StageData>()) {
            for (const auto& row : table->rows()) rows.push_back({row.id, row.in_token, row.out_token});
        }
    }
    if (rows.empty())
        hd::Log::Warning("attribution", "no {} rows; nothing to report", is_bonus ? "bonus-level" : "stage");
    return rows;
}

struct Marks {
    int* in;
    int* out;
};

// The welcome-back record's marks for that kind of level, none before the record is loaded.
bool FindMarks(bool is_bonus, Marks& marks, int& stage) {
    if (!SaveDataHolder::IsAvailable()) return false;
    SaveDataHolder* holder = SaveDataHolder::instance();
    if (!holder->welcom_data) return false;
    WelcomeBackSaveData& record = *holder->welcom_data;
    marks = is_bonus ? Marks{&record.in_bonus_stage, &record.out_bonus_stage}
                     : Marks{&record.in_stage, &record.out_stage};
    stage = holder->system_data.stage;
    return true;
}

// Sends the tokens, then moves the marks; nothing moves when the log could not be written.
bool SendAndMark(const std::vector<std::string>& tokens, Marks marks, int stage, bool move_out) {
    if (!AttributionLog::Send(tokens)) return false;
    *marks.in = stage;
    if (move_out) *marks.out = stage;
    SaveDataHolder::instance()->WelcomeSave();
    return true;
}

}  // namespace

void AdjustApp::TrackStageIn(int, bool is_bonus) {
    s_level_entered = true;
    Marks marks{};
    int s = 0;
    if (!FindMarks(is_bonus, marks, s) || *marks.in >= s) return;
    std::vector<std::string> tokens;
    for (const TrackedRow& row : Rows(is_bonus))
        if (*marks.in < row.stage && row.stage <= s) tokens.push_back(row.in_token);
    SendAndMark(tokens, marks, s, false);
}

void AdjustApp::TrackStageOut(int, bool is_bonus) {
    // At application start no level has been left yet.
    if (!s_level_entered) return;
    Marks marks{};
    int s = 0;
    if (!FindMarks(is_bonus, marks, s)) return;
    if (*marks.out >= s) {
        s_level_entered = false;
        return;
    }
    std::vector<std::string> tokens;
    for (const TrackedRow& row : Rows(is_bonus)) {
        if (*marks.in < row.stage && row.stage <= s) tokens.push_back(row.in_token);
        if (*marks.out < row.stage && row.stage <= s) tokens.push_back(row.out_token);
    }
    // A failed write keeps the exit pending for the title's next opening.
    if (SendAndMark(tokens, marks, s, true)) s_level_entered = false;
}
