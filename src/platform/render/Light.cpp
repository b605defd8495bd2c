/*
 * Takes the main light from the front of the active list.
 */
#include "platform/render/Light.h"

namespace hd {

Light* Light::main() {
    const auto& all = ActiveList<Light>::items();
    return all.empty() ? nullptr : all.front();
}

}  // namespace hd
