#include "platform/content/AssetBundle.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/content/AssetFactory.h"

namespace hd {
namespace {

using BundleResult = Result<std::shared_ptr<const AssetBundle>>;

class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _in(bytes) {}
    template <class T>
    bool Read(T& out) {
        out = 0;
        if (_in.size() - _pos < sizeof(T)) return false;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out |= static_cast<T>(static_cast<std::uint8_t>(_in[_pos + i])) << (8 * i);
        _pos += sizeof(T);
        return true;
    }
    bool Read(std::string& out, std::size_t length) {
        if (_in.size() - _pos < length) return false;
        out.assign(_in.data() + _pos, length);
        _pos += length;
        return true;
    }
    std::size_t position() const { return _pos; }
    std::size_t remaining() const { return _in.size() - _pos; }

private:
    std::string_view _in;
    std::size_t _pos = 0;
};

template <class T>
void Put(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The smallest index entry: a one-character name, an empty kind and the two offsets.
constexpr std::size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8;

}  // namespace

BundleResult AssetBundle::Open(std::string bytes) {
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_bytes = std::move(bytes);
    Cursor in(bundle->_bytes);
    std::string magic;
    std::uint32_t version = 0, count = 0;
    if (!in.Read(magic, kMagic.size()) || magic != kMagic) return BundleResult::Fail("not a bundle file (bad magic)");
    if (!in.Read(version) || version != kVersion)
        return BundleResult::Fail(fmt::format("unsupported bundle version {}", version));
    if (!in.Read(count)) return BundleResult::Fail("truncated bundle header");
    if (count > in.remaining() / kMinEntrySize)
        return BundleResult::Fail(fmt::format("the index announces {} entries, more than the file can hold", count));
    bundle->_entries.resize(count);
    std::unordered_set<std::string_view> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry& e = bundle->_entries[i];
        std::uint16_t name_length = 0;
        std::uint8_t kind_length = 0;
        if (!in.Read(name_length) || !in.Read(e.name, name_length) || !in.Read(kind_length) ||
            !in.Read(e.kind, kind_length) || !in.Read(e.offset) || !in.Read(e.size))
            return BundleResult::Fail(fmt::format("truncated index at entry {}", i));
        if (e.name.empty()) return BundleResult::Fail(fmt::format("entry {} has no name", i));
    }
    bundle->_data_start = in.position();
    const std::uint64_t data_size = in.remaining();
    for (const Entry& e : bundle->_entries) {
        if (e.offset > data_size || e.size > data_size - e.offset)
            return BundleResult::Fail(fmt::format("entry '{}' lies outside the file", e.name));
        if (!names.insert(e.name).second) return BundleResult::Fail(fmt::format("entry '{}' appears twice", e.name));
    }
    return BundleResult::Ok(std::move(bundle));
}

BundleResult AssetBundle::OpenFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return BundleResult::Fail(fmt::format("cannot open '{}'", path));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return BundleResult::Fail(fmt::format("cannot read '{}'", path));
    auto opened = Open(std::move(bytes));
    if (!opened) return BundleResult::Fail(fmt::format("'{}': {}", path, opened.error()));
    return opened;
}

std::string AssetBundle::Write(const std::vector<Source>& sources) {
    std::string out(kMagic);
    Put(out, kVersion);
    Put(out, static_cast<std::uint32_t>(sources.size()));
    std::uint64_t offset = 0;
    for (const Source& s : sources) {
        Put(out, static_cast<std::uint16_t>(s.name.size()));
        out += s.name;
        Put(out, static_cast<std::uint8_t>(s.kind.size()));
        out += s.kind;
        Put(out, offset);
        Put(out, static_cast<std::uint64_t>(s.bytes.size()));
        offset += s.bytes.size();
    }
    for (const Source& s : sources) out += s.bytes;
    return out;
}

const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
    for (const Entry& e : _entries)
        if (e.name == name) return &e;
    return nullptr;
}

AssetPtr AssetBundle::Decode(const Entry& e) const {
    return AssetFactory::Decode(e.kind, e.name, _bytes.substr(_data_start + e.offset, e.size));
}

AssetPtr AssetBundle::LoadAsset(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? Decode(*e) : nullptr;
}

std::vector<AssetPtr> AssetBundle::LoadAllAssets() const {
    std::vector<AssetPtr> all;
    all.reserve(_entries.size());
    for (const Entry& e : _entries) all.push_back(Decode(e));
    return all;
}

}  // namespace hd
