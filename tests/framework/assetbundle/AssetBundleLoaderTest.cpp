/*
 * Checks that AssetBundleLoader serves assets through the same calls whether they come from a
 * bundle file or from the resource tree. A case writes its files, creates a loader for the path,
 * runs frames until it is ready where it has to wait, and then requests assets. Loaders are shared
 * by path, so a case that tries both sources must dispose of the first loader before it creates
 * the next. The closing case covers the hash list, which a manager of its own reads from the
 * streaming files.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "PoolBlocker.h"
#include "framework/assetbundle/AssetBundleHashManager.h"
#include "framework/routine/Co.h"
#include "platform/core/Time.h"

using NUK::AssetBundleLoader;
using NUK::Co;

namespace {

constexpr const char* kPath = "AssetBundles/InApp/Message";

// Records what a text request delivered and in which frame.
struct Delivery {
    // Kept apart from found: a request for a missing asset is still answered, with null, and that
    // must differ from no answer at all.
    bool delivered = false;
    std::string text;
    bool found = false;
    std::int64_t frame = -1;
    auto Action() {
        // The callback holds a pointer to this record, so the record must stay in place until the
        // request has been answered.
        return [this](std::shared_ptr<const hd::TextAsset> asset) {
            delivered = true;
            found = asset != nullptr;
            if (asset) text = std::string(asset->text());
            frame = hd::Time::frameCount();
        };
    }
};

}  // namespace

class AssetBundleLoaderTest : public ContentFixture {};

TEST_F(AssetBundleLoaderTest, ServesTheSameAssetWithAndWithoutABundleFile) {
    WriteTreeFile("AssetBundles/InApp/Message/US_msg_game.txt", "1|from the tree");
    // The tree has to come first, because the bundle file stays once written and takes precedence
    // from then on.
    for (bool with_bundle : {false, true}) {
        SCOPED_TRACE(with_bundle ? "bundle file" : "resource tree");
        if (with_bundle) WriteBundle(kPath, {{"US_msg_game", "text", "1|from the bundle"}});
        auto loader = AssetBundleLoader::Create(kPath);
        ASSERT_TRUE(FrameUntilDone(loader));
        EXPECT_EQ(loader->isAssetBundle(), with_bundle);
        Delivery found, missing;
        auto a = Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("US_msg_game", found.Action()));
        auto b = Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("nothing_here", missing.Action()));
        Frame(3);
        EXPECT_TRUE(found.found);
        EXPECT_EQ(found.text, with_bundle ? "1|from the bundle" : "1|from the tree");
        EXPECT_TRUE(missing.delivered);
        EXPECT_FALSE(missing.found);
        // Only one asset is seen even in the second run, where the tree still has its own copy, so
        // the two sources are not merged.
        EXPECT_EQ(loader->LoadAllAssets<hd::TextAsset>().size(), 1u);
        loader->Dispose();
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(AssetBundleLoaderTest, OneLoaderPerPathUntilDisposed) {
    WriteBundle(kPath, {{"US_msg_game", "text", "1|x"}});
    auto first = AssetBundleLoader::Create(kPath);
    EXPECT_EQ(AssetBundleLoader::Create(kPath), first);
    ASSERT_TRUE(FrameUntilDone(first));
    // Disposing frees the path at once, even though this test still holds the old loader. The next
    // Create therefore makes a new one, which must be able to open the same file.
    first->Dispose();
    auto second = AssetBundleLoader::Create(kPath);
    EXPECT_NE(second, first);
    ASSERT_TRUE(FrameUntilDone(second));
    EXPECT_TRUE(second->isAssetBundle());
    Frame(2);
    EXPECT_FALSE(first->isAssetBundle()) << "a disposed loader lets its bundle go a pass later";
}

TEST_F(AssetBundleLoaderTest, RequestsMadeInOneFrameStartInConsecutiveFrames) {
    WriteTreeFile("AssetBundles/InApp/Message/a.txt", "a");
    WriteTreeFile("AssetBundles/InApp/Message/b.txt", "b");
    WriteTreeFile("AssetBundles/InApp/Message/c.txt", "c");
    for (bool with_bundle : {false, true}) {
        SCOPED_TRACE(with_bundle ? "bundle file" : "resource tree");
        if (with_bundle) WriteBundle(kPath, {{"a", "text", "a"}, {"b", "text", "b"}, {"c", "text", "c"}});
        auto loader = AssetBundleLoader::Create(kPath);
        ASSERT_TRUE(FrameUntilDone(loader));
        // Starts the requests from a quiet frame, after the loader has become ready.
        Frame();
        Delivery a, b, c;
        Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("a", a.Action()));
        Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("b", b.Action()));
        Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("c", c.Action()));
        // True from the request on, not just from the frame in which the asset starts loading.
        EXPECT_TRUE(loader->isLoadingAsset());
        Frame(4);
        ASSERT_TRUE(a.found && b.found && c.found);
        // One request starts in each frame, so if the first is delivered in frame n, the others
        // follow in n + 1 and n + 2. The four frames above leave one to spare.
        EXPECT_EQ(b.frame, a.frame + 1);
        EXPECT_EQ(c.frame, b.frame + 1);
        EXPECT_FALSE(loader->isLoadingAsset());
        loader->Dispose();
    }
}

TEST_F(AssetBundleLoaderTest, AtMostSixBundleFilesOpenAtOnce) {
    // Keeps frames from blocking on the pool. Otherwise the loaders could not be seen waiting.
    UseWindowedCompletion();
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        // Eight different paths, since equal ones would share a loader and never reach the limit.
        paths.push_back("AssetBundles/InApp/Part/P" + std::to_string(i));
        WriteBundle(paths.back(), {{"x", "text", std::to_string(i)}});
    }
    // Holds the pool, so that no read can finish and the count stands still: six files are being
    // opened and two loaders wait for their turn.
    PoolBlocker blocker(NUK::ThreadPool::instance());
    std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
    for (const auto& p : paths) loaders.push_back(AssetBundleLoader::Create(p));
    Frame(3);
    EXPECT_EQ(AssetBundleLoader::currentLoadFileCount(), 6);
    for (const auto& l : loaders) EXPECT_TRUE(l->keepWaiting()) << "a frame never waits for a read";
    blocker.Release();
    ASSERT_TRUE(FrameWindowedUntil([&] {
        // Checked in every pass and not only at the end, because the limit is most easily broken
        // when a finished read lets a waiting loader start.
        EXPECT_LE(AssetBundleLoader::currentLoadFileCount(), 6);
        return std::none_of(loaders.begin(), loaders.end(), [](auto& l) { return l->keepWaiting(); });
    }));
    for (const auto& l : loaders) {
        EXPECT_FALSE(l->keepWaiting());
        EXPECT_TRUE(l->isAssetBundle());
    }
    EXPECT_EQ(AssetBundleLoader::currentLoadFileCount(), 0);
}

TEST_F(AssetBundleLoaderTest, PathsOutsideTheInAppFolderUseTheResourceTreeAtOnce) {
    WriteTreeFile("AssetBundles/Server/Extra/x.txt", "tree");
    auto loader = AssetBundleLoader::Create("AssetBundles/Server/Extra");
    // No frame has run since Create, so the loader must be ready at once, without looking for a
    // bundle.
    EXPECT_FALSE(loader->keepWaiting());
    EXPECT_FALSE(loader->isAssetBundle());
    auto asset = loader->LoadAsset<hd::TextAsset>("x");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "tree");
}

TEST_F(AssetBundleLoaderTest, ADamagedBundleFileFallsBackToTheResourceTreeWithAnError) {
    WriteTreeFile("AssetBundles/InApp/Message/US_msg_game.txt", "1|tree");
    const std::string good = hd::AssetBundle::Write({{"US_msg_game", "text", "1|bundle"}});
    // Half of a valid bundle: the file exists and starts correctly but cannot be read to its end.
    WriteRawBundle(kPath, good.substr(0, good.size() / 2));
    auto loader = AssetBundleLoader::Create(kPath);
    ASSERT_TRUE(FrameUntilDone(loader));
    EXPECT_FALSE(loader->isAssetBundle());
    auto asset = loader->LoadAsset<hd::TextAsset>("US_msg_game");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "1|tree");
    // Exactly one error, naming the path, although the asset itself was still delivered from the
    // tree.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0]["path"], kPath);
}

TEST_F(AssetBundleLoaderTest, LoadsEveryAssetOfAPath) {
    WriteTreeFile("AssetBundles/InApp/Message/a.txt", "a");
    WriteTreeFile("AssetBundles/InApp/Message/b.json", "{}");
    WriteTreeFile("AssetBundles/InApp/Message/c.png", "not text");
    auto loader = AssetBundleLoader::Create(kPath);
    std::vector<std::string> names;
    // Requested without waiting for the loader first. The JSON file counts as text and the image
    // is left out, and names come without their extension.
    Co::Run(loader->LoadAllAssetsRoutine<hd::TextAsset>([&](auto assets) {
        for (const auto& a : assets) names.push_back(a ? a->name() : "?");
    }));
    Frame(2);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AssetBundleLoaderTest, TreePathsCannotLeaveTheTree) {
    WriteTreeFile("secret.txt", "no");
    EXPECT_EQ(hd::ResourceTree::Load("AssetBundles/../secret"), nullptr);
    EXPECT_EQ(hd::ResourceTree::Load("/etc/passwd"), nullptr);
    // The file can be loaded by its plain name, so the null above comes from the path rule and not
    // from a missing file.
    EXPECT_NE(hd::ResourceTree::Load("secret"), nullptr);
}

class AssetBundleHashManagerTest : public ContentFixture {};

TEST_F(AssetBundleHashManagerTest, ReadsTheShippedListAndTreatsGarbageAsEmpty) {
    auto* manager = NUK::AssetBundleHashManager::instance();
    // The good list goes first because the manager is shared by both runs: the garbage must also
    // clear the hash left by the first.
    for (bool good : {true, false}) {
        SCOPED_TRACE(good ? "a list" : "garbage");
        WriteStreamingFile("Android/hashlist.json",
                       good ? R"({"list":[{"name":"inapp/parameter","hash":"900150983cd24fb0d6963f7d28e17f72"}]})" : "\x01{not json");
        auto routine = Co::Run(manager->Initialize(), Co::eType::Update, manager->gameObject());
        Frame(2);
        EXPECT_FALSE(Co::IsRun(routine));
        // Holds for the garbage as well, so a broken list does not leave the manager waiting.
        EXPECT_TRUE(manager->isInitialized());
        EXPECT_EQ(manager->streamingList()["inapp/parameter"], good ? "900150983cd24fb0d6963f7d28e17f72" : "");
        // Errors add up over both runs: none after the good list, one after the garbage.
        ASSERT_EQ(errors().size(), good ? 0u : 1u) << "a broken list is reported";
    }
    EXPECT_EQ(errors()[0]["source"], "hashlist");
}
