#pragma once
#include <string>

#include "StagePlan.h"

namespace stages {

/// The stage as a layout file (docs/stages.md): the tree the stage bundle holds.
std::string WriteStage(const StagePlan& plan);

}  // namespace stages
