#pragma once
#include <memory>
#include <string>

#include "framework/tween/TweenValue.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace NUK {

/// Shared part of the material tweens: the material set on the tween, else the own material
/// of the renderer on the object, and the name of the property written.
template <class Derived, class V>
class Tween_MaterialValue : public TweenValue<Derived, V> {
public:
    const std::shared_ptr<hd::Material>& material() const { return _material; }
    void setMaterial(std::shared_ptr<hd::Material> m) { _material = std::move(m); }
    const std::string& targetPropertyName() const { return _target_property_name; }
    void setTargetPropertyName(std::string n) { _target_property_name = std::move(n); }

    void Apply(V v) {
        if (!_material) FindMaterial();
        if (_material && !_target_property_name.empty()) static_cast<Derived*>(this)->Write(*_material, v);
    }
    void OnCloned(const hd::CloneMap&) override { _material.reset(); }  // the clone finds its own

protected:
    Tween_MaterialValue(V from, V to, std::string property) : TweenValue<Derived, V>(from, to), _target_property_name(std::move(property)) {}
    void FindTargets(bool take_values) override {
        if (!_material) FindMaterial();
        if (take_values && _material && !_target_property_name.empty())
            this->TakeValues(static_cast<Derived*>(this)->Read(*_material));
    }

private:
    void FindMaterial() {
        if (this->gameObject()->isTemplate()) return;  // a template's renderer is not drawn
        if (auto* r = this->template GetComponent<hd::Renderer>()) _material = r->material();
    }

    std::shared_ptr<hd::Material> _material;
    std::string _target_property_name;
};

/// Colours a material property ("_Color" unless set).
class Tween_MaterialColor : public Tween_MaterialValue<Tween_MaterialColor, hd::Color> {
public:
    Tween_MaterialColor() : Tween_MaterialValue(hd::Color::black(), hd::Color::white(), "_Color") {}
    void Write(hd::Material& m, hd::Color c) { m.SetColor(targetPropertyName(), c); }
    hd::Color Read(const hd::Material& m) { return m.GetColor(targetPropertyName()); }
};

/// Drives a float material property.
class Tween_MaterialFloat : public Tween_MaterialValue<Tween_MaterialFloat, float> {
public:
    Tween_MaterialFloat() : Tween_MaterialValue(0.0f, 0.0f, "") {}
    void Write(hd::Material& m, float v) { m.SetFloat(targetPropertyName(), v); }
    float Read(const hd::Material& m) { return m.GetFloat(targetPropertyName()); }
};

/// Drives a 4-vector material property.
class Tween_MaterialVector : public Tween_MaterialValue<Tween_MaterialVector, hd::Vector4> {
public:
    Tween_MaterialVector() : Tween_MaterialValue(hd::Vector4{}, hd::Vector4{}, "") {}
    void Write(hd::Material& m, hd::Vector4 v) { m.SetVector(targetPropertyName(), v); }
    hd::Vector4 Read(const hd::Material& m) { return m.GetVector(targetPropertyName()); }
};

}  // namespace NUK
