#pragma once
#include "framework/fade/FadeBase.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"

namespace NUK {

/// A cover that changes a full-screen image's colour in real time, so it keeps its pace
/// whatever the game's time scale.
class Fade : public hd::ComponentT<Fade, FadeBase> {
public:
    Routine FadeStart() override;
    Routine FadeEnd() override;

    float duration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    hd::Color startColor() const { return _start_color; }
    void setStartColor(hd::Color c) { _start_color = c; }
    hd::Color endColor() const { return _end_color; }
    void setEndColor(hd::Color c) { _end_color = c; }
    /// The image's colour now (transparent black without an image).
    hd::Color nowColor() const;
    hd::Image* image() const { return _image.get(); }
    void setImage(hd::Image* image) { _image = image; }

    void Start() override;

private:
    Routine ChangeColor(hd::Color from, hd::Color to);

    hd::Ref<hd::Image> _image;
    float _duration = 1.0f;
    hd::Color _start_color = hd::Color::clear();
    hd::Color _end_color = hd::Color::black();
};

}  // namespace NUK
