#pragma once

namespace NUK {

/// Makes the message and text-effect components loadable from layout files (boot calls it once).
void RegisterMessageLayoutTypes();

}  // namespace NUK
