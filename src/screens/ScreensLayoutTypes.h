#pragma once

/// Makes the between-level screens (matching, title, result, failure) and the options panel
/// available to layout files (by class name).
void RegisterScreensLayoutTypes();
