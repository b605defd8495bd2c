/*
 * Blends a font size as a float and writes it to the text widget on the object as a whole number.
 */
#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/ui/TextGraphic.h"

namespace NUK {

/// Grows or shrinks the legacy text widget's font size (the fraction is dropped).
class Tween_TextFontSize : public TweenValue<Tween_TextFontSize, float> {
public:
    Tween_TextFontSize() : TweenValue(0.0f, 0.0f) {}
    hd::Text* text() const { return _text.get(); }
    void Apply(float size) {
        if (!_text) FindTargets(false);
        // The cast cuts toward zero: from 10 to 20 at 0.55 gives 15.5, stored as 15, and 20
        // appears only once the blend reaches it.
        if (hd::Text* t = _text.get()) t->setFontSize(static_cast<int>(size));
    }
    void OnCloned(const hd::CloneMap& map) override { map.Remap(_text); }

protected:
    void FindTargets(bool take_values) override {
        if (!_text) _text = GetComponent<hd::Text>();
        if (take_values && _text) TakeValues(static_cast<float>(_text->fontSize()));
    }

private:
    hd::Ref<hd::Text> _text;
};

}  // namespace NUK
