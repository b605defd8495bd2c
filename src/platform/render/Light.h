#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/ActiveList.h"

namespace hd {

/// A directional light shining along its object's forward axis. The first enabled one is the
/// scene's main light, which the lit shaders use.
class Light final : public ComponentT<Light> {
public:
    Color color = Color::white();
    float intensity = 1.0f;

    void OnEnable() override { _active.Join(this); }
    void OnDisable() override { _active.Leave(); }

    /// The first enabled light on an active object, or null.
    static Light* main();

private:
    ActiveList<Light>::Entry _active;
};

}  // namespace hd
