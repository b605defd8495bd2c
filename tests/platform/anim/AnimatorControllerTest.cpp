/*
 * Checks how controllers are parsed, how they find their clips and bones, and what is left when
 * something is missing. Errors in the controller text make the parse fail, whereas a missing clip
 * or bone is only logged and the rest keeps running. Most tests build from text through the
 * fixture, while the library tests read real files under the assets path. The captured log shows
 * that a problem was reported, and the Animator's state shows that it did no harm.
 */
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/anim/AnimationHash.h"
#include "platform/content/LayoutLoader.h"

namespace {

using AnimatorControllerTest = AnimFixture;

TEST_F(AnimatorControllerTest, MalformedControllersNameTheFileAndThePlace) {
    // Each text is a small controller with a fault at the place its error names. Only the layer
    // after the first is faulted for having no name, since the first falls back to a default. The
    // trigger "Go" is refused both when it is not declared and when it is declared as a Float.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"layers": [)", "test.json: [json.exception.parse_error"},
        {R"({"layers": []})", "test.json: /layers: a controller needs at least one layer"},
        {R"({"layers": [{"states": []}]})", "/layers/0/states: a layer needs at least one state"},
        {R"({"layers": [{"states": [{"name": "A"}]}, {"states": [{"name": "B"}]}]})",
         "/layers/1/name: is required"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
         "/layers/0/states/1/name: \"A\" is declared twice"},
        {R"({"layers": [{"states": [{"name": "Any State"}]}]})", "/layers/0/states/0/name: a state name"},
        {R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B"}]})",
         "/layers/0/defaultState: no state \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]}]})",
         "/layers/0/transitions/0/to: no state \"Z\" in this layer"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "Go"}]}]})",
         "/layers/0/transitions/0/trigger: \"Go\" is no trigger parameter"},
        {R"({"parameters": [{"name": "Go", "type": "Float"}],
             "layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "Go"}]}]})",
         "/layers/0/transitions/0/trigger: \"Go\" is no trigger parameter"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "/layers/0/transitions/0/to: a transition needs a trigger or an exit time"},
        {R"({"parameters": [{"name": "Go", "type": "Trigger"}], "layers": [{"states": [{"name": "A"}],
             "transitions": [{"from": "Any State", "to": "A", "trigger": "Go", "exitTime": 1}]}]})",
         "/layers/0/transitions/0/exitTime: a transition from any state has no exit time"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1,
             "duration": -1}]}]})",
         "/layers/0/transitions/0/duration: must be 0 or more seconds"},
        {R"({"parameters": [{"name": "S", "type": "Bool"}], "layers": [{"states": [{"name": "A"}]}]})",
         "/parameters/0/type: unknown value \"Bool\""},
        {R"({"parameters": [{"name": "S", "type": "Trigger"}, {"name": "S", "type": "Float"}],
             "layers": [{"states": [{"name": "A"}]}]})",
         "/parameters/1/name: \"S\" is declared twice"},
        {R"({"layers": [{"states": [{"name": "A", "speedParameter": "S"}]}]})",
         "/layers/0/states/0/speedParameter: \"S\" is no float parameter"},
        {R"({"layers": [{"states": [{"name": "A", "sped": 2}]}]})", "/layers/0/states/0/sped: unknown key"},
        {R"({"layers": [{"weight": 2, "states": [{"name": "A"}]}]})", "/layers/0/weight: lies in [0, 1]"},
    };
    for (const Case& c : cases) {
        // No text here names a clip, so this loader only fills the parameter, and its message
        // should not turn up in an error.
        auto r = hd::AnimatorController::Parse(c.text, "test.json", [](std::string_view) {
            return hd::Result<std::shared_ptr<const hd::AnimationClip>>::Fail("no clips here");
        });
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << "got: " << r.error();
    }
}

TEST_F(AnimatorControllerTest, AMissingClipIsLoggedAndItsStateStillRuns) {
    auto controller = Controller(R"({"layers": [{"states": [{"name": "A", "clip": "gone.json"}]}]})");
    ASSERT_NE(controller, nullptr);
    // The line joins the controller's file, the place of the clip key and the loader's own error,
    // so the broken reference can be found from the log alone.
    EXPECT_TRUE(Logged("test.json: /layers/0/states/0/clip: gone.json: cannot be opened")) << logs().size();
    EXPECT_EQ(controller->layers[0].states[0].clip, nullptr);
    EXPECT_EQ(controller->layers[0].name, "Base Layer");
    // With no clip to give a length, the state counts as 1 s long, so half a second reads as 0.5.
    auto* a = rig->AddComponent<hd::Animator>();
    a->SetController(controller);
    a->Advance(0.5f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f)
        << "a state without a clip lasts 1 s";
}

// The three rows fail at different stages: opening the file, checking the path, and reading the
// content. The last is a real clip file, whose length key has no meaning in a controller.
TEST_F(AnimatorControllerTest, AControllerFileThatCannotBeReadGivesAnEmptyOneThatKeepsThePose) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"anim/controllers/none_such.json", "anim/controllers/none_such.json: cannot open"},
        {"../outside.json", "../outside.json: must be a relative path inside the assets folder"},
        {"anim/clips/ExampleRunner_Idle.json", "anim/clips/ExampleRunner_Idle.json: /length: unknown key"},
    };
    for (const auto& c : cases) {
        // Without this, a line from an earlier row could satisfy the checks below.
        logs().clear();
        auto controller = hd::AnimationLibrary::ControllerOrEmpty(c.path);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->layers.empty());
        EXPECT_TRUE(Logged(c.error)) << c.path << ": " << (logs().empty() ? "" : logs().back().text);

        // A pose away from the origin, so that a write of default values to the bone would show.
        bone->setLocalPosition({1, 2, 3});
        auto* a = rig->AddComponent<hd::Animator>();
        a->SetController(controller);
        a->SetTrigger("Run00");  // warned, not fatal
        EXPECT_TRUE(Logged("has no trigger parameter \"Run00\""));
        a->ResetAllTriggers();
        a->Advance(0.1f);
        EXPECT_FALSE(a->IsInTransition(0));
        // With no layers there is no state to report, and the hash reads 0.
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
        EXPECT_EQ(bone->localPosition(), (hd::Vector3{1, 2, 3}));
        // The rig serves all rows, and each row adds an Animator of its own.
        hd::Destroy(a);
    }
}

// The clip reaches Tip twice, once by its path below the rig and once by its bare name. The parser
// refuses two tracks with the same bone text, but these differ, so both load and each sets its own
// part of the transform. Tail matches nothing and must not stop the tracks after it.
TEST_F(AnimatorControllerTest, BonesAreFoundByPathOrNameAndAMissingOneIsReportedOnce) {
    hd::GameObject::Create("Tip", bone);  // Rig/Bone/Tip
    clip_files["c.json"] = R"({"name": "Reach", "length": 1, "tracks": [
        {"bone": "Bone/Tip", "position": [[0, [0, 1, 0]]]}, {"bone": "Tail", "position": [[0, [0, 2, 0]]]},
        {"bone": "Tip", "rotation": [[0, [0, 90, 0]]]}, {"bone": "Other", "position": [[0, [3, 0, 0]]]}]})";
    auto* a = AnimatorWith(R"({"layers": [{"states": [{"name": "A", "clip": "c.json"}]}]})");
    a->Advance(0.1f);
    // The second update looks for a repeated warning about Tail.
    a->Advance(0.1f);
    hd::Transform* tip = bone->Find("Tip");
    EXPECT_EQ(tip->localPosition(), (hd::Vector3{0, 1, 0}));
    EXPECT_NEAR(tip->localEulerAngles().y, 90.0f, 1e-3f) << "a plain name finds the descendant";
    EXPECT_EQ(other->localPosition(), (hd::Vector3{3, 0, 0}));
    // Counted rather than looked up with Logged, which cannot tell one line from two.
    int warnings = 0;
    for (const auto& l : logs())
        warnings += l.text.find("animates bone \"Tail\", which the rig lacks") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Logged("Rig: clip \"Reach\""));
}

// The layout names a controller that does not exist. The load must still succeed and keep the
// Animator, left with no layers, so that one bad file does not cost the whole object.
TEST_F(AnimatorControllerTest, ARigWhoseControllerIsBrokenStillLoads) {
    auto r = hd::LayoutLoader::LoadFromText(
        R"({"name": "R", "components": [{"type": "Animator", "controller": "anim/controllers/none.json"}]})",
        "r.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(Logged("anim/controllers/none.json: cannot open"));
    auto* a = r.root->GetComponent<hd::Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layerCount(), 0);
}

TEST_F(AnimatorControllerTest, TheLibraryLoadsEachFileOnce) {
    // This reads a real asset, so the checks on states[1] below depend on the order of the states
    // in that file.
    auto first = hd::AnimationLibrary::Controller("anim/controllers/ExampleRunner.json");
    ASSERT_TRUE(first) << first.error();
    auto second = hd::AnimationLibrary::Controller("anim/controllers/ExampleRunner.json");
    ASSERT_TRUE(second);
    // Compares the pointers, not the contents: the second call must return the very same object.
    EXPECT_EQ(first.value(), second.value());
    auto clip = hd::AnimationLibrary::Clip("anim/clips/ExampleRunner_Run.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.value(), first.value()->layers[0].states[1].clip) << "controllers share the cached clips";
    // The full hash is taken over the layer name, a dot and the state name.
    EXPECT_EQ(first.value()->layers[0].states[1].full_hash,
              hd::AnimationHash::StringToHash("Base Layer.Run00"));
}

}  // namespace
