#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "crowd/zombie/ZombieVariants.h"
#include "platform/io/Result.h"
#include "platform/math/Color.h"

/// What the showcase shows, read from assets/showcase/Showcase.json: the runner rig to show when
/// the resource pack has no runner models, the zombie variants, the effects with their captions,
/// and how long each motion, clip and effect stays on screen.
struct ShowcaseList {
    static constexpr std::string_view kPath = "showcase/Showcase.json";

    /// Where an effect is played: on the stand-in runner, on the ground beside it, on the parameter
    /// button or the tap point of the caption canvas.
    enum class ePlace { Runner, Ground, Button, Tap };
    struct Effect {
        int id = 0;
        std::string name;
        ePlace place = ePlace::Ground;
    };
    /// One colour look of the zombie body.
    using ZombieVariant = ZombieVariants::Variant;

    std::string runnerFallback = "anim/rigs/ExampleRunner.json";
    float motionSeconds = 1.6f;
    std::string zombieRig;
    std::vector<ZombieVariant> zombieVariants;
    float clipSeconds = 2.4f;
    std::vector<Effect> effects;
    float effectSeconds = 1.6f;

    /// Reads the list and the zombie variant file it names (paths under the assets folder); the
    /// error names the file, the key and the problem.
    static hd::Result<ShowcaseList> Load(std::string_view path = kPath);
    /// Parses a list's text; variant files are read from the assets folder.
    static hd::Result<ShowcaseList> Parse(std::string_view text, std::string_view source_name);
};
