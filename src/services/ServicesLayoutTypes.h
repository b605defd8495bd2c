#pragma once

/// Makes the services' component types known to layout files (Menu_Ads).
void RegisterServicesLayoutTypes();
