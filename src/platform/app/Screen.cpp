#include "platform/app/Screen.h"

#include "platform/core/ProcessState.h"

namespace hd {

int Screen::s_width = 540;
int Screen::s_height = 960;
float Screen::s_pixel_scale = 1.0f;
bool Screen::s_full_screen = false;

namespace {
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/app/Screen", [] {
    Screen::SetSize(540, 960, 1.0f);
    Screen::SetFullScreenState(false);
});
}  // namespace

void Screen::SetSize(int width, int height, float pixel_scale) {
    // A minimised window reports zero; keep the last usable size so aspect ratios stay finite.
    if (width > 0 && height > 0) {
        s_width = width;
        s_height = height;
    }
    if (pixel_scale > 0.0f) s_pixel_scale = pixel_scale;
}

}  // namespace hd
