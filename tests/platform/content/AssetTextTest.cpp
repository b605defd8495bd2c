// Asset files are read by relative paths that data files name, so the paths are checked.
#include "platform/content/AssetText.h"

#include <gtest/gtest.h>

#include "platform/io/Paths.h"

namespace {

TEST(AssetTextTest, OnlyRelativePathsInsideTheAssetsFolderAreRead) {
    // Two dots are refused as a whole path component, not as part of a name: "a..b.json" passes
    // while "anim/.." fails, even though the latter never climbs above the folder. Backslashes are
    // refused as well.
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"layouts/Fade.json", true},    {"anim/clips/a..b.json", true}, {"x", true},
        {"", false},                    {"/etc/passwd", false},         {"../secret.json", false},
        {"anim/../../secret", false},   {"anim/..", false},             {"anim\\clips\\a.json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hd::IsSafeAssetPath(c.path), c.safe) << c.path;
}

// The second argument is the largest size accepted, in bytes; 4u << 20 is 4 MiB. The path is
// judged first, so "../CMakeLists.txt" reports the path rule and not a file error. A missing file
// carries the system's own message, and an oversized one names the limit it broke.
TEST(AssetTextTest, ReadsShippedTextAndSaysWhyNot) {
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    auto text = hd::ReadAssetText("anim/controllers/ExampleRunner.json", 4u << 20);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(text.value().front(), '{');

    auto outside = hd::ReadAssetText("../CMakeLists.txt", 4u << 20);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error(), "must be a relative path inside the assets folder");
    auto missing = hd::ReadAssetText("anim/none_such.json", 4u << 20);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("No such file"), std::string::npos) << missing.error();
    auto small = hd::ReadAssetText("anim/controllers/ExampleRunner.json", 8);
    ASSERT_FALSE(small);
    EXPECT_NE(small.error().find("larger than 8 bytes"), std::string::npos) << small.error();
}

TEST(AssetTextTest, JsonErrorsNameTheirPlaceAndDepthIsCapped) {
    // The array and object are left open. The depth limit of 8 is far above the two levels used,
    // so the error comes from the syntax and must name the line.
    auto bad = hd::ParseAssetJson("{\"a\": [1, 2", 8);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("line 1"), std::string::npos) << bad.error();
    // The limit counts nested levels and is inclusive: with 3 allowed, three brackets parse and
    // four are refused.
    EXPECT_FALSE(hd::ParseAssetJson("[[[[1]]]]", 3));
    EXPECT_TRUE(hd::ParseAssetJson("[[[1]]]", 3));
}

}  // namespace
