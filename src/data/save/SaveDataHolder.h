#pragma once
#include <optional>
#include <string>

#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"
#include "data/save/WelcomeBackSaveData.h"
#include "framework/part/Singleton.h"

/// Owns the two live records and loads and saves them ("system" and "welcome"). Every load and
/// save is reported on the event stream as {"event":"load"|"save","name":..,"result":..}, each
/// with its own outcome even when loads run side by side.
///
/// A load takes the file; when it is missing or unreadable, the backup (which every save keeps
/// current) is restored; only without a usable one does the record fall back to defaults. The
/// record found is used in memory even when it cannot be written back. Nothing is touched while
/// the cipher has no key.
class SaveDataHolder final : public NUK::Singleton<SaveDataHolder> {
public:
    static constexpr std::string_view kFullName = "SaveDataHolder";
    using eResult = SaveDataBase::eResult;
    /// Attempts of a forced save (the default file written during a load), one pass apart.
    static constexpr int kForcedSaveAttempts = 3;

    SystemSaveData system_data;
    std::optional<WelcomeBackSaveData> welcom_data;

    /// Result of the holder's load or save that ended last.
    eResult resutl() const { return _result; }
    bool isSuccess() const { return _result == eResult::Success; }

    NUK::Routine SystemLoad();
    NUK::Routine WelcomeLoad();
    /// Starts the save of the progress record; it has written its file when this returns.
    void SystemSave();
    void WelcomeSave();

    /// Loads `path` into the record out_action receives (Success: the file; FailedCausedBroken:
    /// the backup, the file missing or unreadable; Failed: defaults, neither usable;
    /// FailedCausedNoData: neither there, and no call). With force_load anything but Success is
    /// followed by a forced save of the record found.
    template <class T>
    NUK::Routine Load(std::string path, std::function<void(T&&)> out_action, bool force_load);
    /// Saves the record (none gives FailedCausedNoData); with force_save a failed write is tried
    /// again, up to kForcedSaveAttempts in all. The record must live until the routine ends.
    template <class T>
    NUK::Routine Save(std::string path, const T* save_data, bool force_save);

private:
    /// Records and reports the outcome of one load or save.
    void Finish(std::string_view event, std::string_view path, eResult result);
    eResult _result = eResult::Success;
};

template <class T>
NUK::Routine SaveDataHolder::Save(std::string path, const T* save_data, bool force_save) {
    co_yield SaveDataBase::WaitSaving();
    // Kept here, not in the holder: the other load's routine runs while this one waits to retry.
    eResult result = save_data ? eResult::Failed : eResult::FailedCausedNoData;
    for (int attempt = 1; save_data; ++attempt) {
        if (save_data->SaveNow(path) == eResult::Success) {
            result = eResult::Success;
            break;
        }
        if (!force_save || attempt >= kForcedSaveAttempts) break;
        co_yield nullptr;
    }
    Finish("save", path, result);
}

template <class T>
NUK::Routine SaveDataHolder::Load(std::string path, std::function<void(T&&)> out_action, bool force_load) {
    co_yield SaveDataBase::WaitSaving();
    const std::string file = SaveDataBase::GetFilePath(path);
    if (file.empty()) {
        // Without the key every file would look broken; leave them all as they are.
        Finish("load", path, eResult::Failed);
        co_return;
    }
    const std::string backup = SaveDataBase::GetBackupPath(path);
    hd::Files::RemoveStaleTemporaries(file);
    hd::Files::RemoveStaleTemporaries(backup);

    T record;
    eResult result = SaveDataBase::LoadNow(path, record);
    if (result == eResult::Success) {
        Finish("load", path, result);
        // A save stopped before its backup, or a backup damaged since, is made good now.
        record.UpdateBackup(path);
        if (out_action) out_action(std::move(record));
        co_return;
    }
    if (hd::Files::Entry(backup) != hd::Files::eEntry::None) {
        if (auto kept = SaveDataBase::ReadRecordFile<T>(backup)) {
            hd::Log::Error("SaveData", "'{}' is restored from its backup", path);
            record = std::move(kept).value();
            result = eResult::FailedCausedBroken;
        } else {
            hd::Log::Error("SaveData", "the backup of '{}' is unreadable: {}", path, kept.error());
            result = eResult::Failed;
        }
    }
    Finish("load", path, result);
    if (result == eResult::FailedCausedNoData && !force_load) co_return;
    // The save sets the unreadable files aside before it replaces them.
    co_yield Save(path, &record, force_load);
    // With nothing stored the holder keeps its initial record.
    if (result != eResult::FailedCausedNoData && out_action) out_action(std::move(record));
}
