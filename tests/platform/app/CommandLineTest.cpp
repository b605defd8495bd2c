/*
 * Feeds argument lists to CommandLine::Parse, which fills an AppOptions and answers Run, Help or
 * Error, with the reason for an error in a string. Settings that were not given must stay
 * recognisably unset, so that a default or a remembered value can apply later. Parse writes into
 * the object it is handed, so each call here gets a fresh one.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using hd::AppOptions;
using hd::CommandLine;

TEST(CommandLineTest, ParsesEverySwitch) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(o.offline);
    EXPECT_FALSE(o.threads) << "the core count unless given";
    EXPECT_FALSE(o.levels) << "no level limit unless given";
    // Both ways of giving a value are mixed here: "--seed=9" in one argument and "--frames", "120"
    // in two. A lone "-" counts as a value although it starts like a switch, and 64 is the highest
    // thread count, as 65 is refused below.
    ASSERT_EQ(CommandLine::Parse({"--headless", "--data-dir", "/tmp/x", "--seed=9", "--frames", "120", "--events", "-",
                                  "--offline", "--threads", "64", "--levels", "12"},
                                 o, error),
              CommandLine::eResult::Run)
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.data_dir, "/tmp/x");
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.events_path, "-");
    EXPECT_TRUE(o.offline);
    EXPECT_FALSE(o.desktop_services);  // never from the command line
    EXPECT_EQ(o.threads, 64);
    EXPECT_EQ(o.levels, 12);
}

TEST(CommandLineTest, ParsesTheWindowSwitches) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(o.width) << "no size given: the remembered one applies";
    EXPECT_FALSE(o.height);
    EXPECT_FALSE(o.fps) << "no rate given: the game's own";
    ASSERT_EQ(CommandLine::Parse({"--width", "720", "--height=1280", "--fullscreen", "--screenshot", "a.png", "--fps", "60"},
                                 o, error),
              CommandLine::eResult::Run)
        << error;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshot_path, "a.png");
    EXPECT_EQ(o.fps, 60);
}

TEST(CommandLineTest, RejectsWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Several values sit just outside a limit: 63 and 16385 for the width, 9 and 241 for the rate,
    // 0 and 65 for the threads. For the frames, "-3" is already a bad value, while "0" is read as
    // a number and then fails the range. "12x" shows that a number with anything after it is
    // refused as a whole.
    const Case cases[] = {
        {{"--nope"}, "unknown switch"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "bad value"},
        {{"--frames", "-3"}, "bad value"},
        {{"--frames", "0"}, "from 1 up"},
        {{"--seed", "12x"}, "bad value"},
        {{"--headless=yes"}, "takes no value"},
        {{"--data-dir", ""}, "bad value"},
        {{"--width", "63"}, "from 64 to 16384"},
        {{"--width", "16385"}, "from 64 to 16384"},
        {{"--height", "wide"}, "from 64 to 16384"},
        {{"--fps", "9"}, "from 10 to 240"},
        {{"--fps", "241"}, "from 10 to 240"},
        {{"--fps", "60.5"}, "bad value"},
        {{"--fullscreen=1"}, "takes no value"},
        {{"--offline=1"}, "takes no value"},
        {{"--screenshot", ""}, "bad value"},
        {{"--threads", "0"}, "bad value"},
        {{"--threads", "65"}, "bad value"},
        {{"--levels", "0"}, "from 1 to 1000000"},
        {{"--levels"}, "needs a value"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        // The first argument labels a failure, so a case needs at least one.
        EXPECT_EQ(CommandLine::Parse(c.args, o, error), CommandLine::eResult::Error) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    AppOptions o;
    std::string error;
    // Help is a result of its own, so a caller can tell a request for the usage text from a
    // mistake.
    EXPECT_EQ(CommandLine::Parse({"--help"}, o, error), CommandLine::eResult::Help);
    EXPECT_NE(CommandLine::Usage("hordedash").find("--frames N"), std::string::npos);
}
