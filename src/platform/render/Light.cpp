#include "platform/render/Light.h"

#include <algorithm>

namespace hd {
namespace {
std::vector<Light*>& registry() {
    static std::vector<Light*> r;
    return r;
}
}  // namespace

void Light::OnEnable() {
    if (!_registered) registry().push_back(this);
    _registered = true;
}

void Light::OnDisable() {
    if (_registered) std::erase(registry(), this);
    _registered = false;
}

Light::~Light() {
    if (_registered) std::erase(registry(), this);
}

Light* Light::main() { return registry().empty() ? nullptr : registry().front(); }

}  // namespace hd
