#include "platform/io/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(PathsTest, DataDirFollowsXdgOnlyWhenAbsolute) {
    const char* saved_xdg = std::getenv("XDG_DATA_HOME");
    std::string xdg_backup = saved_xdg ? saved_xdg : "";
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    std::string home = std::getenv("HOME");

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(hd::Paths::DefaultDataDir(), "/data/xdg/hordedash");
    for (const char* unset_like : {"", "relative/dir"}) {
        setenv("XDG_DATA_HOME", unset_like, 1);
        EXPECT_EQ(hd::Paths::DefaultDataDir(), home + "/.local/share/hordedash") << unset_like;
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(hd::Paths::DefaultDataDir(), home + "/.local/share/hordedash");

    if (saved_xdg) setenv("XDG_DATA_HOME", xdg_backup.c_str(), 1);
}
