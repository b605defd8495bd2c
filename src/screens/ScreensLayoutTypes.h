#pragma once

/// Makes the matching screen, the options panel, the upgrade panel with its buttons and the level-up
/// dialog available to layout files (by class name). Item_ParameterButton reads "parameter":
/// "Speed", "Power" or "Technique".
void RegisterScreensLayoutTypes();
