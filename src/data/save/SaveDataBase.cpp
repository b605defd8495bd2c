#include "data/save/SaveDataBase.h"

#include <filesystem>

#include "data/save/SaveRecord.h"
#include "framework/cipher/Aes.h"
#include "framework/routine/ConditionWait.h"
#include "platform/io/JsonValue.h"
#include "platform/io/Paths.h"

namespace {
constexpr std::string_view kTag = "SaveData";
constexpr std::string_view kBackupSuffix = ".bak";
}  // namespace

namespace save_json {

std::string FromJson(const Json& j, bool& out) { return hd::json_value::Read(j, out); }
std::string FromJson(const Json& j, int& out) { return hd::json_value::Read(j, out); }
std::string FromJson(const Json& j, std::int64_t& out) { return hd::json_value::Read(j, out); }

// Unlike the shared reader, a stored null is an absent (empty) string.
std::string FromJson(const Json& j, std::string& out) {
    if (j.is_null()) {  // an absent string
        out.clear();
        return {};
    }
    if (!j.is_string()) return "a string";
    out = j.get<std::string>();
    return {};
}

}  // namespace save_json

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
    return "Failed";
}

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
    auto name = NUK::Aes::Encrypt(full.stem().string());
    if (!name) {
        hd::Log::Error(kTag, "no file name for '{}': {}", path, name.error());
        return {};
    }
    return full.parent_path().string() + "/m" + name.value() + ".dat";
}

std::string SaveDataBase::GetBackupPath(std::string_view path) {
    std::string file = GetFilePath(path);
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

std::string SaveDataBase::DecodeFileBytes(hd::ByteSpan bytes, SaveDataBase& into) {
    auto plain = NUK::Aes::Decrypt(bytes, true);
    if (!plain) return plain.error();
    auto doc = hd::json_value::Parse(hd::ToText(plain.value()), kMaxJsonDepth);
    if (!doc) return "not valid JSON: " + doc.error();
    return into.ReadJson(doc.value());
}

SaveDataBase::eResult SaveDataBase::SaveNow(const std::string& path) const {
    Begin();
    const std::string file = GetFilePath(path);
    if (file.empty()) {
        End(eResult::Failed);
        return s_result;
    }
    auto bytes = NUK::Aes::Encrypt(ToBytes(), true);
    if (!bytes) {
        hd::Log::Error(kTag, "cannot encrypt '{}': {}", path, bytes.error());
        End(eResult::Failed);
        return s_result;
    }
    if (hd::Files::Exists(file)) {
        auto old = hd::Files::ReadAll(file, 4u << 20);
        std::string why = old ? CheckFileBytes(old.value()) : old.error();
        if (why.empty()) {
            // The previous good file becomes the backup; an identical one is already covered.
            if (old.value() != bytes.value()) {
                if (auto kept = hd::Files::WriteAtomic(file + std::string(kBackupSuffix), old.value()); !kept) {
                    hd::Log::Warning(kTag, "no backup of '{}': {}", path, kept.error());
                }
            }
        } else {
            auto aside = hd::Files::MoveAside(file, "broken");
            if (!aside) {
                hd::Log::Error(kTag, "'{}' is unreadable ({}) and cannot be moved aside: {}", path, why,
                               aside.error());
                End(eResult::Failed);
                return s_result;
            }
            hd::Log::Error(kTag, "'{}' was unreadable ({}); kept as {}", path, why, aside.value());
        }
    }
    auto written = hd::Files::WriteAtomic(file, bytes.value(),
                                          [this](hd::ByteSpan on_disk) { return CheckFileBytes(on_disk); });
    if (!written) {
        hd::Log::Error(kTag, "cannot save '{}': {}", path, written.error());
        End(eResult::Failed);
        return s_result;
    }
    End(eResult::Success);
    return s_result;
}

NUK::Routine SaveDataBase::Save(std::string path) const {
    SaveNow(path);
    co_return;
}

NUK::Routine SaveDataBase::FileDelete(std::string path) {
    if (!FileExists(path)) {
        s_result = eResult::FailedCausedNoData;
        co_return;
    }
    Begin();
    auto removed = hd::Files::Remove(GetFilePath(path));
    if (!removed) hd::Log::Error(kTag, "{}", removed.error());
    End(removed ? eResult::Success : eResult::Failed);
}

NUK::Routine SaveDataBase::WaitSaving() {
    return NUK::ConditionWait::Make([] { return isOnSave(); });
}
