#pragma once

namespace hd {

/// Whether the machine has a network for the game's online features. The game's videos come from
/// its own local ad network, so a desktop is always online unless the run was started with
/// --offline (set once at start), which lets every no-network path be seen.
class Connectivity {
public:
    static bool IsNetworkAvailable();
    static void SetOffline(bool offline);
};

}  // namespace hd
