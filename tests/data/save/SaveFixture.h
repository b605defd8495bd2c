#pragma once
// A headless scene with a fresh persistent data folder, the shipped cipher settings and helpers to
// run routines and to look at the files the save store writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SceneFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/cipher/Aes.h"
#include "framework/routine/Co.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

class SaveFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        _dir = std::filesystem::temp_directory_path() /
               ("save_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        // Broken files are logged as errors by design; keep the test output readable.
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
    }
    void TearDown() override {
        SceneFixture::TearDown();
        std::filesystem::remove_all(_dir);
    }

    /// Runs the routine on the scheduler until it has ended.
    void RunToEnd(NUK::Routine routine, int max_frames = 20) {
        NUK::Co::Run(routine);
        for (int i = 0; i < max_frames && NUK::Co::IsRun(routine); ++i) Frame();
        ASSERT_FALSE(NUK::Co::IsRun(routine)) << "routine did not end";
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    /// The JSON stored in a save file, decrypted by the game's own cipher.
    static std::string StoredJson(const std::string& file) {
        auto plain = NUK::Aes::Decrypt(ReadText(file));
        return plain ? plain.value() : "<" + plain.error() + ">";
    }
    /// Every file under the data folder, relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(_dir))
            if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), _dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    /// A holder as the next start of the game sees it: nothing in memory, only the files.
    SaveDataHolder* FreshHolder() {
        if (hd::GameObject* go = hd::GameObject::Find(SaveDataHolder::kFullName)) {
            hd::Destroy(go);
            Frame();
        }
        return SaveDataHolder::instance();
    }

    std::filesystem::path _dir;
};
