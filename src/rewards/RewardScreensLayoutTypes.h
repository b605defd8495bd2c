#pragma once

/// Makes the reward screens (spin, chest, gift box, come-back, new gimmick) and their widgets
/// available to layout files.
void RegisterRewardScreenLayoutTypes();
