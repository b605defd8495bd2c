/*
 * Reads the machine's id from the system files, derives the device id from it by hashing, and
 * supplies the product name and build version.
 */
#include "platform/device/DeviceInfo.h"

#include <fstream>

#include "platform/io/Crypto.h"

#ifndef HORDEDASH_VERSION
#error "the build names the version"
#endif

namespace hd {

std::string DeviceInfo::MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        // A missing file or an empty first line moves on to the next path; getline drops the
        // newline.
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return {};
}

std::string DeviceInfo::DeviceId() {
    const std::string id = MachineId();
    const Crypto::Md5Digest digest = Crypto::Md5(AsBytes(id));
    return Crypto::ToHex(digest);
}

std::string DeviceInfo::ProductName() {
    return "Horde Dash";
}

std::string DeviceInfo::Version() {
    return HORDEDASH_VERSION;
}

}  // namespace hd
