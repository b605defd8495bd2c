#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/routine/Coroutine.h"
#include "platform/core/Log.h"
#include "platform/io/Crypto.h"
#include "platform/io/Files.h"
#include "platform/io/JsonValue.h"

/// Base of every stored record: its JSON form, and the class-wide file operations that turn a
/// record into an encrypted file in the persistent data folder and back. Main thread only.
///
/// A file is the Base64 text of the AES encryption of the record's compact JSON. Every save
/// replaces the file atomically and then its backup beside it ("<file>.bak"), so a completed save
/// leaves both holding the record, and a save stopped at any point leaves one of them whole. A
/// file or backup found unreadable by a save is set aside ("<file>.broken-<n>", reported as a
/// "save_broken" event), never overwritten.
class SaveDataBase {
public:
    enum class eResult : int {
        Success = 0,
        Failed = 1,
        FailedCausedNoData = 2,
        FailedCausedNoSpace = 3,
        FailedCausedBroken = 4,
    };
    static std::string_view ResultName(eResult result);
    using Json = nlohmann::ordered_json;
    /// Records nest three deep; room is left for fields of later versions, but not for text
    /// that would make the parser recurse without bound.
    static constexpr int kMaxJsonDepth = 16;
    /// A stored record is a few kilobytes; a far larger file is not one of ours.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    virtual ~SaveDataBase() = default;

    /// Result of the most recent file operation.
    static eResult result() { return s_result; }
    static bool isSuccess() { return s_result == eResult::Success; }
    /// File operations in progress.
    static bool isOnSave() { return s_loading_count > 0; }

    /// The file of a logical name: "m" + Base64 of the encrypted last component + ".dat", in the
    /// persistent data folder (a "/" in the Base64 text makes a sub-folder). Empty when the cipher
    /// has no key or no data folder is set.
    static std::string GetFilePath(std::string_view path);
    /// The backup kept beside that file.
    static std::string GetBackupPath(std::string_view path);
    /// Whether the file is there as a regular file.
    static bool FileExists(std::string_view path);

    /// Reads the file into a new T and hands it to out_action: the decoded record, or a record of
    /// defaults when the file cannot be read, decrypted or parsed, or something other than a file
    /// has its name (result Failed). Nothing at all there gives FailedCausedNoData and no call.
    /// A leading UTF-8 byte-order mark and trailing ASCII white space are ignored. Completes in
    /// its first step.
    template <class T>
    static NUK::Routine Load(std::string path, std::function<void(T&&)> out_action);
    /// Writes this record to the file of `path`. The record must live until the routine's first
    /// step, in which it completes.
    NUK::Routine Save(std::string path) const;
    /// Deletes the file of `path` and its backup.
    static NUK::Routine FileDelete(std::string path);
    /// Finishes as soon as no file operation is in progress (tested at once).
    static NUK::Routine WaitSaving();

    /// The UTF-8 bytes of the record's compact JSON, stored fields in declaration order.
    hd::Bytes ToBytes() const;
    /// Parses UTF-8 JSON into `data`: over its present fields with is_override, otherwise into a
    /// fresh T that replaces it. Unknown keys are ignored, missing ones keep their value; a value
    /// of the wrong type fails the whole parse and leaves `data` unchanged.
    template <class T>
    static hd::Result<bool> FromBytes(hd::ByteSpan bytes, T& data, bool is_override);

    /// The same operations without the routine, for the holder and for tools. SaveNow succeeds
    /// only once both the file and its backup hold the record.
    eResult SaveNow(const std::string& path) const;
    /// Makes the backup of `path` a copy of its file, which holds a record of this type; false
    /// (logged) when it cannot.
    bool UpdateBackup(const std::string& path) const;
    template <class T>
    static eResult LoadNow(const std::string& path, T& out);
    /// The record stored in a file of this format at `file` (decrypt, then parse).
    template <class T>
    static hd::Result<T> ReadRecordFile(const std::string& file);

    virtual void WriteJson(Json& out) const = 0;
    /// Reads the fields it finds; returns what was wrong, empty on success.
    virtual std::string ReadJson(const Json& in) = 0;

protected:
    /// Whether bytes of this format decode into a record of this record's type.
    virtual std::string CheckFileBytes(hd::ByteSpan bytes) const = 0;
    static std::string DecodeFileBytes(hd::ByteSpan bytes, SaveDataBase& into);

private:
    /// Puts `bytes` into `target` (the "main" file of `path` or its "backup") unless it holds them
    /// already, setting an unreadable occupant aside first; false (logged) when it cannot.
    bool PutFile(const std::string& target, const hd::Bytes& bytes, std::string_view path,
                 std::string_view which) const;
    static bool SetAside(const std::string& target, std::string_view path, std::string_view which,
                         const std::string& problem);
    static void Begin();
    static void End(eResult result);
    static inline eResult s_result = eResult::Success;
    static inline int s_loading_count = 0;
    static const bool kReset;  // registers the reset of the two above
};

template <class T>
hd::Result<bool> SaveDataBase::FromBytes(hd::ByteSpan bytes, T& data, bool is_override) {
    T parsed;
    if (is_override) parsed = data;
    auto doc = hd::json_value::Parse(hd::ToText(bytes), kMaxJsonDepth);
    if (!doc) return hd::Result<bool>::Fail("not valid JSON: " + doc.error());
    if (std::string error = parsed.ReadJson(doc.value()); !error.empty())
        return hd::Result<bool>::Fail(error);
    data = std::move(parsed);
    return hd::Result<bool>::Ok(true);
}

template <class T>
hd::Result<T> SaveDataBase::ReadRecordFile(const std::string& file) {
    T record;
    // Reading a pipe or a device could block or never end.
    if (hd::Files::Entry(file) == hd::Files::eEntry::Other) return hd::Result<T>::Fail("not a regular file");
    auto bytes = hd::Files::ReadAll(file, kMaxFileBytes);
    if (!bytes) return hd::Result<T>::Fail(bytes.error());
    if (std::string why = DecodeFileBytes(bytes.value(), record); !why.empty())
        return hd::Result<T>::Fail(why);
    return hd::Result<T>::Ok(std::move(record));
}

template <class T>
SaveDataBase::eResult SaveDataBase::LoadNow(const std::string& path, T& out) {
    const std::string file = GetFilePath(path);
    if (file.empty() || hd::Files::Entry(file) == hd::Files::eEntry::None) {
        s_result = eResult::FailedCausedNoData;
        return s_result;
    }
    Begin();
    auto record = ReadRecordFile<T>(file);
    if (record) {
        out = std::move(record).value();
        End(eResult::Success);
    } else {
        hd::Log::Error("SaveData", "cannot load '{}': {}", path, record.error());
        out = T{};
        End(eResult::Failed);
    }
    return s_result;
}

template <class T>
NUK::Routine SaveDataBase::Load(std::string path, std::function<void(T&&)> out_action) {
    T record;
    if (LoadNow(path, record) != eResult::FailedCausedNoData && out_action) out_action(std::move(record));
    co_return;
}
