#pragma once

/// Registers the in-game screen and its widgets with the layout loader.
void RegisterDriverLayoutTypes();
