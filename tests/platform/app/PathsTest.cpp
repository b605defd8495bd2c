/*
 * Checks where Paths places the data and config folders and how EnsureDirectory makes a folder or
 * tells why it cannot. The first test works through the process environment, changed by ScopedEnv
 * and put back at the end of each scope. The second works in a temporary folder named after the
 * process id, removed before and after use.
 */
#include "platform/io/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the names used here are
    // string literals.
    const char* _name;
    // Empty means the variable was not set and is removed again, while a variable set to "" comes
    // back as "".
    std::optional<std::string> _old;
};

}  // namespace

TEST(PathsTest, FoldersFollowXdgOnlyWhenAbsolute) {
    ScopedEnv home("HOME", "/home/player");
    struct Case {
        const char* variable;
        std::function<std::string()> folder;
        const char* fallback;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", hd::Paths::DefaultDataDir, "/home/player/.local/share/hordedash"},
        {"XDG_CONFIG_HOME", hd::Paths::DefaultConfigDir, "/home/player/.config/hordedash"},
    };
    for (const Case& c : cases) {
        {
            ScopedEnv xdg(c.variable, "/data/xdg");
            EXPECT_EQ(c.folder(), "/data/xdg/hordedash") << c.variable;
        }
        // An empty or relative value must act like a missing one: "relative/dir" in XDG_DATA_HOME
        // still gives /home/player/.local/share/hordedash. The cast gives all three entries the
        // same type, which the list needs.
        for (const char* unset_like : {"", "relative/dir", static_cast<const char*>(nullptr)}) {
            ScopedEnv xdg(c.variable, unset_like);
            EXPECT_EQ(c.folder(), c.fallback) << c.variable << "=" << (unset_like ? unset_like : "(unset)");
        }
    }
}

TEST(PathsTest, EnsureDirectoryNamesTheCause) {
    const auto dir = std::filesystem::temp_directory_path() / ("paths_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(hd::Paths::EnsureDirectory((dir / "a/b").string()));
    EXPECT_TRUE(hd::Paths::EnsureDirectory((dir / "a/b").string())) << "an existing folder is fine";
    {
        std::FILE* f = std::fopen((dir / "file").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // Here a plain file is in the place of a parent folder, and the system's own text for that is
    // expected. Below, where the path is the file itself, any reason will do.
    auto under_file = hd::Paths::EnsureDirectory((dir / "file/sub").string());
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error(), "Not a directory");
    auto is_file = hd::Paths::EnsureDirectory((dir / "file").string());
    ASSERT_FALSE(is_file);
    EXPECT_FALSE(is_file.error().empty());
    std::filesystem::remove_all(dir);
}
