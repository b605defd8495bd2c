#pragma once
// A scripted finger on a widget, as a player would tap it.
#include <gtest/gtest.h>

#include <string>

#include "ScreenRect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"

/// Taps the centre of the widget at `path` under `root` in the next frame; a test failure when
/// there is no such widget.
inline void TapWidgetNextFrame(hd::ScriptedInput& script, hd::GameObject* root, const std::string& path) {
    hd::Transform* widget = root->transform()->Find(path);
    ASSERT_NE(dynamic_cast<hd::RectTransform*>(widget), nullptr) << path;
    const ScreenRect rect = RectOf(widget);
    script.Tap(hd::Time::frameCount(), {rect.cx(), rect.cy()});
}
