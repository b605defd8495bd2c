// Loads that share a loader or are stopped half way, with file jobs completing as in a windowed run.
#include <gtest/gtest.h>

#include <functional>

#include "ContentFixture.h"
#include "PoolBlocker.h"
#include "framework/menu/MenuManager.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "platform/core/GameObject.h"

using NUK::AssetBundleLoader;
using NUK::Co;
using NUK::Routine;

namespace {

constexpr const char* kMenus = "AssetBundles/InApp/Part/Logo";

// The two names are pasted into the JSON unescaped, so they must not hold quotes or backslashes.
std::string MenuLayout(const std::string& name, const std::string& child) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas"}], "children": [{"name": ")" + child + R"("}]})";
}

class SharedLoaderTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // With this completion mode a frame does not wait for a file job, which is what lets the
        // cases below catch a load half way.
        UseWindowedCompletion();
    }
    // The same two menus in the tree and in the bundle file, told apart by their child's name.
    void WriteMenus() {
        std::vector<hd::AssetBundle::Source> bundle;
        for (const std::string name : {"Canvas_A", "Canvas_B"}) {
            WriteTreeFile(std::string(kMenus) + "/" + name + ".json", MenuLayout(name, "FromTree"));
            bundle.push_back({name, "text", MenuLayout(name, "FromBundle")});
        }
        WriteBundle(kMenus, bundle);
    }
};

TEST_F(SharedLoaderTest, TwoMenusOfOneBundleLoadedTogetherBothComeFromTheBundle) {
    WriteMenus();
    auto* menus = NUK::MenuManager::instance();
    Routine a, b;
    {
        PoolBlocker blocker(NUK::ThreadPool::instance());  // the bundle file stays opening for a while
        a = Co::Run(menus->Load(kMenus, "Canvas_A"));
        b = Co::Run(menus->Load(kMenus, "Canvas_B"));
        Frame(3);
        EXPECT_TRUE(menus->isLoading());
    }
    // The blocker has gone out of scope, so the file job can run now. Both routines are awaited
    // because either may end first.
    ASSERT_TRUE(FrameWindowedUntil([&] { return !Co::IsRun(a) && !Co::IsRun(b); }));
    for (const char* name : {"Canvas_A", "Canvas_B"}) {
        SCOPED_TRACE(name);
        NUK::MenuBase* menu = menus->Get<NUK::MenuBase>(name);
        ASSERT_NE(menu, nullptr);
        // A load that met the shared loader still opening and fell back to the tree would have the
        // FromTree child instead.
        EXPECT_NE(menu->transform()->Find("FromBundle"), nullptr);
        EXPECT_EQ(menu->transform()->Find("FromTree"), nullptr);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(SharedLoaderTest, ALoadStoppedHalfWayLowersItsLoadingCount) {
    constexpr const char* kSound = "AssetBundles/InApp/Sound";
    constexpr const char* kMessages = "AssetBundles/InApp/Message";
    WriteMenus();
    // No sound asset is needed in here, as the case only looks at the loading state.
    WriteBundle(kSound, {});
    WriteBundle(kMessages, {{"US_msg_game", "text", "1|x"}});
    struct Case {
        const char* name;
        const char* path;
        // Called anew on each pass of the inner loop, so the second pass does not get a routine
        // that was already stopped.
        std::function<Routine()> start;
        std::function<bool()> loading;
    };
    const Case cases[] = {
        {"sound", kSound, [&] { return NUK::SoundManager::instance()->LoadSound(kSound); },
         [] { return NUK::SoundManager::instance()->isLoading(); }},
        {"menu", kMenus, [] { return NUK::MenuManager::instance()->Load(kMenus, "Canvas_A"); },
         [] { return NUK::MenuManager::instance()->isLoading(); }},
        {"messages", kMessages,
         [] { return NUK::MessageManager::instance()->Load(NUK::MessageManager::eResourceType::Game); },
         [] { return NUK::MessageManager::instance()->isLoading(); }},
    };
    for (const Case& c : cases) {
        // Stopped while the bundle file opens, then while the asset request runs on an open bundle.
        for (bool bundle_open : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bundle_open ? ", asset request" : ", bundle opening"));
            // Forgets the loaders of the pass before; a bundle still open from there would skip
            // the opening stage that the first pass wants to interrupt.
            AssetBundleLoader::ResetAll();
            std::shared_ptr<AssetBundleLoader> held;
            if (bundle_open) {
                // Keeping this pointer keeps the open bundle in use, so the load started below
                // shares it and goes straight on to its asset request.
                held = AssetBundleLoader::Create(c.path);
                ASSERT_TRUE(FrameWindowedUntil([&] { return !held->keepWaiting(); }));
            }
            // The routine gets an owner of its own, so deactivating that object stops this one
            // load and nothing else.
            hd::GameObject* owner = hd::GameObject::Create("Owner");
            {
                // While the pool is blocked neither the opening nor the asset request can
                // complete, so the load is sure to be unfinished after two frames.
                PoolBlocker blocker(NUK::ThreadPool::instance());
                Co::Run(c.start(), Co::eType::Update, owner);
                Frame(2);
                ASSERT_TRUE(c.loading());
                owner->SetActive(false);  // the routine is dropped at the next pass
                Frame();
            }
            // Dropping the routine does not take back a job that was already handed to the pool.
            // It runs once the blocker is gone, and the frame after it gives its completion a
            // chance to be noticed before the counts are read.
            ASSERT_TRUE(NUK::ThreadPool::instance()->WaitIdle(std::chrono::seconds(30)));
            Frame();
            EXPECT_FALSE(c.loading());
            if (held) {
                EXPECT_FALSE(held->isLoadingAsset());
            }
        }
    }
}

TEST_F(SharedLoaderTest, AWorldTornDownWhileABundleOpensLeavesNoOpeningCounted) {
    WriteMenus();
    {
        PoolBlocker blocker(NUK::ThreadPool::instance());
        // The returned pointer is not kept, yet the opening still counts as one.
        AssetBundleLoader::Create(kMenus);
        Frame();
        EXPECT_EQ(AssetBundleLoader::currentLoadFileCount(), 1);
    }
    // The job has to end before the restart, but no frame runs between the two. The count
    // therefore has had no frame in which to fall, and the teardown itself must bring it back to
    // 0.
    ASSERT_TRUE(NUK::ThreadPool::instance()->WaitIdle(std::chrono::seconds(30)));
    RestartEngine();
    EXPECT_EQ(AssetBundleLoader::currentLoadFileCount(), 0);
}

}  // namespace

TEST_F(SharedLoaderTest, ARequestMadeBeforeAnotherUserDisposesTheLoaderStillReadsTheBundle) {
    WriteMenus();
    auto loader = AssetBundleLoader::Create(kMenus);
    ASSERT_TRUE(FrameWindowedUntil([&] { return !loader->keepWaiting(); }));
    ASSERT_TRUE(loader->isAssetBundle());
    // One request starts per frame: the last of these four waits three frames for its turn, while
    // the user that finished first disposes of the loader (its bundle goes a pass later).
    std::vector<std::string> texts(4);
    // Each callback keeps a reference to its own element, so the vector is sized beforehand and
    // must not grow while requests are pending.
    for (std::string& text : texts)
        Co::Run(loader->LoadAssetRoutine<hd::TextAsset>("Canvas_B", [&text](auto asset) {
            // The "(none)" text tells a request that ended without an asset from one that has not
            // ended yet, since the wait below takes an empty string as still pending.
            text = asset ? std::string(asset->text()) : "(none)";
        }));
    loader->Dispose();
    ASSERT_TRUE(FrameWindowedUntil([&] { return !texts.back().empty(); }));
    // The disposal did happen; it was only put off until the waiting requests had been served.
    EXPECT_FALSE(loader->isAssetBundle());
    for (const std::string& text : texts) EXPECT_EQ(text, MenuLayout("Canvas_B", "FromBundle"));
}
