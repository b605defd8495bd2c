#pragma once

/// Makes the upgrade panel, its buttons and the level-up dialog available to layout files (by
/// class name). Item_ParameterButton reads "parameter": "Speed", "Power" or "Technique".
void RegisterParameterLayoutTypes();
