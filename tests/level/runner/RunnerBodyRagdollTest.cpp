// The ragdoll of each of the six shipped runner bodies: what it is made of, that its colliders
// start apart, and that it falls onto a floor in one piece, within its joints' limits, and settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RigFixture.h"
#include "level/settings/GameConstant.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
using Rig = CharacterRagdollAnimatorController;

const char* const kBodies[] = {"Runner_Athletic", "Runner_Heavy",  "Runner_Small",
                               "Runner_Tall",     "Runner_Hooded", "Runner_Robot"};
// The bones that carry a body; the lower arms and legs turn on hinges.
const char* const kRagdollBones[] = {"Hips",      "Chest",     "Head",      "UpperArmL",
                                     "UpperArmR", "LowerArmL", "LowerArmR", "UpperLegL",
                                     "UpperLegR", "LowerLegL", "LowerLegR"};
// Bullet's limits are soft: a limb landing hard on one goes a few degrees past it.
constexpr float kLimitSlackDegrees = 10.0f;
// How far a bone of a settled ragdoll may still move in a second: the joints' solver leaves a
// slight tremble, which keeps the bodies from falling asleep.
constexpr float kSettledDrift = 0.05f;

struct Joined {
    hd::Transform* bone;
    hd::Transform* other;
    const hd::Joint* joint;
    float distance;            // between the two bones in the rest pose
    hd::Quaternion rest_turn;  // the bone's rotation in the other's frame in the rest pose
};

class RunnerBodyRagdollTest : public RigFixture, public ::testing::WithParamInterface<const char*> {
protected:
    Rig* LoadBody() {
        hd::GameObject* go =
            hd::LayoutLoader::Instantiate(std::string("anim/rigs/runner/") + GetParam() + ".json");
        return go ? go->GetComponent<Rig>() : nullptr;
    }
    static std::vector<Joined> JoinedBones(const Rig& rig) {
        std::vector<Joined> out;
        for (const auto& body : rig.ragdollBodies())
            if (const auto* joint = body->GetComponent<hd::Joint>()) {
                hd::Transform* a = body->transform();
                hd::Transform* b = joint->connectedBody()->transform();
                out.push_back({a, b, joint, (a->position() - b->position()).magnitude(),
                               hd::Quaternion::Inverse(b->rotation()) * a->rotation()});
            }
        return out;
    }
    // How far the bone's joint axis has swung from where it lay at rest, seen from the other bone.
    static float SwingDegrees(const Joined& j) {
        const hd::Quaternion now = hd::Quaternion::Inverse(j.other->rotation()) * j.bone->rotation();
        return hd::Vector3::Angle(j.rest_turn * j.joint->axis(), now * j.joint->axis());
    }
};

TEST_P(RunnerBodyRagdollTest, CarriesABodyAColliderAndAJointOnEveryRagdollBone) {
    Rig* rig = LoadBody();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(errors().empty()) << errors().front();
    ASSERT_EQ(rig->ragdollBodies().size(), std::size(kRagdollBones));
    for (const char* name : kRagdollBones) {
        SCOPED_TRACE(name);
        hd::Transform* bone = rig->transform()->FindDescendant(name);
        ASSERT_NE(bone, nullptr);
        auto* body = bone->gameObject()->GetComponent<hd::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic()) << "the rig starts animated";
        std::vector<hd::Collider*> colliders;
        bone->gameObject()->GetComponents<hd::Collider>(colliders);
        ASSERT_EQ(colliders.size(), 1u);
        EXPECT_FALSE(colliders[0]->enabled());
        EXPECT_FALSE(colliders[0]->isTrigger());
        const auto* joint = bone->gameObject()->GetComponent<hd::Joint>();
        if (std::string_view(name) == "Hips") {
            EXPECT_EQ(joint, nullptr);
            EXPECT_EQ(rig->mainRigidbody(), body);
            continue;
        }
        ASSERT_NE(joint, nullptr);
        // Joined to the nearest body above it.
        hd::Transform* above = bone->parent();
        while (!above->gameObject()->GetComponent<hd::Rigidbody>()) above = above->parent();
        EXPECT_EQ(joint->connectedBody()->transform(), above);
        const bool hinge = std::string_view(name).starts_with("Lower");
        EXPECT_EQ(dynamic_cast<const hd::HingeJoint*>(joint) != nullptr, hinge);
        EXPECT_EQ(dynamic_cast<const hd::CharacterJoint*>(joint) != nullptr, !hinge);
    }
    EXPECT_EQ(rig->_ragdoll_collideres.size(), std::size(kRagdollBones));
    ASSERT_NE(rig->rightHandTransform(), nullptr);
    EXPECT_EQ(rig->rightHandTransform()->gameObject()->name(), "HandR");
}

// Colliders that are not joined would push each other apart the moment they went on: falling
// freely, every body then keeps the velocity of the others.
TEST_P(RunnerBodyRagdollTest, CollidersStartApart) {
    Rig* rig = LoadBody();
    ASSERT_NE(rig, nullptr);
    rig->transform()->setPosition({0, 5, 0});
    Frame();
    rig->SetRagdollEnable(true);
    Step(3);
    const hd::Vector3 fall = rig->mainRigidbody()->velocity();
    EXPECT_LT(fall.y, -0.5f) << "falling";
    for (const auto& body : rig->ragdollBodies()) {
        EXPECT_LT((body->velocity() - fall).magnitude(), 0.02f) << body->gameObject()->name();
        EXPECT_LT(body->angularVelocity().magnitude(), 0.05f) << body->gameObject()->name();
    }
}

TEST_P(RunnerBodyRagdollTest, FallsOntoTheFloorInOnePieceAndSettles) {
    CreateFloor();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    Rig* rig = LoadBody();
    ASSERT_NE(rig, nullptr);
    rig->SetupSub(runner->transform(), 21, nullptr);
    // The layout's pose, which the joints' limits count from.
    std::vector<Joined> joined = JoinedBones(*rig);
    ASSERT_EQ(joined.size(), std::size(kRagdollBones) - 1);
    rig->PlayMotion(Motion::Run00, true);
    Frame(10);  // running: the kinematic bodies follow the animated bones
    const float height = rig->transform()->FindDescendant("Head")->position().y;

    rig->SetRagdollEnable(true);
    // Knocked forwards and spun, as a runner thrown off its feet.
    rig->mainRigidbody()->AddForce({0.5f, 1.5f, 2.5f}, hd::ForceMode::VelocityChange);
    rig->mainRigidbody()->setAngularVelocity({3, 0, 2});
    // Five seconds: it lands, rolls and comes to rest; the last second shows whether it has.
    float lowest = 1e9f;
    std::vector<hd::Vector3> second_to_last;
    for (int step = 0; step < 250; ++step) {
        if (step == 200)
            for (const auto& body : rig->ragdollBodies())
                second_to_last.push_back(body->transform()->position());
        Step();
        for (const auto& body : rig->ragdollBodies())
            lowest = std::min(lowest, body->transform()->position().y);
    }
    // A bone's origin may lie on its collider's surface, which sinks into the floor by the contact slop.
    EXPECT_GT(lowest, -0.02f) << "no bone went through the floor";
    for (size_t i = 0; i < rig->ragdollBodies().size(); ++i) {
        const hd::Rigidbody* body = rig->ragdollBodies()[i].get();
        SCOPED_TRACE(body->gameObject()->name());
        const hd::Vector3 p = body->transform()->position();
        EXPECT_LT(p.y, height * 0.4f) << "lies on the floor";
        EXPECT_LT(hd::Vector3(p.x, 0, p.z).magnitude(), 3.0f) << "within reach of where it fell";
        EXPECT_LT((p - second_to_last[i]).magnitude(), kSettledDrift) << "at rest";
    }
    for (const Joined& j : joined) {
        SCOPED_TRACE(j.bone->gameObject()->name());
        EXPECT_NEAR((j.bone->position() - j.other->position()).magnitude(), j.distance, j.distance * 0.05f)
            << "joined bones stay joined";
        if (const auto* hinge = dynamic_cast<const hd::HingeJoint*>(j.joint)) {
            EXPECT_GE(hinge->angle(), hinge->minAngle() - kLimitSlackDegrees);
            EXPECT_LE(hinge->angle(), hinge->maxAngle() + kLimitSlackDegrees);
        } else {
            const auto* ball = static_cast<const hd::CharacterJoint*>(j.joint);
            EXPECT_LE(SwingDegrees(j),
                      std::max(ball->swing1Limit(), ball->swing2Limit()) + kLimitSlackDegrees);
        }
    }

    // Off: the rest pose of the layout, animated again.
    rig->PlayMotion(Motion::Idle, true);
    Rig* fresh = LoadBody();
    for (size_t i = 0; i < rig->ragdollBodies().size(); ++i) {
        const hd::Transform* bone = rig->ragdollBodies()[i]->transform();
        const hd::Transform* rest = fresh->ragdollBodies()[i]->transform();
        SCOPED_TRACE(bone->gameObject()->name());
        EXPECT_TRUE(rig->ragdollBodies()[i]->isKinematic());
        EXPECT_EQ(bone->localPosition(), rest->localPosition());
        EXPECT_EQ(bone->localRotation(), rest->localRotation());
    }
    for (const auto& c : rig->_ragdoll_collideres) EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(rig->animator()->enabled());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Bodies, RunnerBodyRagdollTest, ::testing::ValuesIn(kBodies),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
