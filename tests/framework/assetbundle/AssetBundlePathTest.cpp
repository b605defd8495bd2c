/*
 * Checks how a resource path maps to the places a bundle is loaded from, which file names count as
 * bundle resources, how names are obscured, and how the hash list computes digests and survives a
 * trip through JSON. The path functions are static and read their folders from hd::Paths, so the
 * fixture sets both folders again before each of its cases and a case may change them. The hash
 * list cases depend on neither folder and run without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/assetbundle/AssetBundleHashList.h"
#include "framework/assetbundle/AssetBundlePath.h"
#include "framework/cipher/Aes.h"
#include "platform/io/Paths.h"

using NUK::AssetBundlePath;

class AssetBundlePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        hd::Paths::SetStreamingAssetsPath("/game/StreamingAssets");
        hd::Paths::SetPersistentDataPath("/home/p/.local/share/hordedash");
    }
};

TEST_F(AssetBundlePathTest, LocationsOfAResourcePath) {
    struct Case {
        const char* path;
        const char* streaming;
        const char* persistent;
        const char* server;
    };
    // The leading AssetBundles is replaced by the platform folder and the rest is lowercased, so
    // InApp/Part/Logo ends in Android/inapp/part/logo. A Server path has no streaming location and
    // leaves that column empty. A path outside AssetBundles, or AssetBundles with nothing below
    // it, gives an empty string for all three.
    const Case cases[] = {
        {"AssetBundles/InApp/Part/Logo", "/game/StreamingAssets/Android/inapp/part/logo",
         "/home/p/.local/share/hordedash/Android/inapp/part/logo", "Android/inapp/part/logo"},
        {"AssetBundles/InApp/Parameter", "/game/StreamingAssets/Android/inapp/parameter",
         "/home/p/.local/share/hordedash/Android/inapp/parameter", "Android/inapp/parameter"},
        {"AssetBundles/Server/Stage", "", "/home/p/.local/share/hordedash/Android/server/stage", "Android/server/stage"},
        {"Sounds/InApp", "", "", ""},
        {"AssetBundles", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetBundlePath::GetStreamingLoadPath(c.path), c.streaming) << c.path;
        EXPECT_EQ(AssetBundlePath::GetPersistentLoadPath(c.path), c.persistent) << c.path;
        EXPECT_EQ(AssetBundlePath::GetServerLoadPath(c.path), c.server) << c.path;
    }
}

TEST_F(AssetBundlePathTest, WithoutAStreamingFolderNothingIsLookedUpThere) {
    // An empty folder has to give an empty result, not a path that starts at "/Android".
    hd::Paths::SetStreamingAssetsPath({});
    EXPECT_EQ(AssetBundlePath::GetStreamingLoadPath("AssetBundles/InApp/Parameter"), "");
}

TEST_F(AssetBundlePathTest, WhatCountsAsABundleResource) {
    EXPECT_TRUE(AssetBundlePath::IsAssetBundleResource("Assets/AssetBundles/InApp/skin.json"));
    EXPECT_FALSE(AssetBundlePath::IsAssetBundleResource("Assets/AssetBundles/InApp/skin.json.meta"));
    EXPECT_FALSE(AssetBundlePath::IsAssetBundleResource("Assets/Resources/skin.json"));
}

TEST_F(AssetBundlePathTest, ObscuredNamesKeepTheLocationFolders) {
    ASSERT_TRUE(NUK::Aes::Configure("0123456789abcdef", "fedcba9876543210"));
    const std::string obscured = AssetBundlePath::ChangeAESFileName("AssetBundles/InApp/Sound");
    std::vector<std::string> parts;
    // The last part sets end to size(), which moves start to size() + 1 and ends the loop. The <=
    // also keeps an empty part after a trailing slash, so a stray separator would show in the
    // count below.
    for (std::size_t start = 0; start <= obscured.size();) {
        auto end = obscured.find('/', start);
        if (end == std::string::npos) end = obscured.size();
        parts.push_back(obscured.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], "InApp");
    for (int i : {0, 2}) {
        ASSERT_EQ(parts[i][0], 'm');
        std::string base64 = parts[i].substr(1);
        std::replace(base64.begin(), base64.end(), '_', '/');  // Base64 has no "_" of its own
        auto plain = NUK::Aes::Decrypt(base64);
        ASSERT_TRUE(plain) << parts[i] << ": " << plain.error();
        EXPECT_EQ(plain.value(), i == 0 ? "AssetBundles" : "Sound");
    }
    EXPECT_EQ(AssetBundlePath::ChangeAESFileName("/AssetBundles//Server/"), AssetBundlePath::ChangeAESFileName("AssetBundles/Server"));
    // "InApp" has five letters, so + 6 steps over it and its separator. A slash after that point
    // would split the last name into a folder and a file.
    EXPECT_EQ(obscured.find('/', obscured.rfind("InApp") + 6), std::string::npos);
}

TEST(AssetBundleHashListTest, Md5Digests) {
    struct Case {
        const char* text;
        const char* md5;
    };
    const Case cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const Case& c : cases) EXPECT_EQ(NUK::AssetBundleHashList::GetMD5Hash(hd::AsBytes(c.text)), c.md5) << c.text;
}

TEST(AssetBundleHashListTest, EntriesRoundTripAndBadTextGivesAnEmptyList) {
    NUK::AssetBundleHashList list;
    list.Set("inapp/parameter", "aa");
    list.Set("inapp/message", "bb");
    list.Set("inapp/parameter", "cc");
    EXPECT_EQ(list["inapp/parameter"], "cc");
    EXPECT_EQ(list["inapp/none"], "");
    auto again = NUK::AssetBundleHashList::FromJson(list.ToJson());
    EXPECT_EQ(again.list, list.list);
    // Empty text, broken JSON, a wrong root, a list that is no array, an entry without a hash and
    // a name that is no string: one bad entry is enough to leave the whole list empty.
    for (const char* bad : {"", "{", "[]", R"({"list":3})", R"({"list":[{"name":"a"}]})", R"({"list":[{"name":1,"hash":"x"}]})"})
        EXPECT_TRUE(NUK::AssetBundleHashList::FromJson(bad).list.empty()) << bad;
}
