/*
 * Loads a rig, single components and a small prop from JSON layouts and checks what they turn
 * into: mesh parts with materials, error texts for bad fields, and bones that move. Two players
 * are driven in different ways. The Animator gets triggers and then runs for a number of frames,
 * while the ClipPlayer gets one frame for its automatic start and is then stepped by hand with
 * Advance. Problems that do not stop a load are looked up in the collected log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AnimFixture.h"
#include "platform/anim/AnimationHash.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/content/LayoutLoader.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"

namespace {

using RigTest = AnimFixture;

TEST_F(RigTest, TheExampleRigLoadsWithItsPartsAndRunsItsController) {
    hd::GameObject* a = hd::LayoutLoader::Instantiate("anim/rigs/ExampleRunner.json");
    // The second rig never gets a trigger. If it moved below, the two instances would be sharing
    // animator state.
    hd::GameObject* b = hd::LayoutLoader::Instantiate("anim/rigs/ExampleRunner.json");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::vector<hd::MeshRenderer*> renderers;
    a->GetComponentsInChildren<hd::MeshRenderer>(renderers);
    EXPECT_EQ(renderers.size(), 16u);
    for (auto* r : renderers) {
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_NE(r->GetComponent<hd::MeshFilter>()->sharedMesh, nullptr);
    }
    auto* head = a->transform()->Find("Hips/Spine/Chest/Neck/Head")->GetComponent<hd::MeshRenderer>();
    EXPECT_EQ(head->sharedMaterial()->name(), "Skin");

    auto* animator = a->GetComponent<hd::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->layerCount(), 2);
    hd::Transform* leg_a = a->transform()->Find("Hips/UpperLegL");
    hd::Transform* leg_b = b->transform()->Find("Hips/UpperLegL");
    // The pose is copied before any frame runs. Both rigs come from the same file, so it serves as
    // the rest pose for leg_b too.
    const hd::Quaternion rest = leg_a->localRotation();

    animator->SetTrigger("Run00");
    Frame(10);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Run00"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash,
              hd::AnimationHash::StringToHash("Base Layer.Run00"));
    // The dot product of two unit quaternions is the cosine of half the angle between them. Below
    // 0.999 means the leg has turned by more than about 5 degrees, and above 0.9999 means less
    // than about 1.6 degrees.
    EXPECT_LT(hd::Quaternion::Dot(leg_a->localRotation(), rest), 0.999f) << "the leg swings";
    EXPECT_GT(hd::Quaternion::Dot(leg_b->localRotation(), rest), 0.9999f) << "the other rig still idles";
    // IsName accepts the bare state name as well as the path with the layer in front that was used
    // above.
    EXPECT_TRUE(b->GetComponent<hd::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    for (const auto& l : logs()) EXPECT_NE(l.level, hd::eLogLevel::Warning) << l.text;

    // The upper body waves for two laps, then leaves by its exit time.
    animator->SetTrigger("Wave");
    // Two frames after the trigger the blend may be running or already over, so the check takes
    // either and does not depend on the blend's length.
    Frame(2);
    EXPECT_TRUE(animator->IsInTransition(1) || animator->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    // By 17 frames after the trigger the blend must be over while the laps still run; by 77 frames
    // the layer must be back in its Empty state with no further trigger.
    Frame(15);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("UpperBody.Wave"));
    Frame(60);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));
}

TEST_F(RigTest, MeshPartFieldsAreChecked) {
    struct Case {
        const char* part;
        const char* error;
    } cases[] = {
        {R"({"type": "MeshPart", "shape": "Cone"})", "/components/0/shape: unknown value \"Cone\""},
        {R"({"type": "MeshPart", "size": [1, 0, 1]})", "/components/0/size: each side must be above 0"},
        {R"({"type": "MeshPart", "shape": "Capsule", "size": [1, 0.5, 1]})",
         "/components/0/size: a capsule is at least"},
        {R"({"type": "MeshPart", "shader": "Nope"})", "/components/0/shader: no shader \"Nope\""},
        {R"({"type": "MeshPart", "colour": "#fff"})", "/components/0/colour: unknown field"},
        {R"({"type": "ClipPlayer", "clips": "a.json"})", "/components/0/clips: expected an array of strings"},
    };
    for (const Case& c : cases) {
        // The case's component becomes the only entry of the list, which is why the expected paths
        // begin with /components/0. The error is searched for the text, so a case may give just
        // the start of a message, as the capsule one does.
        auto r = hd::LayoutLoader::LoadFromText(
            std::string(R"({"name": "P", "components": [)") + c.part + "]}", "part.json");
        ASSERT_FALSE(r) << c.part;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}

TEST_F(RigTest, AClipPlayerPlaysNamedClipsOnceOrLooping) {
    // The prop has no Animator, just a chain of arm bones. The Wave clip turns its UpperArmR, as
    // the angle check below shows.
    auto r = hd::LayoutLoader::LoadFromText(R"({"name": "Prop",
        "components": [{"type": "ClipPlayer", "clips": ["anim/clips/ExampleRunner_Wave.json", "anim/clips/none.json"],
                        "playOnStart": "Wave"}],
        "children": [{"name": "UpperArmR", "children": [{"name": "LowerArmR", "children": [{"name": "HandR"}]}]}]})",
                                            "prop.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(Logged("anim/clips/none.json: cannot open"))
        << "a missing clip is reported, the prop still loads";
    hd::GameObject* prop = hd::Instantiate(*r.root);
    auto* player = prop->GetComponent<hd::ClipPlayer>();
    // Two files are listed and one is missing: the failed one is left out of the list, not kept as
    // an empty entry.
    ASSERT_EQ(player->clips().size(), 1u);
    Frame();
    EXPECT_TRUE(player->IsPlaying("Wave")) << "started by playOnStart";
    hd::Transform* arm = prop->transform()->Find("UpperArmR");
    EXPECT_NEAR(arm->localEulerAngles().z, 150.0f, 0.01f);

    struct Case {
        bool loop;
        // The value goes to Advance in one step. The first two cases place the clip's length
        // between 0.5 and 1.01 seconds, so 10 seconds takes a looping run round many times.
        float after;  // seconds
        bool playing, finished;
    } cases[] = {{false, 0.5f, true, false},
                 {false, 1.01f, false, true},
                 {true, 1.01f, true, false},
                 {true, 10.0f, true, false}};
    for (const Case& c : cases) {
        // The first and third cases leave the clip playing, and Play must still succeed after them
        // without a Stop in between.
        ASSERT_TRUE(player->Play("Wave", c.loop));
        player->Advance(c.after);
        EXPECT_EQ(player->isPlaying(), c.playing) << c.loop << " " << c.after;
        EXPECT_EQ(player->isFinished(), c.finished) << c.loop << " " << c.after;
    }
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->Play("Dance"));
    EXPECT_TRUE(Logged("no clip \"Dance\""));
    // Without a name it plays its first clip, looping as the clip says.
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->IsPlaying("Wave"));
    player->Advance(10.0f);
    // The expected value is read from the clip, so the check holds whichever way the clip file
    // sets its loop flag.
    EXPECT_EQ(player->isPlaying(), player->clips().front()->loop);
    EXPECT_FALSE(prop->AddComponent<hd::ClipPlayer>()->Play()) << "one with no clips has nothing to play";
    EXPECT_TRUE(Logged("no clip to play"));
}

}  // namespace
