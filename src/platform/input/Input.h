#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector3.h"

namespace hd {

/// The frame's input state: pointer buttons, touches and keys, each pressed, held or released in
/// this frame. The mouse counts as one touch while its primary button is held; the first finger
/// down also drives the primary pointer. A press and a release that arrive within one frame are
/// seen in two frames, so a quick tap is never lost.
class Input {
public:
    /// Pressed in this frame (0 is the primary pointer: left mouse button or the first finger).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels from the lower-left corner (z is 0).
    static Vector3 mousePosition();

    static int touchCount();
    /// The i-th touch of this frame (in finger order); a default touch when out of range.
    static Touch GetTouch(int index);
    /// When off, only the first touch is reported.
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool enabled);

    static bool GetKeyDown(eKeyCode key);
    static bool GetKey(eKeyCode key);
    static bool GetKeyUp(eKeyCode key);
    /// Any key, pointer button or touch held.
    static bool anyKey();
    /// Any key, pointer button or touch pressed in this frame.
    static bool anyKeyDown();
    /// The back key (Escape, or the phone's back button) pressed in this frame.
    static bool backKeyDown() { return GetKeyDown(eKeyCode::Escape); }
    /// Enter (either one) or Space pressed in this frame: press the focused or default button.
    static bool submitKeyDown() { return GetKeyDown(eKeyCode::Return) || GetKeyDown(eKeyCode::Space); }

    /// Platform events for the next frame (the window back end calls this).
    static void Enqueue(const InputEvent& e);
    /// Adds a source asked for events at the start of every frame.
    static void AddSource(std::shared_ptr<InputSource> source);
    static void RemoveSource(const std::shared_ptr<InputSource>& source);

    /// Applies the queued and scripted events for the frame that begins (the input system calls this).
    static void BeginFrame(int64_t frame);
    /// Clears all state, queues and sources.
    static void Reset();
};

}  // namespace hd
