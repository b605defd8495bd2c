#pragma once

/// Makes the skin list, its pages and cells, the skin figure, the bonus pips and the new-skin
/// offer available to layout files (by class name). Menu_SkinList reads "adsGetCoinNum" (0 or
/// more), "productionTime" and "selectWaitTime" (above 0).
void RegisterSkinLayoutTypes();
