/*
 * Turns records into encrypted files and back, and keeps a backup beside each file. A save goes
 * from the record's JSON through encryption to PutFile, once for the file and once for the backup;
 * PutFile checks what is already there and has SetAside keep whatever cannot be read. Reading runs
 * the other way through DecodeFileBytes. The operations share one static result and one counter of
 * work in progress, which Begin and End must change in pairs.
 */
#include "data/save/SaveDataBase.h"

#include <algorithm>
#include <filesystem>

#include "data/save/SaveRecord.h"
#include "framework/cipher/Aes.h"
#include "framework/routine/ConditionWait.h"
#include "platform/app/EventLog.h"
#include "platform/core/ProcessState.h"
#include "platform/io/JsonValue.h"
#include "platform/io/Paths.h"

namespace {
constexpr std::string_view kTag = "SaveData";
// Appended to the whole file name, so "x.dat" gets the backup "x.dat.bak".
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kBrokenTag = "broken";

// Editors add a byte-order mark and a final newline; neither belongs to the Base64 text.
hd::ByteSpan WithoutEditorMarks(hd::ByteSpan bytes) {
    constexpr std::uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
    // The size test comes first because std::equal reads three bytes from the input
    // unconditionally.
    if (bytes.size() >= 3 && std::equal(std::begin(kBom), std::end(kBom), bytes.begin()))
        bytes = bytes.subspan(3);
    // The range from tab to carriage return covers the codes 9 to 13, so line feed, vertical tab
    // and form feed are included.
    auto is_space = [](std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!bytes.empty() && is_space(bytes.back())) bytes = bytes.first(bytes.size() - 1);
    return bytes;
}
}  // namespace

namespace save_json {

std::string FromJson(const Json& j, bool& out) {
    return hd::json_value::Read(j, out);
}
std::string FromJson(const Json& j, int& out) {
    return hd::json_value::Read(j, out);
}
std::string FromJson(const Json& j, std::int64_t& out) {
    return hd::json_value::Read(j, out);
}

// Unlike the shared reader, a stored null is an absent (empty) string.
std::string FromJson(const Json& j, std::string& out) {
    if (j.is_null()) {  // an absent string
        out.clear();
        return {};
    }
    // The returned phrase completes a message: ReadJson puts the field name and "expected" in
    // front of it.
    if (!j.is_string()) return "a string";
    out = j.get<std::string>();
    return {};
}

}  // namespace save_json

// These names also go into the event stream through SaveDataHolder::Finish, so changing one
// changes the reported events.
std::string_view SaveDataBase::ResultName(eResult result) {
    switch (result) {
        case eResult::Success:
            return "Success";
        case eResult::Failed:
            return "Failed";
        case eResult::FailedCausedNoData:
            return "FailedCausedNoData";
        case eResult::FailedCausedNoSpace:
            return "FailedCausedNoSpace";
        case eResult::FailedCausedBroken:
            return "FailedCausedBroken";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Failed";
}

// Initialising this constant registers the reset, which puts the shared result and counter back to
// their initial values.
const bool SaveDataBase::kReset = hd::ProcessState::Add("data/save/SaveDataBase", [] {
    s_result = eResult::Success;
    s_loading_count = 0;
});

void SaveDataBase::Begin() {
    ++s_loading_count;
    s_result = eResult::Success;
}

void SaveDataBase::End(eResult result) {
    s_result = result;
    --s_loading_count;
}

std::string SaveDataBase::GetFilePath(std::string_view path) {
    if (hd::Paths::persistentDataPath().empty()) {
        // Never fall back to the working folder or the root: the saves would land anywhere.
        hd::Log::Error(kTag, "no persistent data folder for '{}'", path);
        return {};
    }
    const std::filesystem::path full =
        std::filesystem::path(hd::Paths::persistentDataPath()) / (std::string(path) + ".dat");
    // Only the last component is encrypted. For "a/b" the full path ends in "a/b.dat", its stem is
    // "b", and the folder "a" stays readable. Because ".dat" was appended first, stem() removes
    // just that, and a name such as "a.b" keeps its own dot.
    auto name = NUK::Aes::Encrypt(full.stem().string());
    if (!name) {
        hd::Log::Error(kTag, "no file name for '{}': {}", path, name.error());
        return {};
    }
    return full.parent_path().string() + "/m" + name.value() + ".dat";
}

std::string SaveDataBase::GetBackupPath(std::string_view path) {
    std::string file = GetFilePath(path);
    // An empty path stays empty; with the suffix added, callers could no longer recognise the
    // failure.
    return file.empty() ? file : file + std::string(kBackupSuffix);
}

bool SaveDataBase::FileExists(std::string_view path) {
    const std::string file = GetFilePath(path);
    return !file.empty() && hd::Files::Exists(file);
}

hd::Bytes SaveDataBase::ToBytes() const {
    Json json;
    WriteJson(json);
    // A name typed by the player may hold broken UTF-8; store it repaired rather than fail.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return {text.begin(), text.end()};
}

// Returns the first problem found, or an empty string. When a field has the wrong type, the fields
// before it are already written to `into`, so callers pass a temporary record and discard it on
// failure.
std::string SaveDataBase::DecodeFileBytes(hd::ByteSpan bytes, SaveDataBase& into) {
    // The flag must match the one SaveNow passes to Encrypt.
    auto plain = NUK::Aes::Decrypt(WithoutEditorMarks(bytes), true);
    if (!plain) return plain.error();
    auto doc = hd::json_value::Parse(hd::ToText(plain.value()), kMaxJsonDepth);
    if (!doc) return "not valid JSON: " + doc.error();
    return into.ReadJson(doc.value());
}

// Every return after Begin goes through End. A missed one would leave the counter above zero, and
// WaitSaving would never finish.
SaveDataBase::eResult SaveDataBase::SaveNow(const std::string& path) const {
    Begin();
    const std::string file = GetFilePath(path);
    if (file.empty()) {
        End(eResult::Failed);
        return s_result;
    }
    // Encrypted once, so the file and its backup receive identical bytes.
    auto bytes = NUK::Aes::Encrypt(ToBytes(), true);
    if (!bytes) {
        hd::Log::Error(kTag, "cannot encrypt '{}': {}", path, bytes.error());
        End(eResult::Failed);
        return s_result;
    }
    // The file first: from its rename on it holds this record while the backup still holds the one
    // before, so a stop at any point leaves one of them whole and no older than the record before.
    if (!PutFile(file, bytes.value(), path, "main")) {
        End(eResult::Failed);
        return s_result;
    }
    if (!PutFile(file + std::string(kBackupSuffix), bytes.value(), path, "backup")) {
        hd::Log::Error(kTag, "'{}' is saved, but its backup still holds an older record", path);
        // Reported as a failure although the file itself is new, so that a forced save tries again
        // and the backup catches up.
        End(eResult::Failed);
        return s_result;
    }
    End(eResult::Success);
    return s_result;
}

// Copies the stored bytes without encoding the record again. It leaves the shared result alone, so
// the outcome of the preceding load stands.
bool SaveDataBase::UpdateBackup(const std::string& path) const {
    const std::string file = GetFilePath(path);
    if (file.empty()) return false;
    auto bytes = hd::Files::ReadAll(file, kMaxFileBytes);
    if (!bytes) {
        hd::Log::Error(kTag, "no backup of '{}': {}", path, bytes.error());
        return false;
    }
    return PutFile(file + std::string(kBackupSuffix), bytes.value(), path, "backup");
}

// Looks at the occupant of the name first. Identical bytes need no write, a readable older record
// is simply replaced, and anything unreadable must be set aside before the write may go ahead.
bool SaveDataBase::PutFile(const std::string& target, const hd::Bytes& bytes, std::string_view path,
                           std::string_view which) const {
    switch (hd::Files::Entry(target)) {
        case hd::Files::eEntry::None:
            break;
        case hd::Files::eEntry::File: {
            auto old = hd::Files::ReadAll(target, kMaxFileBytes);
            if (old && old.value() == bytes) return true;
            // An empty problem means the old bytes decode as this record type; a failed read
            // supplies its own error text instead.
            const std::string problem = old ? CheckFileBytes(old.value()) : old.error();
            if (!problem.empty() && !SetAside(target, path, which, problem)) return false;
            break;
        }
        case hd::Files::eEntry::Other:
            if (!SetAside(target, path, which, "not a regular file")) return false;
            break;
    }
    // The callback checks the written bytes by decoding them as this record's type, which is why
    // it captures the record.
    auto written = hd::Files::WriteAtomic(target, bytes,
                                          [this](hd::ByteSpan on_disk) { return CheckFileBytes(on_disk); });
    if (!written) {
        hd::Log::Error(kTag, "cannot save '{}' ({}): {}", path, which, written.error());
        return false;
    }
    return true;
}

bool SaveDataBase::SetAside(const std::string& target, std::string_view path, std::string_view which,
                            const std::string& problem) {
    // A file stays in place until its replacement is renamed over it, so the name never goes
    // missing; a folder or the like has to move first.
    auto aside = hd::Files::Entry(target) == hd::Files::eEntry::File
                     ? hd::Files::KeepAside(target, kBrokenTag)
                     : hd::Files::MoveAside(target, kBrokenTag);
    const std::string kept = aside ? std::filesystem::path(aside.value()).filename().string() : std::string();
    // Emitted before the outcome is tested, so a failed attempt is reported too, with an empty
    // kept_as.
    hd::EventLog::Emit("save_broken",
                       {{"name", path}, {"file", which}, {"problem", problem}, {"kept_as", kept}});
    if (!aside) {
        hd::Log::Error(kTag, "'{}' ({}) is unreadable ({}) and cannot be set aside, so it stays: {}", path,
                       which, problem, aside.error());
        return false;
    }
    hd::Log::Error(kTag, "'{}' ({}) is unreadable ({}); kept as {}", path, which, problem, aside.value());
    return true;
}

// The outcome is not returned; it is left in the shared result.
NUK::Routine SaveDataBase::Save(std::string path) const {
    SaveNow(path);
    co_return;
}

NUK::Routine SaveDataBase::FileDelete(std::string path) {
    if (!FileExists(path)) {
        // Set directly because no operation has begun, so the counter must not move.
        s_result = eResult::FailedCausedNoData;
        co_return;
    }
    Begin();
    // The backup goes too, or the next load would restore the record from it; it goes first, so
    // that a deletion cut short leaves the record whole.
    const std::string file = GetFilePath(path);
    const std::string backup = file + std::string(kBackupSuffix);
    // A missing backup is no error, and anything but a regular file under that name is left alone.
    if (hd::Files::Entry(backup) == hd::Files::eEntry::File) {
        if (auto removed = hd::Files::Remove(backup); !removed) {
            hd::Log::Error(kTag, "{}", removed.error());
            End(eResult::Failed);
            co_return;
        }
    }
    auto removed = hd::Files::Remove(file);
    if (!removed) hd::Log::Error(kTag, "{}", removed.error());
    End(removed ? eResult::Success : eResult::Failed);
}

NUK::Routine SaveDataBase::WaitSaving() {
    return NUK::ConditionWait::Make([] { return isOnSave(); });
}
