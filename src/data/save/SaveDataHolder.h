#pragma once
#include <optional>
#include <string>

#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"
#include "data/save/WelcomeBackSaveData.h"
#include "framework/part/Singleton.h"

/// Owns the two live records and loads and saves them ("system" and "welcome"). Every load and
/// save is reported on the event stream as {"event":"load"|"save","name":..,"result":..}.
///
/// A file that cannot be read is moved aside and its backup, when good, takes its place; only
/// without one does the record fall back to defaults. Nothing is touched while the cipher has no key.
class SaveDataHolder final : public NUK::Singleton<SaveDataHolder> {
public:
    static constexpr std::string_view kFullName = "SaveDataHolder";
    using eResult = SaveDataBase::eResult;
    /// Attempts of a forced save (the default file written during a load), one pass apart.
    static constexpr int kForcedSaveAttempts = 3;

    SystemSaveData system_data;
    std::optional<WelcomeBackSaveData> welcom_data;

    /// Result of the holder's last load or save.
    eResult resutl() const { return _result; }
    bool isSuccess() const { return _result == eResult::Success; }

    NUK::Routine SystemLoad();
    NUK::Routine WelcomeLoad();
    /// Starts the save of the progress record; it has written its file when this returns.
    void SystemSave();
    void WelcomeSave();

    /// Loads `path` into the record out_action receives; with force_load a missing or unusable
    /// file is replaced by a default one.
    template <class T>
    NUK::Routine Load(std::string path, std::function<void(T&&)> out_action, bool force_load);
    /// Saves the record (none gives FailedCausedNoData); with force_save a failed write is tried
    /// again, up to kForcedSaveAttempts in all. The record must live until the routine ends.
    template <class T>
    NUK::Routine Save(std::string path, const T* save_data, bool force_save);

private:
    static void Report(std::string_view event, std::string_view path, eResult result);
    /// Moves an unreadable file aside; false when that fails and the file has to stay.
    static bool MoveAside(const std::string& file, std::string_view path);
    eResult _result = eResult::Success;
};

template <class T>
NUK::Routine SaveDataHolder::Save(std::string path, const T* save_data, bool force_save) {
    co_yield SaveDataBase::WaitSaving();
    _result = eResult::Failed;
    if (!save_data) {
        _result = eResult::FailedCausedNoData;
        Report("save", path, _result);
        co_return;
    }
    for (int attempt = 1;; ++attempt) {
        if (save_data->SaveNow(path) == eResult::Success) {
            _result = eResult::Success;
            break;
        }
        if (!force_save || attempt >= kForcedSaveAttempts) break;
        co_yield nullptr;
    }
    Report("save", path, _result);
}

template <class T>
NUK::Routine SaveDataHolder::Load(std::string path, std::function<void(T&&)> out_action, bool force_load) {
    co_yield SaveDataBase::WaitSaving();
    _result = eResult::Failed;
    const std::string file = SaveDataBase::GetFilePath(path);
    if (file.empty()) {
        // Without the key every file would look broken; leave them all as they are.
        Report("load", path, eResult::Failed);
        co_return;
    }
    const std::string backup = SaveDataBase::GetBackupPath(path);
    hd::Files::RemoveStaleTemporaries(file);
    hd::Files::RemoveStaleTemporaries(backup);

    if (!hd::Files::Exists(file)) {
        Report("load", path, eResult::FailedCausedNoData);
        if (!force_load) co_return;
        T fresh;
        co_yield Save(path, &fresh, force_load);
        co_return;
    }
    if (T record; SaveDataBase::LoadNow(path, record) == eResult::Success) {
        _result = eResult::Success;
        Report("load", path, _result);
        if (out_action) out_action(std::move(record));
        co_return;
    }
    if (!MoveAside(file, path)) {
        Report("load", path, eResult::Failed);
        if (out_action) out_action(T{});
        co_return;
    }
    if (hd::Files::Exists(backup)) {
        auto kept = SaveDataBase::ReadRecordFile<T>(backup);
        if (kept) {
            hd::Log::Error("SaveData", "'{}' restored from its backup", path);
            _result = eResult::FailedCausedBroken;
            Report("load", path, _result);
            T record = std::move(kept).value();
            co_yield Save(path, &record, force_load);
            if (out_action) out_action(std::move(record));
            co_return;
        }
        hd::Log::Error("SaveData", "the backup of '{}' is unreadable too: {}", path, kept.error());
        MoveAside(backup, path);
    }
    _result = eResult::FailedCausedNoData;
    Report("load", path, eResult::Failed);
    if (out_action) out_action(T{});
    T fresh;
    co_yield Save(path, &fresh, force_load);
}
