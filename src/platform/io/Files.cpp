/*
 * Reads, replaces, sets aside and deletes whole files, reporting failures as text with the path
 * and the system's reason. A replacement is written to a temporary file beside the target, synced,
 * read back and checked, and only then renamed over it, so until the rename the old file stays as
 * it was. Writes, syncs, renames, links and unlinks go through the shared table g_calls, which can
 * be swapped to imitate failures; opening, reading and closing call the system directly.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {

constexpr std::string_view kTempMarker = ".tmp-";

long RealWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int RealFsync(int fd) {
    return ::fsync(fd);
}
int RealRename(const char* from, const char* to) {
    return ::rename(from, to);
}
int RealLink(const char* from, const char* to) {
    return ::link(from, to);
}
int RealUnlink(const char* path) {
    return ::unlink(path);
}

const Files::SystemCalls kReal{&RealWrite, &RealFsync, &RealRename, &RealLink, &RealUnlink};
const Files::SystemCalls* g_calls = &kReal;
// Registers a callback that puts the real table back, as g_calls would otherwise keep a
// replacement for the rest of the process.
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/io/Files", [] { g_calls = &kReal; });

// Reads errno, so it must run before any other call that could change it, clean-up included.
std::string Errno(std::string_view what, const std::string& path) {
    return fmt::format("{} '{}': {}", what, path, std::strerror(errno));
}

// Closes on scope exit; an explicit Close reports its error (NFS can report write errors there).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }
    bool Close() {
        int fd = _fd;
        // Forgetting the number before closing keeps the destructor from closing it again, even
        // when close fails. By then the number could belong to another file.
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

bool WriteFully(int fd, ByteSpan bytes, std::string& error, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the data: if 60 of 100 bytes go through, the next round
        // offers the remaining 40 from offset 60.
        long n = g_calls->write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("cannot write", path);
            return false;
        }
        // A write of 0 bytes sets no errno and would make this loop spin forever, so it is
        // reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            error = Errno("cannot write", path);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncWithRetry(int fd) {
    for (;;) {
        if (g_calls->fsync(fd) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Reads from the descriptor's current position to the end. A file of exactly `limit` bytes passes;
// one byte more fails before the excess is stored.
Result<Bytes> ReadFd(int fd, std::size_t limit, const std::string& path) {
    Bytes bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Result<Bytes>::Fail(Errno("cannot read", path));
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            return Result<Bytes>::Fail(fmt::format("'{}' is larger than {} bytes", path, limit));
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return Result<Bytes>::Ok(std::move(bytes));
}

std::string ParentOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, which could be neither created nor opened as a folder,
    // so the current folder is named explicitly.
    return parent.empty() ? "." : parent;
}

}  // namespace

bool Files::Exists(const std::string& path) {
    return Entry(path) == eEntry::File;
}

Files::eEntry Files::Entry(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? eEntry::File : eEntry::Other;
    // Any other error, such as a folder that may not be searched, leaves it unknown whether the
    // name is taken. Other is the cautious answer, since None would declare it free.
    if (errno != ENOENT && errno != ENOTDIR) return eEntry::Other;
    // A link to nothing still takes the name.
    return ::lstat(path.c_str(), &st) == 0 ? eEntry::Other : eEntry::None;
}

Result<Bytes> Files::ReadAll(const std::string& path, std::size_t limit) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Result<Bytes>::Fail(Errno("cannot open", path));
    return ReadFd(fd.get(), limit, path);
}

// The steps must keep this order: the content is synced before the rename, so that after a crash
// the name does not point to data that never reached the disk. `check` sees the bytes read back
// from the file and returns an empty string to accept them.
Result<bool> Files::WriteAtomic(const std::string& path, ByteSpan bytes, const Check& check) {
    const std::string folder = ParentOf(path);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Result<bool>::Fail(fmt::format("cannot create the folder '{}': {}", folder, ec.message()));

    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp replaces the six X's in place, so `temp` holds the real name from then on.
    std::string temp = path + std::string(kTempMarker) + "XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return Result<bool>::Fail(Errno("cannot create a temporary file for", path));
    // For failures up to and including the rename: it deletes the temporary file and leaves the
    // target alone. Callers build the message first, so the unlink cannot disturb the errno it
    // reports.
    auto fail = [&](std::string error) {
        g_calls->unlink(temp.c_str());
        return Result<bool>::Fail(std::move(error));
    };

    std::string error;
    if (!WriteFully(fd.get(), bytes, error, temp)) return fail(error);
    if (!SyncWithRetry(fd.get())) return fail(Errno("cannot sync", temp));
    // Writing left the position at the end of the file, where the read-back would find nothing.
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) return fail(Errno("cannot rewind", temp));
    // The extra byte of allowance lets a file that is one byte too long reach the comparison
    // below; a longer one already fails in the read.
    auto back = ReadFd(fd.get(), bytes.size() + 1, temp);
    if (!back) return fail(back.error());
    if (back.value().size() != bytes.size() ||
        !std::equal(bytes.begin(), bytes.end(), back.value().begin())) {
        return fail(fmt::format("'{}' does not read back as written", temp));
    }
    if (check) {
        if (std::string why = check(back.value()); !why.empty()) {
            return fail(fmt::format("'{}' failed its check: {}", temp, why));
        }
    }
    if (!fd.Close()) return fail(Errno("cannot close", temp));
    if (g_calls->rename(temp.c_str(), path.c_str()) != 0) return fail(Errno("cannot replace", path));

    // The rename is durable only once the folder entry is on disk.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new content is already in place here, so a failure means that it may not survive a
    // crash, not that the old file is still there. The temporary name is gone too, which is why
    // `fail` is not used.
    if (dir.get() < 0 || !SyncWithRetry(dir.get())) {
        return Result<bool>::Fail(Errno("replaced but cannot sync the folder of", path));
    }
    return Result<bool>::Ok(true);
}

// Tries path.tag-1 to path.tag-999 and returns the name taken. Afterwards `path` itself no longer
// exists.
Result<std::string> Files::MoveAside(const std::string& path, std::string_view tag) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = fmt::format("{}.{}-{}", path, tag, n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // link + unlink never overwrites an existing name, unlike rename.
        if (g_calls->link(path.c_str(), aside.c_str()) == 0) {
            // At this point the file has both names. If the old one cannot be removed, the new one
            // is withdrawn so that a failed move changes nothing; the message is built first
            // because the second unlink may change errno.
            if (g_calls->unlink(path.c_str()) != 0) {
                std::string error = Errno("cannot move aside", path);
                g_calls->unlink(aside.c_str());
                return Result<std::string>::Fail(error);
            }
            return Result<std::string>::Ok(std::move(aside));
        }
        // Something took the name between the lstat and the link, so the next number is tried.
        if (errno == EEXIST) continue;
        // Folders, and file systems without hard links: take the unused name with rename.
        if (g_calls->rename(path.c_str(), aside.c_str()) == 0)
            return Result<std::string>::Ok(std::move(aside));
        return Result<std::string>::Fail(Errno("cannot move aside", path));
    }
    return Result<std::string>::Fail(fmt::format("no free name to move '{}' aside", path));
}

// Unlike MoveAside, leaves `path` where it is and gives its content a second name.
Result<std::string> Files::KeepAside(const std::string& path, std::string_view tag) {
    auto bytes = ReadAll(path);
    if (!bytes) return Result<std::string>::Fail(bytes.error());
    for (int n = 1; n < 1000; ++n) {
        std::string aside = fmt::format("{}.{}-{}", path, tag, n);
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) {
            // An earlier copy with the same bytes is reused, so repeated calls for an unchanged
            // file do not pile up copies. The size limit stops the read early when the other file
            // is larger.
            if (auto kept = ReadAll(aside, bytes.value().size()); kept && kept.value() == bytes.value())
                return Result<std::string>::Ok(std::move(aside));
            continue;
        }
        // A hard link shares its data with `path`. It keeps the old content when WriteAtomic later
        // replaces `path`, because that swaps in a new file, but a write in place would change
        // both.
        if (g_calls->link(path.c_str(), aside.c_str()) == 0) return Result<std::string>::Ok(std::move(aside));
        if (errno == EEXIST) continue;
        // File systems without hard links get a copy.
        if (auto copied = WriteAtomic(aside, bytes.value()); !copied) {
            return Result<std::string>::Fail(fmt::format("cannot keep '{}' aside: {}", path, copied.error()));
        }
        return Result<std::string>::Ok(std::move(aside));
    }
    return Result<std::string>::Fail(fmt::format("no free name to keep '{}' aside", path));
}

Result<bool> Files::Remove(const std::string& path) {
    if (g_calls->unlink(path.c_str()) != 0) return Result<bool>::Fail(Errno("cannot delete", path));
    return Result<bool>::Ok(true);
}

// Clears what an interrupted WriteAtomic left behind. It must not run during a WriteAtomic to the
// same path, whose temporary file would match as well.
void Files::RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string prefix = p.filename().string() + std::string(kTempMarker);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ParentOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        // The marker is followed by the six characters mkostemp filled in: for "save.dat" the
        // prefix has 13 characters, so only names of 19 match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

void Files::SetSystemCalls(const SystemCalls* calls) {
    // Only the pointer is kept, so the table must outlive its use here. Null brings back the real
    // calls.
    g_calls = calls ? calls : &kReal;
}

const Files::SystemCalls& Files::RealSystemCalls() {
    return kReal;
}

}  // namespace hd
