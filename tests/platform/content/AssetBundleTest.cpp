/*
 * Checks the bundle format by writing small bundles in memory, opening them and loading their
 * entries, then damaging the bytes and expecting a refusal with a reason. The damage is done at
 * fixed byte positions, so the position constants must match the header and index layout that the
 * writer produces. A last group works on real files and measures how much is read from disk before
 * a bundle is accepted or refused.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/AssetBundle.h"

namespace {

// The first entry must stay "skin" of kind "text", because kFirstOffset is computed from the
// lengths of those two strings.
std::string TwoEntries() {
    return hd::AssetBundle::Write({{"skin", "text", "{\"skin\":[]}"}, {"US_msg_game", "text", "1|Hello"}});
}

// Overwrites little-endian bytes at a position of a bundle file.
template <class T>
std::string Patched(std::string bytes, std::size_t at, T value) {
    // Writes the lowest byte first whatever the host's byte order, and sizeof(T) decides how many
    // bytes change, so callers name the width of the field they patch. The range at to at +
    // sizeof(T) must lie inside the string.
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[at + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Header 12 bytes; the first entry: u16 4, "skin", u8 4, "text", then offset at 23, size at 31.
constexpr std::size_t kFirstOffset = 12 + 2 + 4 + 1 + 4;
// The offset field is 8 bytes wide, so the size follows it: 23 + 8 = 31.
constexpr std::size_t kFirstSize = kFirstOffset + 8;

}  // namespace

TEST(AssetBundleTest, WrittenFilesOpenAndServeTheirEntries) {
    auto bundle = hd::AssetBundle::Open(TwoEntries());
    ASSERT_TRUE(bundle) << bundle.error();
    ASSERT_EQ(bundle.value()->entries().size(), 2u);
    auto text = std::dynamic_pointer_cast<const hd::TextAsset>(bundle.value()->LoadAsset("US_msg_game"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "1|Hello");
    EXPECT_EQ(text->name(), "US_msg_game");
    EXPECT_EQ(bundle.value()->LoadAsset("missing"), nullptr);
    EXPECT_EQ(bundle.value()->LoadAllAssets().size(), 2u);
}

// An unknown kind does not spoil the bundle: it opens, and just the load of that entry yields
// null.
TEST(AssetBundleTest, AnEntryOfAnUnknownKindLoadsAsNothing) {
    auto bundle = hd::AssetBundle::Open(hd::AssetBundle::Write({{"odd", "hologram", "x"}}));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle.value()->LoadAsset("odd"), nullptr);
}

TEST(AssetBundleTest, DamagedFilesAreRefusedWithAReason) {
    const std::string good = TwoEntries();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The fixed header has the magic at 0, the version at 4 and the entry count at 8. In the wrap
    // case, offset 5 plus size 2^64 - 3 comes to 2 in 64-bit arithmetic, so a plain check of the
    // sum against the file length would pass. The last two cases are well formed byte for byte and
    // are refused for their names alone.
    const Case cases[] = {
        {"empty file", ""},
        {"bad magic", "HDAX" + good.substr(4)},
        {"other version", Patched<std::uint32_t>(good, 4, 2)},
        {"header cut short", good.substr(0, 10)},
        {"more entries than the file holds", Patched<std::uint32_t>(good, 8, 0x7FFFFFFF)},
        {"index cut short", good.substr(0, kFirstOffset + 3)},
        {"entry beyond the end", Patched<std::uint64_t>(good, kFirstOffset, 1000)},
        {"size beyond the end", Patched<std::uint64_t>(good, kFirstSize, 1000)},
        {"offset plus size wraps around", Patched<std::uint64_t>(Patched<std::uint64_t>(good, kFirstOffset, 5), kFirstSize, ~std::uint64_t{0} - 2)},
        {"unnamed entry", hd::AssetBundle::Write({{"", "text", "x"}})},
        {"duplicate names", hd::AssetBundle::Write({{"a", "text", "x"}, {"a", "text", "y"}})},
    };
    for (const Case& c : cases) {
        auto bundle = hd::AssetBundle::Open(c.bytes);
        EXPECT_FALSE(bundle) << c.what;
        if (!bundle) {
            EXPECT_FALSE(bundle.error().empty()) << c.what;
        }
    }
}

// Cuts the file at each length below the full one, so the cut falls in the header, in the index
// and in the entry data in turn. Losing even the last byte must be noticed.
TEST(AssetBundleTest, EveryTruncationIsRefused) {
    const std::string good = TwoEntries();
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(hd::AssetBundle::Open(good.substr(0, n))) << n << " bytes";
}

TEST(AssetBundleTest, AMissingFileIsAnError) {
    auto bundle = hd::AssetBundle::OpenFile("/nonexistent/inapp/parameter");
    ASSERT_FALSE(bundle);
    EXPECT_NE(bundle.error().find("/nonexistent/inapp/parameter"), std::string::npos);
}

namespace {

// Bytes this process has read from files so far (Linux keeps the count).
std::uint64_t BytesRead() {
    // The file holds lines of a key and a number, which the loop reads in pairs. The rchar count
    // covers bytes returned by read calls, including those served from the page cache, so callers
    // compare two readings rather than use one alone.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace

TEST(AssetBundleTest, ABigFileIsRefusedByItsHeaderOrIndexWithoutReadingTheRest) {
    const std::string file = (std::filesystem::temp_directory_path() / ("hd_big_bundle_" + std::to_string(::getpid()))).string();
    constexpr std::uintmax_t kSize = 100u << 20;  // sparse: nothing is written past the header
    // The middle case drops the single data byte and patches the entry's offset at 12 + 2 + 1 + 1
    // + 4 = 20. The entry then starts exactly at kSize with size 1, one byte past the end of the
    // enlarged file.
    const std::string far_entry = hd::AssetBundle::Write({{"x", "text", "x"}});
    struct Case {
        const char* what;
        std::string head;
    } cases[] = {
        {"garbage", "garbage, not a bundle"},
        {"an entry past the end", Patched(far_entry.substr(0, far_entry.size() - 1), 12 + 2 + 1 + 1 + 4, kSize)},
        {"a valid bundle", far_entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.head;
        // The temporary stream above has closed the file by now, so its head is on disk before the
        // file grows. The valid bundle keeps its own length.
        if (c.head != far_entry) std::filesystem::resize_file(file, kSize);
        const std::uint64_t before = BytesRead();
        auto bundle = hd::AssetBundle::OpenFile(file);
        const std::uint64_t read = BytesRead() - before;
        EXPECT_EQ(static_cast<bool>(bundle), c.head == far_entry);
        // The limit is 1 MiB against a 100 MiB file, which leaves room for buffering and for the
        // reads of the counter itself.
        EXPECT_LT(read, 1u << 20) << "bytes read";
    }
    std::filesystem::remove(file);
}
