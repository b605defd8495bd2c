#pragma once

/// Makes the between-level screens (matching, title, result, failure), the options panel, the
/// upgrade panel with its buttons and the level-up dialog available to layout files (by class name).
/// Item_ParameterButton reads "parameter": "Speed", "Power" or "Technique".
void RegisterScreensLayoutTypes();
