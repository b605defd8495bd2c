#pragma once

namespace NUK {

/// Makes the tween kinds, the tween controller and the easing mover loadable from layout
/// files. The boot calls it once; calling it again is harmless.
void RegisterTweenLayoutTypes();

}  // namespace NUK
