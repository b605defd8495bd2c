#pragma once
// The stages of the game: three written out piece by piece, the rest laid out from the course
// pieces with difficulty rising with the stage number, and the bonus coin runs.
#include "StagePlan.h"

namespace stages {

constexpr int kStageCount = 99;
/// The most zombies a stage may hold (the crowd's capacity, GameSettings::ZombieMax).
constexpr int kZombieMax = 500;

/// Normal stage `number` (1 to kStageCount).
StagePlan GenerateStage(int number);
/// Bonus stage `number` (from 1).
StagePlan GenerateBonus(int number);
/// Zombies a normal stage holds; 500 from stage 80 on.
int ZombieCount(int number);
/// The map environment of a normal stage: the four rotate every five stages.
int EnvironmentOf(int number);

}  // namespace stages
