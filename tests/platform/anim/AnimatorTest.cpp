/*
 * Drives an Animator over a small two-layer controller and checks its state machine and the pose
 * it writes to the bones. Most tests set triggers or parameters, call Advance with exact time
 * steps, then read the state info or the bone positions. UpdateModesChooseTheClock runs whole
 * frames instead, to see which clock feeds the animator. Setting the same controller again puts
 * the layers back in their default states, which lets the rows of a table start alike.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "AnimFixture.h"
#include "platform/anim/AnimationHash.h"
#include "platform/core/Time.h"

namespace {

using hd::AnimationHash;

// Base layer: A slides Bone along x (looping, 1 s), B holds it at x = 10 (once, 0.5 s), C has no clip.
// Upper layer (weight 0 by default): Lift raises Bone to y = 4 and leaves Other alone.
constexpr const char* kController = R"({
  "parameters": [{"name": "GoA", "type": "Trigger"}, {"name": "GoB", "type": "Trigger"},
                 {"name": "Lift", "type": "Trigger"}, {"name": "Rate", "type": "Float", "default": 1}],
  "layers": [
    {"defaultState": "A",
     "states": [{"name": "A", "clip": "slide.json", "speedParameter": "Rate"},
                {"name": "B", "clip": "hold.json"}, {"name": "C"}],
     "transitions": [{"from": "A", "to": "B", "trigger": "GoB", "duration": 0.25},
                     {"from": "B", "to": "A", "exitTime": 1, "duration": 0},
                     {"from": "Any State", "to": "A", "trigger": "GoA", "duration": 0.1, "canTransitionToSelf": false}]},
    {"name": "Upper", "weight": 0, "defaultState": "Rest",
     "states": [{"name": "Rest"}, {"name": "Lift", "clip": "lift.json"}],
     "transitions": [{"from": "Any State", "to": "Lift", "trigger": "Lift", "duration": 0}]}
  ]
})";

class AnimatorTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // Slide and Hold give Other different z values, 1 and 2, so a blend of the two shows on a
        // bone that neither clip moves over time.
        clip_files["slide.json"] = R"({"name": "Slide", "length": 1, "loop": true, "tracks": [
            {"bone": "Bone", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]},
            {"bone": "Other", "position": [[0, [0, 0, 1]]]}]})";
        clip_files["hold.json"] = R"({"name": "Hold", "length": 0.5, "tracks": [
            {"bone": "Bone", "position": [[0, [10, 0, 0]]]}, {"bone": "Other", "position": [[0, [0, 0, 2]]]}]})";
        clip_files["lift.json"] = R"({"name": "Lift", "length": 1, "loop": true, "tracks": [
            {"bone": "Bone", "position": [[0, [0, 4, 0]]]}]})";
        // Comes last because parsing the controller looks the clips up at once.
        animator = AnimatorWith(kController);
    }
    void TearDown() override {
        // The time scale is global, and a test that left it at 0 would freeze the ones after it.
        hd::Time::setTimeScale(1.0f);
        AnimFixture::TearDown();
    }

    static int H(const char* name) { return AnimationHash::StringToHash(name); }
    // Compares the short name only, so the layer is told apart by its index. During a cross-fade
    // the current state is still the one being left.
    bool Plays(int layer, const char* state) const {
        return animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == H(state);
    }
    // A null name asks that there be no next state, which the animator reports as hash 0.
    bool Next(int layer, const char* state) const {
        return animator->GetNextAnimatorStateInfo(layer).shortNameHash == (state ? H(state) : 0);
    }

    hd::Animator* animator = nullptr;
};

// Each script starts from state A with no trigger set. The flags at the end of a row tell a
// trigger that was used or cleared from one that still waits.
TEST_F(AnimatorTest, TriggersAreConsumedByTheirTransitionOrWait) {
    struct Case {
        const char* what;
        std::function<void(hd::Animator&)> script;
        bool in_transition;
        const char* current;
        const char* next;  // null: none
        bool go_a, go_b;   // still set afterwards
    };
    const Case cases[] = {
        {"a transition consumes its trigger",
         [](hd::Animator& a) {
             a.SetTrigger("GoB");
             a.Advance(0.01f);
         },
         true, "A", "B", false, false},
        {"a trigger set during a cross-fade waits for its end",
         [](hd::Animator& a) {
             a.SetTrigger("GoB");
             a.Advance(0.01f);
             a.SetTrigger("GoA");
             // Only 0.1 s of the 0.25 s cross-fade has passed, so GoA stays set.
             a.Advance(0.1f);
         },
         true, "A", "B", true, false},
        {"... and then fires",
         [](hd::Animator& a) {
             a.SetTrigger("GoB");
             a.Advance(0.01f);
             a.SetTrigger("GoA");
             // The 0.3 s step outlasts the 0.25 s cross-fade. B becomes the current state, and the
             // same update then takes GoA and starts the next fade, from B back to A.
             a.Advance(0.3f);
         },
         true, "B", "A", false, false},
        {"ResetAllTriggers clears them before they fire",
         [](hd::Animator& a) {
             a.SetTrigger("GoB");
             // Triggers can also be set by hash, and the reset must clear both kinds.
             a.SetTrigger(H("GoA"));
             a.ResetAllTriggers();
             a.Advance(0.1f);
         },
         false, "A", nullptr, false, false},
        {"ResetTrigger clears one",
         [](hd::Animator& a) {
             a.SetTrigger("GoB");
             a.SetTrigger("GoA");
             a.ResetTrigger("GoB");
             a.Advance(0.1f);
         },
         false, "A", nullptr, true, false},
        {"a trigger no transition takes stays set (no transition to self)",
         [](hd::Animator& a) {
             a.SetTrigger("GoA");
             a.Advance(0.1f);
         },
         false, "A", nullptr, true, false},
    };
    for (const Case& c : cases) {
        // Starts the state machine afresh, so triggers and half-done fades from the row before do
        // not leak into this one.
        animator->SetController(animator->controller());
        c.script(*animator);
        EXPECT_EQ(animator->IsInTransition(0), c.in_transition) << c.what;
        EXPECT_TRUE(Plays(0, c.current)) << c.what;
        EXPECT_TRUE(Next(0, c.next)) << c.what;
        EXPECT_EQ(animator->GetTrigger(H("GoA")), c.go_a) << c.what;
        EXPECT_EQ(animator->GetTrigger(H("GoB")), c.go_b) << c.what;
    }
}

// The steps build on each other and cannot be reordered. In the third, B has run 0.1 + 0.2 = 0.3 s
// of its 0.5 s, which gives 0.6. In the fourth it reaches 0.5 s, its exit time of 1, and A starts
// from 0 with no time carried over.
TEST_F(AnimatorTest, TransitionsCrossFadeForTheirDurationAndLeaveAtExitTimes) {
    animator->SetTrigger("GoB");
    struct Step {
        float dt;
        bool in_transition;
        const char* current;
        float normalized;  // of the current state
        const char* next;
        float next_normalized;
    };
    const Step steps[] = {
        {0.1f, true, "A", 0.1f, "B", 0.0f},    // the trigger is taken after this update's advance
        {0.1f, true, "A", 0.2f, "B", 0.2f},    // B runs 0.1 s of its 0.5 s
        {0.2f, false, "B", 0.6f, nullptr, 0},  // 0.3 s >= 0.25 s: the cross-fade is over
        {0.2f, false, "A", 0.0f, nullptr, 0},  // B reached its exit time 1: straight (duration 0) to A
        {0.3f, false, "A", 0.3f, nullptr, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        animator->Advance(s.dt);
        EXPECT_EQ(animator->IsInTransition(0), s.in_transition) << "step " << i;
        EXPECT_TRUE(Plays(0, s.current)) << "step " << i;
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, s.normalized, 1e-5f)
            << "step " << i;
        EXPECT_TRUE(Next(0, s.next)) << "step " << i;
        // Without a next state the expected time in the table is only a filler.
        if (s.next) {
            EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, s.next_normalized, 1e-5f)
                << "step " << i;
        }
        ++i;
    }
    EXPECT_FALSE(animator->IsInTransition(1)) << "the other layer did not move";
}

TEST_F(AnimatorTest, StatesAreKnownByFullPathAndShortNameHashes) {
    const hd::AnimatorStateInfo base = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(base.fullPathHash, H("Base Layer.A"));
    EXPECT_EQ(base.shortNameHash, H("A"));
    EXPECT_TRUE(base.IsName("Base Layer.A"));
    EXPECT_TRUE(base.IsName("A"));
    EXPECT_FALSE(base.IsName("Upper.A"));
    EXPECT_TRUE(base.loop);
    EXPECT_FLOAT_EQ(base.length, 1.0f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).fullPathHash, H("Upper.Rest"));
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(animator->GetLayerIndex("Base Layer"), 0);

    // Play switches at once, with no Advance needed before the new state can be read.
    ASSERT_TRUE(animator->Play("Base Layer.C"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash, H("Base Layer.C"));
    // An unknown state is refused through the return value.
    EXPECT_FALSE(animator->Play("Nowhere"));

    // A layer the controller lacks reads as idle, and says so once.
    EXPECT_FALSE(animator->IsInTransition(3));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(3).fullPathHash, 0);
    // Layer 3 has been asked for twice by now, so its warning is already logged and a further
    // query must add no line.
    const auto warnings = logs().size();
    EXPECT_FALSE(animator->IsInTransition(3));
    EXPECT_EQ(logs().size(), warnings);
    EXPECT_TRUE(Logged("no layer 3"));
}

TEST_F(AnimatorTest, PlaybackSpeedStateSpeedAndSpeedParameterMultiply) {
    // The expected value is 0.25 s * speed * rate over A's length of 1 s, so 0.5 and 2 cancel out
    // to 0.25. A negative speed does not run the state backwards: its time stays at 0.
    struct Case {
        float speed, rate, expected;  // normalised time of A after 0.25 s
    } cases[] = {{1, 1, 0.25f}, {2, 1, 0.5f}, {1, 3, 0.75f}, {0, 1, 0.0f}, {0.5f, 2, 0.25f}, {-1, 1, 0.0f}};
    for (const Case& c : cases) {
        animator->SetController(animator->controller());
        animator->speed = c.speed;
        animator->SetFloat("Rate", c.rate);
        animator->Advance(0.25f);
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-5f)
            << "speed " << c.speed << " rate " << c.rate;
        // The reported speed covers the state and its parameter but not the animator's own speed,
        // so speed 2 with rate 1 still reads 1.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).speed, c.rate, 1e-6f);
    }
    // Cross-fades follow the playback speed too: 0.25 s at speed 2 is over after 0.125 s.
    animator->SetController(animator->controller());
    animator->speed = 2.0f;
    animator->SetTrigger("GoB");
    // A step of zero takes the trigger without moving time, so the fade is measured from exactly
    // here.
    animator->Advance(0.0f);
    // At speed 2 this counts as 0.24 s, just short of 0.25, and the next 0.01 s brings it to 0.26.
    animator->Advance(0.12f);
    EXPECT_TRUE(animator->IsInTransition(0));
    animator->Advance(0.01f);
    EXPECT_FALSE(animator->IsInTransition(0));
}

// The upper layer replaces the base pose in proportion to its weight and does not add to it.
TEST_F(AnimatorTest, OverrideLayersBlendByWeightOnlyOnTheirOwnBones) {
    struct Case {
        float weight;
        float bone_y;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}};
    for (const Case& c : cases) {
        animator->SetController(animator->controller());
        animator->SetTrigger("Lift");
        animator->SetLayerWeight(1, c.weight);
        // The change to Lift has duration 0, so this one update is enough to have the layer fully
        // in that state.
        animator->Advance(0.5f);
        ASSERT_TRUE(Plays(1, "Lift"));
        // Base: A at 0.5 s puts Bone at x = 0.5; Lift's position key is (0, 4, 0).
        EXPECT_NEAR(bone->localPosition().y, c.bone_y, 1e-5f) << "weight " << c.weight;
        // Lift's key has x = 0, which pulls the base value of 0.5 down as the weight grows: at
        // weight 0.5 it is 0.25.
        EXPECT_NEAR(bone->localPosition().x, 0.5f * (1.0f - c.weight), 1e-5f) << "weight " << c.weight;
        EXPECT_NEAR(other->localPosition().z, 1.0f, 1e-5f) << "Lift does not name Other";
    }
    // Weights outside 0 to 1 are clamped to the nearer end.
    animator->SetLayerWeight(1, 1.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
    animator->SetLayerWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    animator->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f) << "the base layer always counts fully";
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesOfBothStates) {
    animator->SetTrigger("GoB");
    animator->Advance(0.0f);
    // Both states advance during the fade, so A has slid to x = 0.125 by now while B stands at 10.
    animator->Advance(0.125f);  // half of the 0.25 s cross-fade
    ASSERT_TRUE(animator->IsInTransition(0));
    // Equal shares give (0.125 + 10) / 2 = 5.0625.
    EXPECT_NEAR(bone->localPosition().x, (0.125f + 10.0f) / 2, 1e-4f);
    EXPECT_NEAR(other->localPosition().z, 1.5f, 1e-5f);
    // The fade has now run 0.325 s and is over, and B, at 0.65 of its length, has not yet reached
    // its exit time.
    animator->Advance(0.2f);
    EXPECT_NEAR(bone->localPosition().x, 10.0f, 1e-5f);
}

TEST_F(AnimatorTest, UpdateModesChooseTheClock) {
    hd::Time::setTimeScale(0.0f);
    Frame(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f)
        << "scaled time stands still";
    animator->updateMode = hd::eAnimatorUpdateMode::UnscaledTime;
    Frame(3);
    // State A lasts 1 s at rate 1, so its normalised time equals the seconds played.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f / hd::Time::targetFrameRate(),
                1e-4f);

    hd::Time::setTimeScale(1.0f);
    animator->SetController(animator->controller());
    animator->updateMode = hd::eAnimatorUpdateMode::AnimatePhysics;
    // The fixed clock moves in steps of its own, so the test measures how far it went rather than
    // deriving that from the number of frames.
    const float fixed_before = hd::Time::fixedTime();
    Frame(5);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, hd::Time::fixedTime() - fixed_before,
                1e-4f);
    // Without this, the comparison above would also pass if neither clock had moved.
    EXPECT_GT(hd::Time::fixedTime(), fixed_before);

    animator->setEnabled(false);  // a disabled animator holds still
    const float held = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frame(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held);
}

TEST_F(AnimatorTest, ACloneRunsOnItsOwnBones) {
    animator->Advance(0.25f);
    // Cloned a quarter of the way through A, so there is a running state to carry over.
    hd::GameObject* copy = hd::Instantiate(*rig);
    auto* copied = copy->GetComponent<hd::Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(copied->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-6f) << "state is copied";
    copied->SetTrigger("GoB");
    copied->Advance(0.0f);
    // Long enough to finish the 0.25 s fade, which leaves B alone to place the clone's Bone at x =
    // 10.
    copied->Advance(0.3f);
    EXPECT_NEAR(copy->transform()->Find("Bone")->localPosition().x, 10.0f, 1e-5f);
    // The original was last posed at 0.25 s. Had the clone kept references to the old bones, this
    // one would have moved to 10.
    EXPECT_NEAR(bone->localPosition().x, 0.25f, 1e-5f) << "the original's bones are untouched";
}

}  // namespace
