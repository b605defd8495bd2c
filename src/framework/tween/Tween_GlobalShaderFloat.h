/*
 * Writes a blended float to a global shader property chosen by name.
 */
#pragma once
#include <string>

#include "framework/tween/TweenValue.h"
#include "platform/render/Shader.h"

namespace NUK {

/// Drives a global shader value every shader can read.
class Tween_GlobalShaderFloat : public TweenValue<Tween_GlobalShaderFloat, float> {
public:
    Tween_GlobalShaderFloat() : TweenValue(0.0f, 0.0f) {}
    const std::string& targetPropertyName() const { return _target_property_name; }
    void setTargetPropertyName(std::string n) { _target_property_name = std::move(n); }
    void Apply(float v) {
        // Without a name there is nothing to write to, so the value is dropped.
        if (!_target_property_name.empty()) hd::Shader::SetGlobalFloat(_target_property_name, v);
    }

protected:
    // Takes no value from the shader, so from and to stay 0 until they are set.
    void FindTargets(bool) override {}

private:
    std::string _target_property_name;
};

}  // namespace NUK
