/*
 * Blends the image from one colour to another as a routine that sets a colour and then yields,
 * over and over, until the duration has passed. Covering and uncovering are the same blend with
 * its two ends swapped.
 */
#include "framework/fade/Fade.h"

#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace NUK {
namespace {

// Compares squared distance, which needs no root: the limit 1e-10 means the colours lie within
// 0.00001 of each other. A single channel off by 0.004 gives 0.000016 and so counts as different.
bool Near(hd::Color a, hd::Color b) {
    const hd::Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

}  // namespace

void Fade::Start() {
    if (!_image) _image = GetComponent<hd::Image>();
}

hd::Color Fade::nowColor() const {
    return _image ? _image->color() : hd::Color::clear();
}

Routine Fade::FadeStart() {
    return ChangeColor(_start_color, _end_color);
}

Routine Fade::FadeEnd() {
    return ChangeColor(_end_color, _start_color);
}

Routine Fade::ChangeColor(hd::Color from, hd::Color to) {
    // FadeStart can run before Start when the cover is activated in the same frame.
    if (!_image) _image = GetComponent<hd::Image>();
    // An image already at the target is left alone; going on would make it jump back to the first
    // colour and replay the blend.
    if (!_image || Near(_image->color(), to)) co_return;
    _image->setColor(from);
    const bool only_alpha = from.r == to.r && from.g == to.g && from.b == to.b;
    const float start = hd::Time::realtimeSinceStartup();
    for (;;) {
        const float elapsed = hd::Time::realtimeSinceStartup() - start;
        // A duration of zero or less gives t = 1, which avoids the division and reaches the target
        // on the first pass.
        const float t = _duration > 0.0f ? hd::Mathf::Clamp01(elapsed / _duration) : 1.0f;
        hd::Color c = from;
        c.a = hd::Mathf::Lerp(from.a, to.a, t);
        if (!only_alpha) {
            c.r = hd::Mathf::Lerp(from.r, to.r, t);
            c.g = hd::Mathf::Lerp(from.g, to.g, t);
            c.b = hd::Mathf::Lerp(from.b, to.b, t);
        }
        // The image may be destroyed while the routine is suspended, so the reference is tested
        // again after each resume.
        if (!_image) co_return;
        _image->setColor(c);
        co_yield nullptr;
        if (elapsed >= _duration) break;
    }
    if (_image) _image->setColor(to);
}

}  // namespace NUK
