// The showcase headless: it goes through every runner motion, zombie clip and effect with the
// caption naming each, and shows the resource pack's runner models instead of the fallback rig.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EffectPack.h"
#include "SceneFixture.h"
#include "framework/menu/ResourcePack.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextGraphic.h"
#include "showcase/Showcase.h"
#include "showcase/ShowcaseDirector.h"

using namespace hd;

namespace {

// Runs the showcase director in a headless scene, frame by frame, and compares what it reports
// with the captions on its canvas. SetUp readies the layout types and the effect pack, a test may
// add runner pools next, and Build then makes the scene from the shipped list with one slot length
// for motions, clips and effects. With no runner pool in the pack the director shows the fallback
// rig. The two later tests follow the rigs from the pool to the stage and back.
constexpr int kMotions = static_cast<int>(GameConstant::eCharacterMotion::Max);

class ShowcaseDirectorTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The assets path has to be set before BuildEffectPack, which reads the shipped resource
        // table from under it.
        Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        RegisterRunnerLayoutTypes();
        BuildEffectPack();
    }
    /// Adds a pool named `name` whose template is a rig (the example rig unless told).
    void AddRunnerPool(const std::string& name, const char* rig_file = "anim/rigs/ExampleRunner.json") {
        LayoutResult rig = LayoutLoader::Load(rig_file);
        ASSERT_TRUE(rig) << rig.error;
        // Name and active state are set while the rig is still held here, because the move into
        // pool.original gives it away. The name matters later: a rented copy of "Skin_01" is
        // called "Skin_01(Clone)".
        rig.root->setName(name);
        rig.root->SetActive(false);
        NUK::ResourcePack::ObjectPool pool;
        pool.parent = GameObject::Create(name + "_Pool")->transform();
        // One model is on stage twice at a time, outlined and locked, so the pool must be able to
        // give out more than one instance.
        pool.is_enable_multi_instance = true;
        pool.list.emplace();
        pool.original = std::move(rig.root);
        NUK::ResourcePack::instance()->AddPool(std::move(pool));
    }
    // Gives null when the shipped list does not read. It uses EXPECT and a plain return because
    // gtest's ASSERT macros only work in functions returning void, so callers assert on the
    // pointer.
    ShowcaseDirector* Build(float seconds) {
        auto list = ShowcaseList::Load();
        EXPECT_TRUE(list) << list.error();
        if (!list) return nullptr;
        ShowcaseList shown = std::move(list).value();
        // One length for all three cycles lets a test work out its frames: 0.25 s makes slots of
        // 7.5 frames at 30 a second, while 10 s keeps the same slot up through a test of a few
        // frames.
        shown.motionSeconds = shown.clipSeconds = shown.effectSeconds = seconds;
        return Showcase::BuildScene(std::move(shown));
    }
    // Reads the text from the canvas itself, not from the director. A missing panel gives "(no
    // caption)", which would add an extra entry to a caption set and so break its expected size.
    static std::string Caption(const char* panel) {
        GameObject* text = GameObject::Find(std::string("Canvas_Showcase(Clone)/") + panel + "/Text");
        return text ? text->GetComponent<Text>()->text() : "(no caption)";
    }
};

TEST_F(ShowcaseDirectorTest, ShowsEveryMotionClipAndEffectWithItsCaption) {
    ShowcaseDirector* director = Build(0.25f);
    ASSERT_TRUE(director);
    // The pack built in SetUp holds only effect pools, so there is no runner model to find in it.
    ASSERT_EQ(director->runnerModels(), std::vector<std::string>{"ExampleRunner"}) << "the fallback rig";
    ASSERT_EQ(director->zombies().size(), 3u) << "one zombie per colour look";
    const size_t effects = director->list().effects.size();
    std::set<int> motions, clips, flying;
    std::set<std::string> runner_captions, zombie_captions, effect_captions;
    // One more slot than the longest cycle (the 25 motions) comes round to the start again.
    for (int frame = 0; frame < 30 * 0.25 * (kMotions + 1); ++frame) {
        // With 25 motions the loop runs 30 * 0.25 * 26 = 195 frames. The 11 clips and 14 effects
        // have shorter cycles, so they repeat, and the sets drop the repeats.
        Frame();
        motions.insert(director->runnerMotion());
        clips.insert(director->zombieClip());
        // An effect counts only while it is in flight, so one that is merely named in the caption
        // would leave this set short.
        if (director->effectPlaying()) flying.insert(director->effect());
        runner_captions.insert(Caption("RunnerCaption"));
        zombie_captions.insert(Caption("ZombieCaption"));
        effect_captions.insert(Caption("EffectCaption"));
    }
    EXPECT_EQ(motions.size(), static_cast<size_t>(kMotions));
    EXPECT_EQ(clips.size(), std::size(kZombieClips));
    EXPECT_EQ(flying.size(), effects) << "every listed effect was in flight";
    // As many different captions as motions means that no two motions share a caption and that no
    // stray text appeared in between.
    EXPECT_EQ(runner_captions.size(), static_cast<size_t>(kMotions));
    EXPECT_EQ(zombie_captions.size(), std::size(kZombieClips));
    EXPECT_EQ(effect_captions.size(), effects);
    EXPECT_TRUE(runner_captions.count("ExampleRunner (1/1)\nRun00 (9/25)")) << "a motion the rig has";
    EXPECT_TRUE(runner_captions.count("ExampleRunner (1/1)\nSlide (15/25) - not in this rig"))
        << "one it lacks";
    EXPECT_TRUE(zombie_captions.count("Zombie x3: Dam_StandUp (11/11)"));
    EXPECT_TRUE(effect_captions.count("Eff303 ReleaseCling (7/14)"));
}

TEST_F(ShowcaseDirectorTest, RunnerModelsComeFromTheResourcePack) {
    // The pools go in out of order, and the expected list is sorted by name, so the order of
    // adding must not decide the order of the models.
    AddRunnerPool("Skin_02");
    AddRunnerPool("Skin_01");
    AddRunnerPool("Skin_Old");  // not a model slot
    ShowcaseDirector* director = Build(10);
    ASSERT_TRUE(director);
    ASSERT_EQ(director->runnerModels(), (std::vector<std::string>{"Skin_01", "Skin_02"}));
    EXPECT_EQ(director->runner()->gameObject()->name(), "Skin_01(Clone)");
    Frame();
    // Kept before the switch, since runner() gives the new model afterwards.
    GameObject* first = director->runner()->gameObject();
    // The model index counts from zero while the caption counts from one, so index 1 of two models
    // reads "(2/2)".
    director->ShowRunner(1, static_cast<int>(GameConstant::eCharacterMotion::Run00));
    Frame();
    EXPECT_EQ(director->runner()->gameObject()->name(), "Skin_02(Clone)");
    EXPECT_EQ(Caption("RunnerCaption"), "Skin_02 (2/2)\nRun00 (9/25)");
    EXPECT_FALSE(first->activeSelf()) << "the model shown before went back to its pool";
    // Going back means being parented under the pool's own object again, as well as being switched
    // off.
    EXPECT_EQ(first->transform()->parent()->gameObject()->name(), "Skin_01_Pool");
}

// Each model shows the rig controller's outline beside a darkened twin, and both go back to their
// pool without those looks, as the next renter expects them.
TEST_F(ShowcaseDirectorTest, EachModelIsOutlinedBesideItsLockedTwinAndGoesBackPlain) {
    AddRunnerPool("Skin_01", "anim/rigs/RagdollRunner.json");
    AddRunnerPool("Skin_02", "anim/rigs/RagdollRunner.json");
    ShowcaseDirector* director = Build(10);
    ASSERT_TRUE(director);
    Frame();
    // Takes the colour of the chest's shared material as a sample of the whole rig's look. The rig
    // must have a "Chest" bone with a MeshRenderer, as nothing here checks for null.
    auto chest = [](Transform* rig) {
        return rig->FindDescendant("Chest")
            ->gameObject()
            ->GetComponent<MeshRenderer>()
            ->sharedMaterial()
            ->color();
    };
    const Color dark = GameConstant::settings().SkinDarkColor;
    Transform* outlined = director->runner();
    Transform* locked = director->lockedRunner();
    ASSERT_TRUE(outlined && locked);
    // Both carry the name of the same template, so only the pointers show that they are two
    // instances.
    EXPECT_NE(outlined, locked);
    EXPECT_EQ(locked->gameObject()->name(), "Skin_01(Clone)");
    EXPECT_TRUE(outlined->gameObject()->GetComponent<CharacterRagdollAnimatorController>()->isOutline());
    EXPECT_FALSE(locked->gameObject()->GetComponent<CharacterRagdollAnimatorController>()->isOutline());
    EXPECT_EQ(chest(locked), dark);
    // The undarkened colour is sampled from the outlined rig while both are on stage, to compare
    // with the twin once it has gone back.
    const Color own = chest(outlined);
    EXPECT_NE(own, dark);

    director->ShowRunner(1, 0);
    Frame();
    EXPECT_EQ(director->lockedRunner()->gameObject()->name(), "Skin_02(Clone)");
    // The old pointers can still be read after the switch because the pool keeps its instances,
    // inactive, instead of destroying them.
    EXPECT_FALSE(outlined->gameObject()->activeSelf());
    EXPECT_FALSE(locked->gameObject()->activeSelf());
    EXPECT_FALSE(outlined->gameObject()->GetComponent<CharacterRagdollAnimatorController>()->isOutline());
    EXPECT_EQ(chest(locked), own) << "the twin went back in its own colours";
}

}  // namespace
