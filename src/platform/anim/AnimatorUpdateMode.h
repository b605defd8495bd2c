#pragma once

namespace hd {

/// When an animator or a clip player advances.
enum class eAnimatorUpdateMode {
    Normal,          // in Update, by the scaled frame time
    AnimatePhysics,  // in FixedUpdate, by the fixed step (in component order, before the physics step)
    UnscaledTime,    // in Update, by the unscaled frame time (menus while the time scale is 0)
};

}  // namespace hd
