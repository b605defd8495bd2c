#pragma once
// Runs the application in a real 540 x 960 window for a window test.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"

/// Runs `boot`'s scene for `frames` frames (or until it quits), writing the last frame to
/// `screenshot` when one is given. The clock advances one frame interval a frame.
inline ::testing::AssertionResult RunInWindow(int64_t frames, const hd::Application::Boot& boot,
                                              const std::string& screenshot = {}) {
    std::string why;
    auto backend = hd::AppBackend::CreateWindow({540, 960, false}, &why);
    if (!backend) return ::testing::AssertionFailure() << "no window: " << why;
    hd::AppOptions options;
    options.frames = frames;
    options.screenshot_path = screenshot;
    options.steady_clock = true;  // the same frames on a loaded or sanitised machine
    hd::Application app(options, std::move(backend));
    if (int status = app.Run(boot); status != 0) return ::testing::AssertionFailure() << "the run ended with " << status;
    return ::testing::AssertionSuccess();
}
