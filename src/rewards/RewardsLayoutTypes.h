#pragma once

/// Makes the coin counters, flying coins and confetti available to layout files (by class name).
void RegisterRewardsLayoutTypes();
