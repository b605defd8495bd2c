#pragma once

namespace NUK {

/// Makes the screen covers available to layout files ("Fade", "FadeTween").
void RegisterFadeLayoutTypes();

}  // namespace NUK
