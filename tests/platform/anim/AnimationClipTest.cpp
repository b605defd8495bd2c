/*
 * Checks clip parsing and sampling without a scene or an Animator. Clips are written as JSON text
 * and parsed, a time is mapped into the clip by WrapTime, and the track is sampled at the result.
 * Malformed texts must fail with an error that names the file and the place inside it.
 */
#include "platform/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/math/Quaternion.h"

namespace {

// A failed parse is recorded as a test failure and yields an empty clip, since a helper that
// returns a value cannot use ASSERT.
hd::AnimationClip Parsed(const std::string& text) {
    auto r = hd::AnimationClip::Parse(text, "clip.json");
    EXPECT_TRUE(r) << r.error();
    return r ? std::move(r).value() : hd::AnimationClip{};
}

TEST(AnimationClipTest, LoopingClipsWrapAndOnceClipsHoldTheirEnds) {
    const std::string tracks =
        R"("tracks": [{"bone": "B", "position": [[0.25, [1, 0, 0]], [0.75, [3, 0, 0]]]}])";
    const hd::AnimationClip looping = Parsed(R"({"name": "L", "length": 1, "loop": true, )" + tracks + "}");
    const hd::AnimationClip once = Parsed(R"({"name": "O", "length": 1, )" + tracks + "}");
    // Expected x for the same clock reading on both clips. At 10.625 s the looping clip wraps to
    // 0.625, three quarters of the way from the key at 0.25 to the one at 0.75, so x = 1 + 0.75 *
    // 2 = 2.5. The other clip stays at its end, x = 3. At -0.5 s the loop wraps to 0.5, while the
    // other clip holds its start.
    struct Case {
        float seconds;
        float loop_x, once_x;
    } cases[] = {
        {0.0f, 1, 1},   // before the first key: the first key
        {0.5f, 2, 2},   // halfway between keys
        {0.9f, 3, 3},   // after the last key: the last key
        {1.5f, 2, 3},   // a second lap, or held at the end
        {-0.5f, 2, 1},  // played backwards
        {10.625f, 2.5f, 3},
    };
    for (const Case& c : cases) {
        const auto& lt = looping.tracks[0];
        EXPECT_NEAR(hd::AnimationClip::SamplePosition(lt, looping.WrapTime(c.seconds)).x, c.loop_x, 1e-5f)
            << c.seconds;
        EXPECT_NEAR(hd::AnimationClip::SamplePosition(once.tracks[0], once.WrapTime(c.seconds)).x, c.once_x,
                    1e-5f)
            << c.seconds;
    }
    // A clock run to infinity (a huge speed) wraps to NaN: the first key, not a read past the keys.
    const float runaway = looping.WrapTime(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(runaway));
    EXPECT_EQ(hd::AnimationClip::SamplePosition(looping.tracks[0], runaway).x, 1.0f);
}

TEST(AnimationClipTest, RotationsInterpolateOnTheShorterArcFromEulerOrQuaternionKeys) {
    // 0 to 90 degrees about y, the second key written as a quaternion with the opposite sign.
    const float s = std::sqrt(0.5f);
    // Three numbers in a key are Euler degrees, four are a quaternion as x, y, z, w. Negating all
    // four leaves the rotation the same but makes the dot product with the first key negative, so
    // blending without a sign flip would take the 270 degree way round.
    const hd::AnimationClip clip = Parsed(R"({"name": "R", "length": 1, "tracks": [{"bone": "B", "rotation":
        [[0, [0, 0, 0]], [1, [0, )" + std::to_string(-s) +
                                          ", 0, " + std::to_string(-s) + "]]]}]}");
    const auto& track = clip.tracks[0];
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const hd::Quaternion q = hd::AnimationClip::SampleRotation(track, t);
        const hd::Vector3 f = q * hd::Vector3::forward();
        // The heading of the turned forward vector gives the angle about y. The tolerance leaves
        // room for a normalised linear blend, which at t = 0.25 gives about 21.6 degrees where a
        // constant turn gives 22.5.
        EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 90.0f * t, 1.5f) << "t " << t;
        EXPECT_NEAR(hd::Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(AnimationClipTest, MalformedClipsNameTheFileAndThePlace) {
    // The place is written as a path of keys and indices, so /tracks/0/position/1/0 is the time of
    // the second position key of the first track. The length 1e39 is valid JSON but lies beyond
    // the range of a float.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"name": "A", "length": 1, "tracks": [)", "clip.json: [json.exception.parse_error"},
        {R"([])", "clip.json: /: expected an object"},
        {R"({"name": "A", "tracks": []})", "clip.json: /length: is required"},
        {R"({"name": "A", "length": 0, "tracks": []})", "clip.json: /length: must be above 0"},
        {R"({"name": "A", "length": 1, "tracks": [], "lenght": 2})", "clip.json: /lenght: unknown key"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B"}]})", "/tracks/0/bone: the track has no keys"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "position": [[0.5, [0, 0, 0]], [0.5, [1, 0, 0]]]}]})",
         "/tracks/0/position/1/0: key times must increase"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "position": [[2, [0, 0, 0]]]}]})",
         "/tracks/0/position/0/0: key times lie between 0 and the clip's length"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "position": [[0, [0, 0]]]}]})",
         "/tracks/0/position/0/1: expected [x, y, z]"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0, [0, 0, 0, 0]]]}]})",
         "/tracks/0/rotation/0/1: a quaternion of length zero"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0, [0, "x", 0]]]}]})",
         "/tracks/0/rotation/0/1/1: expected a number"},
        {R"({"name": "A", "length": 1e39, "tracks": []})", "/length: expected a finite number"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0, [0, 0, 0]]]},
                                                   {"bone": "B", "position": [[0, [0, 0, 0]]]}]})",
         "/tracks/1/bone: \"B\" has a track already"},
    };
    for (const Case& c : cases) {
        auto r = hd::AnimationClip::Parse(c.text, "clip.json");
        // Stops here on a clip that parses, as there is then no error to read below.
        ASSERT_FALSE(r) << c.text;
        // A substring match lets rows leave out the file name and keeps the JSON library's own
        // wording out of the test.
        EXPECT_NE(r.error().find(c.error), std::string::npos) << "got: " << r.error();
    }
}

}  // namespace
