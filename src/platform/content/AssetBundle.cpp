/*
 * Reads and writes the bundle archive format. Open (bytes in memory) and OpenFile (a stream) both
 * run the one ReadIndex template, through a Cursor or a FileCursor that share their integer and
 * string decoding in a base class. ReadIndex turns down a bad header or entry before a bundle
 * object exists, so later loads can slice _bytes by offset without checking again. Loads go from
 * Find to Decode, which copies the entry's bytes out and hands them to AssetFactory under the
 * entry's kind.
 */
#include "platform/content/AssetBundle.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/content/AssetFactory.h"

namespace hd {
namespace {

using BundleResult = Result<std::shared_ptr<const AssetBundle>>;

// Little-endian values and strings over a source of bytes (Derived::ReadBytes, remaining).
template <class Derived>
class LittleEndianReader {
public:
    // Builds the value by shifts, so the host's byte order does not matter: bytes 01 02 read as a
    // uint16_t give 0x0201, 513. The result is zero when the bytes run out.
    template <class T>
        requires std::is_integral_v<T>
    bool Read(T& out) {
        char raw[sizeof(T)];
        out = 0;
        if (!Self().ReadBytes(raw, sizeof(T))) return false;
        for (std::size_t i = 0; i < sizeof(T); ++i) out |= static_cast<T>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
        return true;
    }
    bool Read(std::string& out, std::size_t length) {
        // Checked before the resize, so a length larger than the remaining data allocates nothing.
        if (Self().remaining() < length) return false;
        out.resize(length);
        return Self().ReadBytes(out.data(), length);
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// Bytes in memory.
class Cursor : public LittleEndianReader<Cursor> {
public:
    explicit Cursor(std::string_view bytes) : _in(bytes) {}
    bool ReadBytes(char* out, std::size_t length) {
        if (remaining() < length) return false;
        std::memcpy(out, _in.data() + _pos, length);
        _pos += length;
        return true;
    }
    std::uint64_t position() const { return _pos; }
    std::uint64_t remaining() const { return _in.size() - _pos; }

private:
    std::string_view _in;
    std::size_t _pos = 0;
};

// A file, read only as far as asked: the index is checked before the body is read.
class FileCursor : public LittleEndianReader<FileCursor> {
public:
    FileCursor(std::ifstream& in, std::uint64_t size) : _in(in), _size(size) {}
    bool ReadBytes(char* out, std::size_t length) {
        // A short read from the stream is a failure even when the size said enough was left, as
        // when the file shrank after it was measured.
        if (remaining() < length || !_in.read(out, static_cast<std::streamsize>(length))) return false;
        _pos += length;
        return true;
    }
    std::uint64_t remaining() const { return _size - _pos; }

private:
    std::ifstream& _in;
    std::uint64_t _size;
    std::uint64_t _pos = 0;
};

template <class T>
void Put(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The smallest index entry: a one-character name, an empty kind and the two offsets.
constexpr std::size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8;

}  // namespace

template <class In>
Result<std::vector<AssetBundle::Entry>> AssetBundle::ReadIndex(In& in) {
    using IndexResult = Result<std::vector<Entry>>;
    std::string magic;
    std::uint32_t version = 0, count = 0;
    if (!in.Read(magic, kMagic.size()) || magic != kMagic) return IndexResult::Fail("not a bundle file (bad magic)");
    if (!in.Read(version) || version != kVersion)
        return IndexResult::Fail(fmt::format("unsupported bundle version {}", version));
    if (!in.Read(count)) return IndexResult::Fail("truncated bundle header");
    // Bounds the allocation below by the data present: with 100 bytes left, at most 100 / 20 = 5
    // entries are accepted, whatever the u32 count says.
    if (count > in.remaining() / kMinEntrySize)
        return IndexResult::Fail(fmt::format("the index announces {} entries, more than the file can hold", count));
    std::vector<Entry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        std::uint16_t name_length = 0;
        std::uint8_t kind_length = 0;
        if (!in.Read(name_length) || !in.Read(e.name, name_length) || !in.Read(kind_length) ||
            !in.Read(e.kind, kind_length) || !in.Read(e.offset) || !in.Read(e.size))
            return IndexResult::Fail(fmt::format("truncated index at entry {}", i));
        if (e.name.empty()) return IndexResult::Fail(fmt::format("entry {} has no name", i));
    }
    const std::uint64_t data_size = in.remaining();
    // The set holds views into the names in entries, so entries must not change while it is in
    // use.
    std::unordered_set<std::string_view> names;
    for (const Entry& e : entries) {
        // Testing the offset first keeps the subtraction from wrapping, and offset + size, which
        // could overflow, is not formed. With data_size 100, offset 90 and size 20 fail because 20
        // > 10, while offset 100 with size 0 passes.
        if (e.offset > data_size || e.size > data_size - e.offset)
            return IndexResult::Fail(fmt::format("entry '{}' lies outside the file", e.name));
        if (!names.insert(e.name).second) return IndexResult::Fail(fmt::format("entry '{}' appears twice", e.name));
    }
    return IndexResult::Ok(std::move(entries));
}

BundleResult AssetBundle::Open(std::string bytes) {
    Cursor in(bytes);
    auto entries = ReadIndex(in);
    if (!entries) return BundleResult::Fail(entries.error());
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_entries = std::move(entries).value();
    // Here _bytes keeps the header and index too, so offsets need this base added; OpenFile leaves
    // it at 0.
    bundle->_data_start = in.position();
    bundle->_bytes = std::move(bytes);
    return BundleResult::Ok(std::move(bundle));
}

BundleResult AssetBundle::OpenFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports failure in ec instead of throwing; size is not used until ec
    // has been checked.
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) return BundleResult::Fail(fmt::format("cannot open '{}'", path));
    FileCursor in(file, size);
    auto entries = ReadIndex(in);
    if (!entries) return BundleResult::Fail(fmt::format("'{}': {}", path, entries.error()));
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_entries = std::move(entries).value();
    // Only the entries' bytes are kept: offsets count from the end of the index.
    if (!in.Read(bundle->_bytes, in.remaining())) return BundleResult::Fail(fmt::format("cannot read '{}'", path));
    return BundleResult::Ok(std::move(bundle));
}

// Lengths are cast to u16 and u8, so a name may have at most 65535 bytes and a kind 255. Offsets
// are running totals: sizes 5 and 7 give offsets 0 and 5, which holds because the second loop
// appends the bytes in the same order.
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

// substr copies, so the decoder gets bytes of its own. ReadIndex has ensured that the offset is
// within the data; substr would throw on a start past the end.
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
