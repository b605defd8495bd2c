#pragma once

/// Makes the coin counters, flying coins and confetti, the skin list, its pages and cells, the skin
/// figure, the runner model of a skin, the bonus pips and the new-skin offer available to layout
/// files (by class name).
/// Menu_SkinList reads "adsGetCoinNum" (0 or more), "productionTime" and "selectWaitTime" (above 0).
void RegisterRewardsLayoutTypes();
