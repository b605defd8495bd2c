#pragma once
// A first start's setting for a test: the game's persistent data folder is an empty scratch
// folder of the test's own (removed again when this goes), and the assets are the shipped ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io/Paths.h"

class ScratchDataFolder {
public:
    /// `kind` starts the folder's name ("boot", "screens_window"); the test's names and the
    /// process id make it the test's own.
    explicit ScratchDataFolder(std::string_view kind) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path =
            std::filesystem::temp_directory_path() / (std::string(kind) + "_" + info->test_suite_name() +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
        hd::Paths::SetPersistentDataPath(_path.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    }
    ~ScratchDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};
