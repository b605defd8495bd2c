#pragma once
// A bundle file: an indexed archive of named assets.
//
//   "HDAB"  u32 version  u32 entry count
//   per entry: u16 name length, name, u8 kind length, kind, u64 offset, u64 size
//   the entries' bytes, offsets counted from the end of the index
//
// Little-endian throughout. Opening checks the magic, the version and every index entry against
// the file before anything is read from it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Asset.h"
#include "platform/io/Result.h"

namespace hd {

class AssetBundle {
public:
    static constexpr std::string_view kMagic = "HDAB";
    static constexpr std::uint32_t kVersion = 1;

    struct Entry {
        std::string name;
        std::string kind;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    /// Checks and indexes a whole bundle file's bytes.
    static Result<std::shared_ptr<const AssetBundle>> Open(std::string bytes);
    /// Reads and opens a file (blocking: call it off the main thread). The header and index are read
    /// and checked first, so a file that is no bundle is refused without reading the rest of it.
    static Result<std::shared_ptr<const AssetBundle>> OpenFile(const std::string& path);

    /// One file's entry to write.
    struct Source {
        std::string name;
        std::string kind;
        std::string bytes;
    };
    /// The bytes of a bundle file holding these entries, in this order. Names must be distinct.
    static std::string Write(const std::vector<Source>& sources);

    const std::vector<Entry>& entries() const { return _entries; }
    const Entry* Find(std::string_view name) const;
    /// The entry's asset, or null when it is missing or does not decode. Safe on any thread.
    AssetPtr LoadAsset(std::string_view name) const;
    /// Every entry's asset in index order (null where one does not decode).
    std::vector<AssetPtr> LoadAllAssets() const;

private:
    AssetBundle() = default;
    template <class In>
    static Result<std::vector<Entry>> ReadIndex(In& in);
    AssetPtr Decode(const Entry& entry) const;
    std::string _bytes;
    std::size_t _data_start = 0;
    std::vector<Entry> _entries;
};

}  // namespace hd
