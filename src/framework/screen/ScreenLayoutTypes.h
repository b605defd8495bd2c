#pragma once

namespace NUK {

/// Makes the screen-scaling components loadable from layout files (boot calls it once).
void RegisterScreenLayoutTypes();

}  // namespace NUK
