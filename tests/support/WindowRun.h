#pragma once
// Runs the application in a real 540 x 960 window for a window test.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/app/Application.h"

/// Runs `boot`'s scene with `options` (the frames, the mode, the sound ...) until it quits. The
/// clock advances one frame interval a frame.
inline ::testing::AssertionResult RunInWindow(hd::AppOptions options, const hd::Application::Boot& boot) {
    std::string why;
    auto backend = hd::AppBackend::CreateWindow({540, 960, false}, &why);
    if (!backend) return ::testing::AssertionFailure() << "no window: " << why;
    options.steady_clock = true;  // the same frames on a loaded or sanitised machine
    hd::Application app(options, std::move(backend));
    if (int status = app.Run(boot); status != 0) return ::testing::AssertionFailure() << "the run ended with " << status;
    return ::testing::AssertionSuccess();
}

/// Runs `boot`'s scene for `frames` frames (or until it quits), writing the last frame to
/// `screenshot` when one is given.
inline ::testing::AssertionResult RunInWindow(int64_t frames, const hd::Application::Boot& boot,
                                              const std::string& screenshot = {}) {
    hd::AppOptions options;
    options.frames = frames;
    options.screenshot_path = screenshot;
    return RunInWindow(std::move(options), boot);
}
