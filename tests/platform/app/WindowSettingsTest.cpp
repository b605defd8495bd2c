/*
 * Covers the two halves of WindowSettings: Save and Load keep the window's size and fullscreen
 * state in a JSON file, and Choose merges that state with the command line. The fixture supplies a
 * path in a temporary folder of this process and removes the folder around each test. Choose needs
 * no file and is tested without the fixture.
 */
#include "platform/app/WindowSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using hd::AppOptions;
using hd::WindowOptions;
using hd::WindowSettings;

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    // The folder is removed and not made again, so a test starts without a file and Save has to
    // create the missing folder itself.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("window_settings_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        path = (_dir / "hordedash/window.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    // Bypasses Save so that broken text can reach the file. The stream is a temporary and closes
    // at the end of the statement, so the text is on file before the next Load, and opening it
    // drops the text of the case before.
    void Write(const std::string& text) {
        std::filesystem::create_directories(_dir / "hordedash");
        std::ofstream(path) << text;
    }

    std::string path;

private:
    std::filesystem::path _dir;
};

TEST_F(WindowSettingsTest, KeepsTheStateAcrossRunsAndAFirstRunHasNone) {
    // The result has two levels: the outer one says whether loading worked, the inner one whether
    // there was a state. A missing file is a success with an empty value, not an error.
    auto first = WindowSettings::Load(path);
    ASSERT_TRUE(first) << first.error();
    EXPECT_FALSE(first.value());

    WindowOptions state;
    state.width = 720;
    state.height = 1280;
    state.fullscreen = true;
    ASSERT_TRUE(WindowSettings::Save(path, state)) << "the folder is created";
    auto again = WindowSettings::Load(path);
    ASSERT_TRUE(again && again.value()) << again.error();
    EXPECT_EQ(again.value()->width, 720);
    EXPECT_EQ(again.value()->height, 1280);
    EXPECT_TRUE(again.value()->fullscreen);
}

TEST_F(WindowSettingsTest, ABrokenFileIsRefusedWithItsReason) {
    // Each row breaks one thing, and the reason names the key where there is one to blame.
    // 99999999999 does not fit a 32-bit int, so it has to be caught as out of range and not cut
    // down to some other number.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"width\": 720, \"height\": 1280", "not valid JSON"},
        {"[720, 1280, false]", "not a JSON object"},
        {"{\"width\": \"720\", \"height\": 1280, \"fullscreen\": false}", "'width' is not a whole number"},
        {"{\"width\": 720.5, \"height\": 1280, \"fullscreen\": false}", "'width' is not a whole number"},
        {"{\"width\": 720, \"height\": 20, \"fullscreen\": false}", "'height' is 20, outside 64 to 16384"},
        {"{\"width\": 99999999999, \"height\": 1280, \"fullscreen\": false}", "outside 64 to 16384"},
        {"{\"height\": 1280, \"fullscreen\": false}", "'width' is missing"},
        {"{\"width\": 720, \"height\": 1280, \"fullscreen\": 1}", "'fullscreen' is not true or false"},
    };
    for (const auto& c : cases) {
        Write(c.text);
        auto loaded = WindowSettings::Load(path);
        ASSERT_FALSE(loaded) << c.text;
        EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << c.text << ": " << loaded.error();
    }
}

TEST(WindowSettingsChoose, TheCommandLineOverridesTheRememberedState) {
    WindowOptions remembered;
    remembered.width = 600;
    remembered.height = 1000;
    remembered.fullscreen = true;
    // Width and height can be left empty, but fullscreen is a plain bool: false means that it was
    // not asked for, which is why a remembered true can still win.
    auto options = [](std::optional<int> w, std::optional<int> h, bool full) {
        AppOptions o;
        o.width = w;
        o.height = h;
        o.fullscreen = full;
        return o;
    };
    // Width and height are settled one by one. In the third row 720 comes from the command line
    // and 1000 from the remembered state, and fullscreen goes off because a size was given without
    // it. In the fourth the switch is given too, so it stays on. With neither source the size is
    // 540 by 960.
    const struct {
        AppOptions options;
        std::optional<WindowOptions> remembered;
        int width, height;
        bool fullscreen;
    } cases[] = {
        {options({}, {}, false), std::nullopt, 540, 960, false},
        {options({}, {}, false), remembered, 600, 1000, true},
        {options(720, {}, false), remembered, 720, 1000, false},  // a size asks for a window
        {options({}, 1280, true), remembered, 600, 1280, true},
        {options({}, {}, true), std::nullopt, 540, 960, true},
    };
    for (const auto& c : cases) {
        const WindowOptions w = WindowSettings::Choose(c.options, c.remembered);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        EXPECT_EQ(w.fullscreen, c.fullscreen);
    }
}

}  // namespace
