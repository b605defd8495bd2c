// The shipped ragdoll rig: what it is made of, its fall as one body, the way back to animation,
// and the three set-ups.
#include <gtest/gtest.h>

#include <vector>

#include "RigFixture.h"
#include "level/runner/CharacterChainHit.h"
#include "level/settings/GameConstant.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
using Rig = CharacterRagdollAnimatorController;

// Measures the rig through its joints: if the bones on both sides of each joint keep their
// distance during a fall, the body has held together.
class RigRagdollTest : public RigFixture {
protected:
    /// Each ragdoll bone with the bone of the body it is joined to.
    static std::vector<std::pair<hd::Transform*, hd::Transform*>> JoinedBones(const Rig& rig) {
        // A body without a joint adds no entry, so the list is shorter than the ragdoll by its
        // root.
        std::vector<std::pair<hd::Transform*, hd::Transform*>> out;
        for (const auto& body : rig.ragdollBodies())
            if (const auto* joint = body->GetComponent<hd::Joint>())
                out.emplace_back(body->transform(), joint->connectedBody()->transform());
        return out;
    }
    static float Distance(const hd::Transform* a, const hd::Transform* b) {
        return (a->position() - b->position()).magnitude();
    }
};

TEST_F(RigRagdollTest, TheExampleRigCarriesAWholeRagdoll) {
    Rig* rig = LoadRig();
    ASSERT_NE(rig, nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(rig->ragdollBodies().size(), 11u);
    EXPECT_EQ(rig->_ragdoll_collideres.size(), 11u);
    // One less than the 11 bodies: the hips are the root to which the others are joined in a
    // chain, and have no joint of their own.
    EXPECT_EQ(JoinedBones(*rig).size(), 10u);
    EXPECT_EQ(rig->mainRigidbody(),
              rig->transform()->Find("Hips")->gameObject()->GetComponent<hd::Rigidbody>());
    ASSERT_NE(rig->rightHandTransform(), nullptr);
    EXPECT_EQ(rig->rightHandTransform()->gameObject()->name(), "HandR");
    ASSERT_EQ(rig->_chain_hitters.size(), 1u);
    // Animated: bodies kinematic, their colliders and the chain hitter off.
    for (const auto& body : rig->ragdollBodies()) EXPECT_TRUE(body->isKinematic());
    for (const auto& c : rig->_ragdoll_collideres) EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(rig->_chain_hitters.front()->gameObject()->activeSelf());
    EXPECT_TRUE(rig->animator()->enabled());
}

TEST_F(RigRagdollTest, ASwitchedOnRagdollFallsOntoTheFloorInOnePiece) {
    CreateFloor();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    // Lifted well above the floor so that the fall is long enough to measure.
    runner->transform()->setPosition({0, 1.5f, 0});
    Rig* rig = LoadRig();
    int died = 0;
    bool colliders_on_when_died = false;
    // The callback records the colliders' state at the moment it runs, which a check after the
    // call could not tell. The flag starts true, and a single disabled collider turns it false.
    rig->SetupSub(runner->transform(), 21, [&] {
        ++died;
        colliders_on_when_died = true;
        for (const auto& c : rig->_ragdoll_collideres) colliders_on_when_died &= c->enabled();
    });
    rig->PlayMotion(Motion::Run00, true);
    Frame(10);  // running: the kinematic bodies follow the animated bones
    const auto joined = JoinedBones(*rig);
    std::vector<float> rest;
    // Taken while the rig is still animated, as the lengths the falling ragdoll has to keep.
    for (const auto& [bone, other] : joined) rest.push_back(Distance(bone, other));
    hd::Transform* hips = rig->mainRigidbody()->transform();
    const float start_height = hips->position().y;

    rig->SetRagdollEnable(true);
    // No frame has run since the switch, so the callback is made inside SetRagdollEnable, and just
    // once.
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(colliders_on_when_died);
    CharacterChainHit* hitter = rig->_chain_hitters.front().get();
    EXPECT_TRUE(hitter->gameObject()->activeSelf());
    Simulate(2.0);
    EXPECT_FALSE(hitter->gameObject()->activeSelf()) << "a chain hitter goes off by itself";
    EXPECT_LT(hips->position().y, start_height - 0.8f) << "the ragdoll should have fallen";
    for (size_t i = 0; i < joined.size(); ++i) {
        const auto& [bone, other] = joined[i];
        // The slack is 5% of each bone's own length: a joint 0.4 long may stretch or shrink by
        // 0.02.
        EXPECT_NEAR(Distance(bone, other), rest[i], rest[i] * 0.05f) << bone->gameObject()->name();
        EXPECT_GT(bone->position().y, 0.0f) << bone->gameObject()->name() << " sank into the floor";
        EXPECT_LT(bone->position().y, 0.6f) << bone->gameObject()->name() << " should lie on the floor";
    }

    // Back to animation: kinematic, colliders off, bones in the rig's rest pose.
    rig->PlayMotion(Motion::Idle, true);
    for (const auto& body : rig->ragdollBodies()) EXPECT_TRUE(body->isKinematic());
    for (const auto& c : rig->_ragdoll_collideres) EXPECT_FALSE(c->enabled());
    // Local values, so the check does not depend on the runner's height or on where the ragdoll
    // came to lie.
    EXPECT_EQ(hips->localPosition(), (hd::Vector3{0, 0.9f, 0}));
    EXPECT_EQ(rig->transform()->Find("Hips/Spine/Chest")->localRotation(), hd::Quaternion::identity());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(RigRagdollTest, TheSameFallEveryRun) {
    std::vector<hd::Vector3> first;
    for (int run = 0; run < 2; ++run) {
        if (run) {
            // The second run starts from a new engine, so nothing left in the first scene can
            // alter the fall. The layout types are registered again before the rig is loaded.
            RestartEngine();
            RegisterRunnerLayoutTypes();
        }
        CreateFloor();
        Rig* rig = LoadRig();
        rig->transform()->setPosition({0, 0.5f, 0});
        // Tilted on two axes, so the body tumbles instead of dropping straight down, and a
        // difference between the runs has more chance to show.
        rig->transform()->setRotation(hd::Quaternion::Euler(10, 0, 20));
        // Lets the kinematic bodies follow the rig to its new place before physics takes them
        // over.
        Frame();
        rig->SetRagdollEnable(true);
        Simulate(1.0);
        // Results are matched by index, so the order of the bodies has to be the same in both runs
        // as well as their positions.
        for (size_t i = 0; i < rig->ragdollBodies().size(); ++i) {
            const hd::Vector3 p = rig->ragdollBodies()[i]->transform()->position();
            if (run == 0)
                first.push_back(p);
            else
                EXPECT_EQ(p, first[i]) << i;
        }
    }
}

// A small rig with just what the set-ups touch: two coloured parts with different materials, a
// hand nested two levels down, and a bag listed under otherColliders. The bag has a body but no
// joint, and starts off centre and turned by 30 degrees, so that returning it to its place can be
// told from zeroing it.
constexpr const char* kPreviewRig = R"({
  "name": "Skin_05",
  "components": [{"type": "Animator"},
                 {"type": "CharacterRagdollAnimatorController", "otherColliders": ["Bag"]}],
  "children": [
    {"name": "Body", "components": [{"type": "MeshPart", "color": "#ff0000", "material": "characterskin_00"}]},
    {"name": "Face", "components": [{"type": "MeshPart", "color": "#00ff00", "material": "Face"}],
     "children": [{"name": "Arm", "children": [{"name": "HandR"}]}]},
    {"name": "Bag", "transform": {"position": [0, 1, -0.2], "rotation": [0, 30, 0]},
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}]}
  ]
})";

TEST_F(RigRagdollTest, SetUpsPlaceTheRigAndItsOtherColliders) {
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(kPreviewRig, "Skin_05.json");
    ASSERT_TRUE(r) << r.error;
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    // Away from the origin, so a rig left at the world's centre would not pass for one placed on
    // the runner.
    runner->transform()->setPosition({3, 0, 4});
    hd::GameObject* preview = hd::GameObject::Create("Preview");
    // The test works on a copy, and the loaded root serves only as its template.
    Rig* rig = hd::Instantiate(*r.root)->GetComponent<Rig>();
    EXPECT_EQ(rig->GetResourceId(), 5);
    EXPECT_TRUE(rig->ragdollBodies().empty()) << "the bag is another collider, not the ragdoll";
    EXPECT_EQ(rig->rightHandTransform(), rig->transform()->Find("Face/Arm/HandR")) << "found by its name";
    hd::Transform* bag = rig->transform()->Find("Bag");
    auto* bag_body = bag->gameObject()->GetComponent<hd::Rigidbody>();
    auto* bag_collider = bag->gameObject()->GetComponent<hd::SphereCollider>();

    // The preview keeps the bag as a still prop: its body remains kinematic and its collider off,
    // so it neither falls nor touches anything.
    rig->SetupUI(preview->transform(), {0, -1, 0}, {0, 180, 0}, {100, 100, 100}, GameConstant::eLayer::UI);
    EXPECT_EQ(rig->transform()->parent(), preview->transform());
    EXPECT_EQ(rig->transform()->localPosition(), (hd::Vector3{0, -1, 0}));
    EXPECT_EQ(rig->transform()->localScale(), (hd::Vector3{100, 100, 100}));
    // The layer given for the rig reaches its children too; eLayer::UI has the value 5.
    EXPECT_EQ(bag->gameObject()->layer(), 5);
    EXPECT_TRUE(bag_body->isKinematic());
    EXPECT_FALSE(bag_collider->enabled());

    bag->setLocalPosition({1, 1, 1});  // knocked about in the race
    // Switched off beforehand, so the active check below shows that SetupPlayable turns the rig on
    // itself.
    rig->gameObject()->SetActive(false);
    rig->SetupPlayable(runner->transform(), 20);
    EXPECT_TRUE(rig->gameObject()->activeSelf());
    EXPECT_EQ(rig->transform()->parent(), runner->transform());
    // Equal to the runner's own position, so the preview's offset of -1 in height is gone.
    EXPECT_EQ(rig->transform()->position(), (hd::Vector3{3, 0, 4}));
    EXPECT_EQ(rig->transform()->localRotation(), hd::Quaternion::identity());
    EXPECT_EQ(rig->transform()->localScale(), hd::Vector3::one()) << "no preview size in the race";
    EXPECT_EQ(bag->gameObject()->layer(), 20);
    EXPECT_EQ(rig->transform()->Find("Face")->gameObject()->layer(), 20);
    // In the race the bag is a moving body with its collider on, the opposite of its state in the
    // preview.
    EXPECT_FALSE(bag_body->isKinematic());
    EXPECT_TRUE(bag_collider->enabled());
    // Back at the layout's local position, not the (1, 1, 1) it was moved to above.
    EXPECT_EQ(bag->localPosition(), (hd::Vector3{0, 1, -0.2f}));
    // The angle is read back from a rotation, so it is compared with a small tolerance.
    EXPECT_NEAR(bag->localEulerAngles().y, 30.0f, 1e-3f);
    // The untinted skin material loses its colour; the others keep theirs.
    auto colour = [&](const char* part) {
        return rig->transform()
            ->Find(part)
            ->gameObject()
            ->GetComponent<hd::MeshRenderer>()
            ->sharedMaterial()
            ->color();
    };
    // Body was red in the layout. It differs from Face by its material, characterskin_00, and that
    // decides which of the two is cleared.
    EXPECT_EQ(colour("Body"), hd::Color::clear());
    EXPECT_EQ(colour("Face"), (hd::Color{0, 1, 0, 1}));
}

}  // namespace
