#pragma once

/// Makes the system dialogs available to layout files (by their class names).
void RegisterDialogLayoutTypes();
