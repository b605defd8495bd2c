/*
 * Turns a stage number into a StagePlan by driving a CourseBuilder, which appends piece after
 * piece to the plan it was given by reference. GenerateStage runs a fixed script for stages 1 to 3
 * and LaidOut for the rest, while GenerateBonus picks one of six fixed coin runs. LaidOut draws
 * its pieces from the builder's Dice, which is seeded from the stage number, so a layout repeats
 * from run to run. Adding, dropping or reordering a single roll therefore changes the course from
 * that point on. Each course opens with StartArea and closes with GoalArea.
 */
#include "StageGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "CourseBuilder.h"

namespace stages {
namespace {

// 0 on stage 4 (the first laid-out stage) to 1 on the last.
float Difficulty(int number) {
    // The divisor is a float so that the ratio is not cut to an integer: stage 51 gives 47 / 95,
    // about 0.49. The clamp holds numbers below 4 at 0.
    return std::clamp((number - 4) / static_cast<float>(kStageCount - 4), 0.0f, 1.0f);
}

StagePlan NewPlan(int number, bool bonus, int environment) {
    StagePlan plan;
    plan.number = number;
    plan.bonus = bonus;
    plan.environment = environment;
    // The number is padded to three digits, as in Stage_007 or Bonus_012.
    plan.name = fmt::format("{}_{:03}", bonus ? "Bonus" : "Stage", number);
    return plan;
}

// Each value runs in a straight line from its stage 4 figure to its last-stage one, for example
// speed from 2.2 to 4.0 and range from 6 to 12. Guards and patrols together stay between 0.3 and
// 0.55, which leaves a share for the chasers.
ZombieTuning TuningFor(int number) {
    const float t = Difficulty(number);
    ZombieTuning z;
    z.speed = 2.2f + 1.8f * t;
    z.range = 6.0f + 6.0f * t;
    z.runners = 0.05f + 0.5f * t;
    z.guards = 0.2f + 0.1f * t;
    z.patrols = 0.1f + 0.15f * t;
    z.heavy = 0.25f * t;
    return z;
}

// Stage 1: run, pick up coins, climb a low wall, pass a few sleepy zombies, reach the helicopter.
void Stage1(CourseBuilder& b) {
    ZombieTuning calm;
    calm.speed = 1.8f;
    calm.range = 4.5f;
    calm.guards = 0.6f;
    calm.patrols = 0.0f;
    b.StartArea();
    b.Runway(12.0f, true);
    b.Wall(1.2f, true);
    b.Runway(8.0f, true);
    // The 8 here, like the 16 and 26 in the next two scripts, repeats what ZombieCount returns for
    // the stage, so change both together.
    b.ZombieField(14.0f, 8, calm);
    b.Runway(8.0f, true);
    b.GoalArea();
}

// Stage 2: the slide under a low wall and the first hop over a gap, then a small crowd.
void Stage2(CourseBuilder& b) {
    ZombieTuning calm;
    calm.speed = 2.0f;
    calm.range = 5.0f;
    calm.patrols = 0.1f;
    b.StartArea();
    b.Runway(10.0f, true);
    b.LowWallPiece(true);
    b.Runway(8.0f, true);
    b.Gap(1.4f, 0.0f, true);
    b.Runway(6.0f, false);
    b.ZombieField(16.0f, 16, calm);
    b.Wall(1.6f, true);
    b.Runway(6.0f, true);
    b.GoalArea();
}

// Stage 3: up onto a terrace, down a ramp, a longer crowd with patrols, and the first key.
void Stage3(CourseBuilder& b) {
    ZombieTuning calm;
    calm.speed = 2.2f;
    calm.range = 6.0f;
    calm.patrols = 0.2f;
    b.StartArea();
    b.Runway(8.0f, true);
    b.StepUp(1.5f);
    b.Runway(8.0f, true);
    b.Ramp(8.0f, -1.5f, true);
    b.Runway(6.0f, false);
    b.ZombieField(20.0f, 26, calm);
    b.LowWallPiece(false);
    b.Wall(2.2f, true);
    // Asked straight after the wall is built, while it is still the latest one. Without a wall top
    // the stage gets no key.
    hd::Vector3 top;
    if (b.lastWallTop(top)) b.Key(top + hd::Vector3(0, CourseBuilder::kCoinHeight, 0));
    b.Runway(6.0f, true);
    b.GoalArea();
}

// Draw walks these values from 0 up to Count, so they must stay contiguous with Count last. Their
// order also decides which piece a given roll lands on.
enum class ePiece {
    Runway,
    Wall,
    StepUp,
    Drop,
    Gap,
    LowWall,
    Ramp,
    Bridge,
    SidePaths,
    Zombies,
    Islands,
    Stairs,
    Count
};

// How likely each piece is on a stage of difficulty t with its theme (0 climbing, 1 jumping,
// 2 horde, 3 mixed): early stages keep to the gentle pieces, later ones add the hard ones.
float Weight(ePiece p, float t, int theme) {
    // Weights are relative, not probabilities, and 0 rules a piece out. The thresholds on t bring
    // in side paths from stage 9, bridges from 14, stairs from 19 and islands from 28.
    float w = 0.0f;
    switch (p) {
        case ePiece::Runway:
            w = 0.6f;
            break;
        case ePiece::Wall:
            w = 1.0f + (theme == 0 ? 1.5f : 0.0f);
            break;
        case ePiece::StepUp:
            w = 0.5f + (theme == 0 ? 0.8f : 0.0f);
            break;
        case ePiece::Drop:
            w = 0.5f;
            break;
        case ePiece::Gap:
            w = 0.6f + t + (theme == 1 ? 1.5f : 0.0f);
            break;
        case ePiece::LowWall:
            w = 1.0f + (theme == 0 ? 0.5f : 0.0f);
            break;
        case ePiece::Ramp:
            w = 0.6f;
            break;
        case ePiece::Bridge:
            w = t < 0.1f ? 0.0f : 0.4f + t + (theme == 1 ? 1.0f : 0.0f);
            break;
        case ePiece::SidePaths:
            w = t < 0.05f ? 0.0f : 0.6f;
            break;
        case ePiece::Zombies:
            w = 1.2f + (theme == 2 ? 1.5f : 0.0f);
            break;
        case ePiece::Islands:
            w = t < 0.25f ? 0.0f : 0.3f + t + (theme == 1 ? 1.0f : 0.0f);
            break;
        case ePiece::Stairs:
            w = t < 0.15f ? 0.0f : 0.3f + (theme == 0 ? 0.8f : 0.0f);
            break;
        case ePiece::Count:
            break;
    }
    return w;
}

// Picks a piece with a chance proportional to its weight, leaving out the previous one so that a
// draw does not repeat it.
ePiece Draw(Dice& dice, float t, int theme, ePiece previous) {
    float total = 0.0f;
    for (int i = 0; i < static_cast<int>(ePiece::Count); ++i)
        if (static_cast<ePiece>(i) != previous) total += Weight(static_cast<ePiece>(i), t, theme);
    // The roll is used up weight by weight, and the piece that takes it below zero wins. At t = 0,
    // theme 3, after a Runway, the total is 5.4; a roll of 2.3 falls to 1.3, 0.8 and 0.3 past
    // Wall, StepUp and Drop, then Gap's 0.6 makes it negative.
    float r = dice.Range(0.0f, total);
    for (int i = 0; i < static_cast<int>(ePiece::Count); ++i) {
        const auto p = static_cast<ePiece>(i);
        if (p == previous) continue;
        r -= Weight(p, t, theme);
        if (r < 0.0f) return p;
    }
    // Reached when rounding in the subtractions leaves r at or just above zero.
    return ePiece::Runway;
}

void LaidOut(CourseBuilder& b, int number) {
    const float t = Difficulty(number);
    Dice& dice = b.dice();
    const int theme = static_cast<int>(dice.Next() % 4);
    // Where the loop stops adding pieces, from 90 to 400. The real course is longer, since the
    // last piece is laid whole and the closing pieces follow.
    const float length = 90.0f + 310.0f * std::pow(t, 0.9f);
    const float width = 12.0f - 4.0f * t;
    const ZombieTuning tuning = TuningFor(number);
    // The crowd is shared out among the zombie pieces; the last field takes what is left.
    int zombies_left = ZombieCount(number);
    const int fields = 2 + static_cast<int>(6 * t);
    // Division rounded up, so that the fields can hold the whole crowd: 500 zombies over 8 fields
    // gives 63 each, and the eighth takes the remaining 59.
    const int per_field = (zombies_left + fields - 1) / fields;
    const bool has_key = number % 3 == 0 || number % 7 == 0;
    bool key_placed = false;

    b.SetGimmickSpacing(14.0f - 4.0f * t);
    b.StartArea();
    b.Runway(6.0f, true);
    b.SetWidth(width);
    ePiece previous = ePiece::Runway;
    int zombie_pieces = 0;
    while (b.z() < length) {
        // The roll is made even if a field then replaces its result. On stage 4, with length 90
        // and 2 fields, the first field is forced past z = 15 and the second past z = 45.
        ePiece piece = Draw(dice, t, theme, previous);
        // Every stage gets its share of the crowd: past half the course, fields come first.
        if (zombies_left > 0 && zombie_pieces < fields &&
            b.z() > length * (zombie_pieces + 0.5f) / (fields + 1))
            piece = ePiece::Zombies;
        switch (piece) {
            case ePiece::Runway:
                b.Runway(dice.Range(5.0f, 10.0f), true);
                break;
            case ePiece::Wall:
                b.Wall(dice.Range(1.2f, 2.0f + 4.0f * t), dice.Chance(0.6f));
                break;
            case ePiece::StepUp:
                // Height is kept in a band by swapping the piece: above 9 a step up becomes a
                // drop, and below 1.5 a drop becomes a step up.
                if (b.y() > 9.0f)
                    b.Drop(dice.Range(1.0f, 2.5f));
                else
                    b.StepUp(dice.Range(1.0f, 1.5f + 2.0f * t));
                break;
            case ePiece::Drop:
                if (b.y() < 1.5f)
                    b.StepUp(dice.Range(1.0f, 2.0f));
                else
                    b.Drop(std::min(b.y(), dice.Range(0.8f, 2.5f)));
                break;
            case ePiece::Gap:
                b.Gap(dice.Range(1.2f, 1.4f + 0.4f * t), b.y() > 2.0f && dice.Chance(0.3f) ? 1.0f : 0.0f,
                      true);
                break;
            case ePiece::LowWall:
                b.LowWallPiece(dice.Chance(0.5f));
                break;
            case ePiece::Ramp: {
                // Above 6 the ramp goes down, at 1.5 or lower it goes up, and in between a roll
                // decides. That roll is made in the middle band only.
                const float rise = (b.y() > 6.0f || (b.y() > 1.5f && dice.Chance(0.5f)))
                                       ? -dice.Range(1.0f, 2.0f)
                                       : dice.Range(1.0f, 2.0f);
                b.Ramp(dice.Range(7.0f, 10.0f), rise, dice.Chance(0.5f));
                break;
            }
            case ePiece::Bridge:
                b.Bridge(dice.Range(6.0f, 8.0f + 6.0f * t), 3.2f - 1.4f * t, dice.Chance(0.7f));
                break;
            case ePiece::SidePaths: {
                // These zombies come out of the shared crowd, but the piece does not count towards
                // zombie_pieces.
                const int guards = std::min(zombies_left, 6 + static_cast<int>(20 * t));
                zombies_left -= guards;
                b.SidePaths(dice.Range(10.0f, 14.0f), dice.Range(1.5f, 2.5f + 2.0f * t), guards, tuning,
                            has_key && !key_placed);
                key_placed = key_placed || has_key;
                break;
            }
            case ePiece::Zombies: {
                // Once the last planned field has emptied the crowd, a later Zombies draw lays a
                // 12-unit field with nobody in it.
                const int count =
                    zombie_pieces + 1 >= fields ? zombies_left : std::min(zombies_left, per_field);
                // Denser crowds on longer fields: about two square units per zombie at the most.
                const float field = std::max(12.0f, count * 2.0f / width);
                b.ZombieField(std::min(field, 60.0f), count, tuning);
                zombies_left -= count;
                ++zombie_pieces;
                break;
            }
            case ePiece::Islands:
                b.Islands(dice.Int(2, 3 + static_cast<int>(2 * t)), dice.Range(1.2f, 1.4f + 0.4f * t), true);
                break;
            case ePiece::Stairs:
                b.Stairs(dice.Int(2, 3), dice.Range(1.0f, 1.5f));
                break;
            case ePiece::Count:
                break;
        }
        previous = piece;
    }
    // The course can reach its length with zombies left over; this field takes them so that the
    // stage still holds ZombieCount(number).
    if (zombies_left > 0) b.ZombieField(std::max(12.0f, zombies_left * 2.0f / width), zombies_left, tuning);
    // Must come before the closing runway: the fallback point lies 2 units past the current front,
    // and that runway is what puts ground under it.
    if (has_key && !key_placed) {
        hd::Vector3 top;
        if (b.lastWallTop(top))
            b.Key(top + hd::Vector3(0, CourseBuilder::kCoinHeight, 0));
        else
            b.Key({1.5f, b.y() + CourseBuilder::kCoinHeight, b.z() + 2.0f});
    }
    b.Runway(6.0f, true);
    b.GoalArea();
}

}  // namespace

// Stages 1 to 5 give 1, 6 to 10 give 2, 16 to 20 give 4, and 21 is back at 1. Numbers below 1
// count as 1.
int EnvironmentOf(int number) {
    return (std::max(number, 1) - 1) / 5 % 4 + 1;
}

int ZombieCount(int number) {
    if (number <= 3) return number == 1 ? 8 : number == 2 ? 16 : 26;
    if (number >= 80) return kZombieMax;
    // Dividing by 76 makes the curve arrive at 500 exactly at stage 80. Stage 4 gives 30 and stage
    // 42, halfway, gives 235.
    const float t = (number - 4) / 76.0f;
    return std::min(kZombieMax, static_cast<int>(std::lround(30.0f + 470.0f * std::pow(t, 1.2f))));
}

StagePlan GenerateStage(int number) {
    StagePlan plan = NewPlan(number, false, EnvironmentOf(number));
    CourseBuilder b(plan, 0x5eed0000ull + static_cast<uint64_t>(number));
    switch (number) {
        case 1:
            Stage1(b);
            break;
        case 2:
            Stage2(b);
            break;
        case 3:
            Stage3(b);
            break;
        default:
            LaidOut(b, number);
            break;
    }
    return plan;
}

StagePlan GenerateBonus(int number) {
    // The bonus runs visit the environments in turn; each is a different coin run of about
    // 100 units, with no zombies, that a good run clears well inside 30 seconds.
    StagePlan plan = NewPlan(number, true, (number - 1) % 4 + 1);
    // A different seed base from GenerateStage, so that a bonus stage does not share the dice of
    // the normal stage with its number.
    CourseBuilder b(plan, 0xb0b05000ull + static_cast<uint64_t>(number));
    b.SetGimmickSpacing(0.0f);
    b.StartArea();
    b.SetWidth(10.0f);
    switch ((number - 1) % 6) {
        case 0:  // straight lines and a sway
            // Coins are placed before their runway because Runway moves z() on. Ten coins 1.5
            // apart span 13.5 units, inside the 16 that follow.
            b.CoinLine(b.z(), 10, 1.5f, 0, 0);
            b.Runway(16.0f, false);
            b.CoinLine(b.z(), 12, 1.5f, 0, 2.5f);
            b.Runway(18.0f, false);
            b.Ramp(8.0f, 1.5f, true);
            b.CoinLine(b.z(), 10, 1.5f, 0, 0);
            b.Runway(16.0f, false);
            break;
        case 1:  // a slalom over hops
            b.CoinLine(b.z(), 10, 1.6f, 0, 3.0f);
            b.Runway(16.0f, false);
            b.Gap(1.4f, 0.0f, true);
            b.CoinLine(b.z(), 10, 1.6f, 0, -3.0f);
            b.Runway(16.0f, false);
            b.Gap(1.4f, 0.0f, true);
            b.Runway(10.0f, true);
            break;
        case 2:  // up the terraces
            b.Runway(8.0f, true);
            b.StepUp(1.2f);
            b.Runway(8.0f, true);
            b.StepUp(1.2f);
            b.Runway(8.0f, true);
            // The ramp gives back the two steps of 1.2.
            b.Ramp(10.0f, -2.4f, true);
            b.Runway(12.0f, true);
            break;
        case 3:  // slides and climbs
            b.Runway(8.0f, true);
            b.LowWallPiece(true);
            b.Wall(1.5f, true);
            b.Runway(8.0f, true);
            b.LowWallPiece(true);
            b.Runway(10.0f, true);
            break;
        case 4:  // island hopping
            b.Runway(8.0f, true);
            b.Islands(4, 1.3f, true);
            b.Runway(10.0f, true);
            break;
        default:  // a bit of everything
            b.Runway(8.0f, true);
            b.Bridge(10.0f, 3.0f, true);
            b.Runway(6.0f, true);
            b.Gap(1.4f, 0.0f, true);
            b.Wall(1.4f, true);
            b.Runway(8.0f, true);
            break;
    }
    b.GoalArea();
    return plan;
}

}  // namespace stages
