#pragma once

/// Makes the matching screen and the options panel available to layout files (by class name).
void RegisterScreensLayoutTypes();
