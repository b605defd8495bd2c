#pragma once
#include <string>

namespace hd {

/// What the game can tell about the machine and itself.
class DeviceInfo {
public:
    /// The machine's own id (/etc/machine-id, else the D-Bus one); empty when the machine has none.
    static std::string MachineId();
    /// The device's unique identifier: the lower-case MD5 of MachineId in hexadecimal.
    static std::string DeviceId();
    static std::string ProductName();
    /// The version the build was made as ("0.1.0").
    static std::string Version();
};

}  // namespace hd
