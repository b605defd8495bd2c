// Every skin of the shipped skin table has its rig in the shipped resource pack: it rents by the
// name the game formats, binds to the shared runner controller, and that controller has a trigger,
// a state and a clip for every runner motion whose bones every body has.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_Skin.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "platform/anim/AnimationHash.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigBinding.h"
#include "platform/io/BoundedJson.h"
#include "platform/io/Paths.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
// Zero-based index of the layer where throw motions are looked up; the other motions are looked up
// on layer 0. It must follow the layer order of the controller file.
constexpr int kThrowLayer = 3;

// A file that can't be opened gives an empty string rather than an error, so callers learn of it
// only through their parse result.
std::string ReadAsset(const std::string& relative) {
    std::ifstream in(std::string(HORDEDASH_SOURCE_ASSETS) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Picks the layer a motion is checked on. A new throw motion has to be added here, or its state is
// searched for on layer 0.
bool IsThrow(Motion m) {
    return m == Motion::ThrowWait || m == Motion::Throw || m == Motion::ThrowR || m == Motion::ThrowL;
}

class SkinRigsTest : public SceneFixture {
protected:
    // The layout types are registered before a rig is rented, because the bodies carry runner
    // components such as the ragdoll controller. A failed assertion ends only SetUp: gtest then
    // skips the test body but still runs TearDown.
    void SetUp() override {
        SceneFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        RegisterRunnerLayoutTypes();
        auto table = masterdata_codec::DecodeJson<MasterData_Skin>(
            ReadAsset("resources/AssetBundles/InApp/Parameter/skin.json"));
        ASSERT_TRUE(table) << table.error();
        skins = table.value();
        // The shipped pack's rig pools, as the game's resource scene builds them.
        auto shipped = hd::ParseBoundedJson(ReadAsset(std::string(NUK::ResourceScene::kTablePath)));
        ASSERT_TRUE(shipped) << shipped.error();
        nlohmann::json pools = nlohmann::json::array();
        // Only pools with a template path under "anim/" are kept, so the tests build no other part
        // of the shipped table. A template that isn't a string makes get throw.
        for (const auto& pool : shipped.value()["pools"])
            if (pool["template"].get<std::string>().starts_with("anim/")) pools.push_back(pool);
        // Build takes JSON text, so the filtered array is wrapped under "pools" again, as in the
        // shipped table, and dumped.
        pack = NUK::ResourceScene::Build(nlohmann::json{{"pools", pools}}.dump(), "shipped rig pools");
    }
    // The animation library is static and not a member of the fixture, so it has to be emptied
    // explicitly. The base tear-down comes last, the reverse of SetUp.
    void TearDown() override {
        hd::AnimationLibrary::Clear();
        SceneFixture::TearDown();
    }
    // The rig name the game rents for a skin: its resource id, 1 below 2.
    static std::string RigName(const MasterData_Skin::Skin& s) {
        // The number is padded to two digits: 7 gives Skin_07 and 12 gives Skin_12, while 0 and 1
        // both give Skin_01.
        return fmt::format("Skin_{:02}", s.resource_id >= 2 ? s.resource_id : 1);
    }

    std::shared_ptr<MasterData_Skin> skins;
    // Filled by the last step of SetUp and not deleted here; each test asserts that it isn't null
    // before renting.
    NUK::ResourcePack* pack = nullptr;
};

TEST_F(SkinRigsTest, EverySkinRentsARigThatPlaysEveryMotion) {
    ASSERT_NE(pack, nullptr);
    ASSERT_FALSE(skins->skin.empty());
    for (const auto& s : skins->skin) {
        const std::string name = RigName(s);
        SCOPED_TRACE(fmt::format("skin {} rig {}", s.id, name));
        hd::GameObject* rig = pack->Rent<hd::GameObject>(name);
        // An ASSERT leaves the whole test, so the skins after this one go unchecked; an EXPECT
        // records the failure and goes on.
        ASSERT_NE(rig, nullptr) << "no pool";
        EXPECT_EQ(rig->name(), name + "(Clone)") << "the rig's resource id is read back from its name";
        auto* controller = rig->GetComponent<CharacterRagdollAnimatorController>();
        ASSERT_NE(controller, nullptr) << "the skin has its model's rig controller";
        controller->SetupUI(nullptr, {}, {}, hd::Vector3::one(), GameConstant::eLayer::UI);  // as a preview
        EXPECT_EQ(controller->GetResourceId(), s.resource_id);
        EXPECT_EQ(controller->ragdollBodies().size(), 11u) << "and its ragdoll";
        auto* animator = rig->GetComponent<hd::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animator->controller(), nullptr);
        const hd::AnimatorController& c = *animator->controller();
        EXPECT_EQ(c.source, "anim/controllers/Runner.json") << "one controller for every body";
        // Needs at least four layers, which makes the indexing by kThrowLayer below valid.
        ASSERT_GT(static_cast<int>(c.layers.size()), kThrowLayer);
        for (const char* speed : {"Speed", "ClimbSpeed"}) {
            const int p = c.FindParameter(hd::AnimationHash::StringToHash(speed));
            ASSERT_GE(p, 0) << speed;
            EXPECT_EQ(c.parameters[p].type, hd::AnimatorController::eParameterType::Float) << speed;
        }
        // Counts through the enumeration from 0 up to Max, so a motion added before Max is checked
        // without a change here.
        for (int m = 0; m < static_cast<int>(Motion::Max); ++m) {
            const Motion motion = static_cast<Motion>(m);
            const std::string motion_name(GameConstant::MotionName(motion));
            SCOPED_TRACE(motion_name);
            const int trigger = c.FindParameter(GameConstant::GetHash(motion));
            ASSERT_GE(trigger, 0) << "a trigger named as the motion";
            EXPECT_EQ(c.parameters[trigger].type, hd::AnimatorController::eParameterType::Trigger);
            const int layer = IsThrow(motion) ? kThrowLayer : 0;
            // Full-path hashes cover the layer name, a dot and the state name, such as "Base
            // Layer.Idle". For throws the prefix is read from the controller, so renaming that
            // layer doesn't break the lookup.
            const int hash = layer == 0
                                 ? GameConstant::GetFullHashBaseLayer(motion)
                                 : hd::AnimationHash::StringToHash(c.layers[layer].name + "." + motion_name);
            const int state = c.FindState(layer, hash);
            ASSERT_GE(state, 0) << "a state on layer " << layer;
            const auto& clip = c.layers[layer].states[state].clip;
            ASSERT_NE(clip, nullptr) << "the state plays a clip";
            // The controller is shared but the skeletons are not, so the bones of each clip are
            // searched for again in every rented rig.
            for (const auto& track : clip->tracks)
                EXPECT_NE(hd::RigBinding::FindBone(*rig->transform(), track.bone), nullptr)
                    << "bone " << track.bone;
            bool entered = false;
            // Only target and trigger are compared, so a transition from whichever source state
            // counts. The trigger is matched by parameter index, not by hash.
            for (const auto& t : c.layers[layer].transitions)
                entered = entered || (t.to == state && t.trigger == trigger);
            EXPECT_TRUE(entered) << "the trigger starts the state";
        }
        pack->Return(rig);
    }
}

// A skin is a look of its own: no two rigs of the table share their colours and accessory, and
// there are six bodies of different build under them.
TEST_F(SkinRigsTest, SkinsDifferAndSixBodiesCarryThem) {
    ASSERT_NE(pack, nullptr);
    std::set<std::string> rigs, looks, builds;
    // The set drops repeated names, so a smaller size than the table's means that two rows share a
    // rig.
    for (const auto& s : skins->skin) rigs.insert(RigName(s));
    EXPECT_EQ(rigs.size(), skins->skin.size()) << "every skin has a rig of its own";
    for (const std::string& name : rigs) {
        hd::GameObject* rig = pack->Rent<hd::GameObject>(name);
        ASSERT_NE(rig, nullptr) << name;
        std::vector<hd::MeshRenderer*> renderers;
        rig->GetComponentsInChildren<hd::MeshRenderer>(renderers, true);
        std::string look;
        for (auto* r : renderers) {
            // The look joins each renderer's object name and its colour to three decimals, as in
            // "Hat:1.000,0.500,0.000;". Two skins of equal colours still differ if an accessory
            // has another name.
            const hd::Color c = r->sharedMaterial()->color();
            look += fmt::format("{}:{:.3f},{:.3f},{:.3f};", r->gameObject()->name(), c.r, c.g, c.b);
        }
        EXPECT_TRUE(looks.insert(look).second) << name << " looks like another skin";
        hd::Transform* armature = rig->transform()->Find("Armature");
        hd::Transform* chest = rig->transform()->FindDescendant("Chest");
        hd::Transform* head = rig->transform()->FindDescendant("Head");
        ASSERT_TRUE(armature && chest && head) << name;
        // A build is the armature's scale and two local bone heights, rounded to two decimals.
        // Scales of 1.001 and 1.004 both become 1.00, so bodies that differ by less than the
        // rounding count as one.
        builds.insert(fmt::format("{:.2f}/{:.2f}/{:.2f}", armature->localScale().x, chest->localPosition().y,
                                  head->parent()->localPosition().y));
        pack->Return(rig);
    }
    EXPECT_EQ(builds.size(), 6u) << "six runner bodies";
}

}  // namespace
