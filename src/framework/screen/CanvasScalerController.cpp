/*
 * Picks the screen axis that drives the canvas scale by comparing aspect ratios, in Start and
 * again in Update, which then disables the component.
 */
#include "framework/screen/CanvasScalerController.h"

#include "platform/core/CloneMap.h"
#include "platform/ui/Canvas.h"

namespace NUK {

void CanvasScalerController::Apply(hd::Vector2 screen) {
    hd::CanvasScaler* s = _scaler.get();
    if (!s || screen.y <= 0.0f) return;
    const hd::Vector2 ref = s->referenceResolution();
    const float screen_aspect = screen.x / screen.y;
    // A reference without height counts as aspect 0, which avoids the division and makes a screen
    // of positive width match by height.
    const float ref_aspect = ref.y > 0.0f ? ref.x / ref.y : 0.0f;
    s->setScreenMatchMode(hd::CanvasScaler::eScreenMatchMode::MatchWidthOrHeight);
    s->setMatchWidthOrHeight(screen_aspect > ref_aspect ? 1.0f : 0.0f);
}

void CanvasScalerController::Start() { Apply(hd::Canvas::screenSize()); }

void CanvasScalerController::Update() {
    Apply(hd::Canvas::screenSize());
    setEnabled(false);
}

void CanvasScalerController::OnCloned(const hd::CloneMap& map) { map.Remap(_scaler); }

}  // namespace NUK
