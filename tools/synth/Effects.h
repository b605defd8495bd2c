#pragma once
#include <functional>
#include <string>
#include <vector>

namespace synth {

struct Effect {
    std::string name;  // "SE_0002"
    std::string what;
    std::function<std::vector<float>()> render;  // mono samples at kRate
};

/// The game's short sound effects.
std::vector<Effect> Effects();

}  // namespace synth
