#pragma once
// File operations for the game's own files (saves, caches), with replacement that survives a crash.
#include <functional>
#include <string>

#include "platform/io/Crypto.h"

namespace hd {

class Files {
public:
    static constexpr std::size_t kDefaultReadLimit = 16u << 20;

    /// Whether `path` names a regular file (links followed).
    static bool Exists(const std::string& path);
    /// What has a name: nothing, a regular file (links followed), or anything else (a folder, a
    /// device, a dangling link), which no read or replacement of a file can use.
    enum class eEntry { None, File, Other };
    static eEntry Entry(const std::string& path);
    /// The whole file; fails on an I/O error or when it is larger than `limit` bytes.
    static Result<Bytes> ReadAll(const std::string& path, std::size_t limit = kDefaultReadLimit);

    /// Says what is wrong with bytes read back before they replace a file; empty when they are fine.
    using Check = std::function<std::string(ByteSpan written)>;
    /// Replaces `path` so that it holds either its old content or all of `bytes`, whatever happens:
    /// a uniquely named temporary file in the same folder (created with its parents) is written in
    /// full (short writes and interruptions retried), synced, read back and checked, renamed over
    /// `path`, and the folder is synced. On any failure the temporary file is removed and `path` is
    /// left as it was.
    static Result<bool> WriteAtomic(const std::string& path, ByteSpan bytes, const Check& check = {});
    /// Moves `path` (a file or anything else) to an unused name beside it ("<path>.<tag>-<n>") and
    /// returns that name.
    static Result<std::string> MoveAside(const std::string& path, std::string_view tag);
    /// Keeps the regular file `path` under such a name as well, leaving `path` in place: a hard
    /// link, or a copy where the file system has none. A name that already holds the same bytes
    /// is returned instead of making another, so a retried keep adds nothing.
    static Result<std::string> KeepAside(const std::string& path, std::string_view tag);
    static Result<bool> Remove(const std::string& path);
    /// Removes temporary files that an interrupted WriteAtomic of `path` left behind.
    static void RemoveStaleTemporaries(const std::string& path);

    /// The system calls by which these operations change the disk, replaceable so tests can fail,
    /// cut or stop them at any step. Start from RealSystemCalls() and replace members.
    struct SystemCalls {
        long (*write)(int fd, const void* data, std::size_t size);
        int (*fsync)(int fd);
        int (*rename)(const char* from, const char* to);
        int (*link)(const char* from, const char* to);
        int (*unlink)(const char* path);
    };
    /// Installs replacements; null restores the real calls. Not thread-safe: tests only.
    static void SetSystemCalls(const SystemCalls* calls);
    static const SystemCalls& RealSystemCalls();
};

}  // namespace hd
