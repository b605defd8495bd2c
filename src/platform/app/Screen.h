#pragma once

namespace hd {

/// The drawable surface in pixels (the window's, or the headless run's nominal size).
class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    /// Pixels per window point (2 on a high-density display).
    static float pixelScale() { return s_pixel_scale; }
    static bool fullScreen() { return s_full_screen; }

    /// Set by the window back end when the surface changes (and by tests).
    static void SetSize(int width, int height, float pixel_scale = 1.0f);
    static void SetFullScreenState(bool full) { s_full_screen = full; }

private:
    static int s_width, s_height;
    static float s_pixel_scale;
    static bool s_full_screen;
};

}  // namespace hd
