#pragma once
// A headless scene with its own resource tree and streaming folder in a temporary directory, and a
// record of the error events and log lines that loads produce.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/assetbundle/AssetBundlePath.h"
#include "framework/assetbundle/ThreadPool.h"
#include "platform/app/EventLog.h"
#include "platform/content/AssetBundle.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

class ContentFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        _root = std::filesystem::temp_directory_path() /
                ("hd_content_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "tree");
        std::filesystem::create_directories(_root / "streaming");
        hd::ResourceTree::SetRoot((_root / "tree").string());
        hd::Paths::SetStreamingAssetsPath((_root / "streaming").string());
        errors().clear();
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
            if (line.value("event", "") == "error") errors().push_back(line);
        });
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
    }
    void TearDown() override {
        SceneFixture::TearDown();  // joins the pool's threads with the world
        std::filesystem::remove_all(_root);
    }

    /// Writes a resource-tree file: "AssetBundles/InApp/Message/US_msg_game.txt".
    void WriteTreeFile(const std::string& relative, const std::string& bytes) { Write(_root / "tree" / relative, bytes); }
    /// Writes the bundle file of a resource path with these entries.
    void WriteBundle(const std::string& resource_path, const std::vector<hd::AssetBundle::Source>& sources) {
        WriteRawBundle(resource_path, hd::AssetBundle::Write(sources));
    }
    /// Writes a file under the streaming folder: "Android/hashlist.json".
    void WriteStreamingFile(const std::string& relative, const std::string& bytes) { Write(_root / "streaming" / relative, bytes); }
    void WriteRawBundle(const std::string& resource_path, const std::string& bytes) {
        Write(NUK::AssetBundlePath::GetStreamingLoadPath(resource_path), bytes);
    }
    /// Frames until the routine ends (at most `limit`); false if it is still running.
    bool FrameUntilDone(const NUK::Routine& routine, int limit = 200) {
        for (int i = 0; i < limit && routine->Step(); ++i) Frame();
        return !routine->Step();
    }
    /// Routines see a job end as a windowed run does: never at once, at the first pass after it ends.
    static void UseWindowedCompletion() { NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Poll); }
    /// With windowed completion: a frame, then the workers finish what the frame started, so the
    /// next frame sees it (a window's frame takes longer than a small read). False if the workers
    /// did not get idle.
    bool FrameAndLetWorkersFinish() {
        Frame();
        return NUK::ThreadPool::instance()->WaitIdle(std::chrono::seconds(30));
    }
    /// The same until the condition holds (at most `limit` frames); false if it never did.
    template <class Done>
    bool FrameWindowedUntil(Done done, int limit = 200) {
        for (int i = 0; i < limit && !done(); ++i)
            if (!FrameAndLetWorkersFinish()) return false;
        return done();
    }

    static std::vector<nlohmann::ordered_json>& errors() {
        static std::vector<nlohmann::ordered_json> e;
        return e;
    }

private:
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::filesystem::path _root;
};
