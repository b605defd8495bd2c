#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasScaler.h"

namespace NUK {

/// Makes a canvas scaler match the screen's height on screens wider than its reference
/// resolution and the width otherwise, then switches itself off.
class CanvasScalerController : public hd::ComponentT<CanvasScalerController> {
public:
    hd::CanvasScaler* scaler() const { return _scaler.get(); }
    void setScaler(hd::CanvasScaler* s) { _scaler = s; }
    /// The rule on a screen of that size.
    void Apply(hd::Vector2 screen_size);

    void Start() override;
    void Update() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    hd::Ref<hd::CanvasScaler> _scaler;
};

}  // namespace NUK
