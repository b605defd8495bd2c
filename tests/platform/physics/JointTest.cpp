// Joints: chains that stay joined as they fall, limits that hold, constraints that live and die
// with their bodies, joints authored in layout files.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/content/LayoutLoader.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"

using namespace hd;

namespace {

// Links are measured from pivot to pivot. Each link's origin is also its joint, so neighbours in
// an intact chain are 0.5 apart however the chain folds, and a larger distance means the joint has
// stretched.
class JointTest : public PhysicsFixture {
protected:
    /// Links of 0.5 along x, each with its origin at its left end (as a bone has its pivot) and
    /// tied there to the one before; the chain is tilted and spun so that it lands end first and
    /// folds.
    std::vector<GameObject*> CreateChain(int links) {
        std::vector<GameObject*> chain;
        GameObject* root = GameObject::Create("Chain");
        for (int i = 0; i < links; ++i) {
            GameObject* link =
                CreateBox("Link" + std::to_string(i), {0.5f * i, 0, 0}, {0.48f, 0.2f, 0.2f}, 0, true);
            // The centre is shifted by half the spacing, so the box spans local x from 0.01 to
            // 0.49. That puts the origin at the left end and leaves a gap of 0.02 before the next
            // link's box.
            link->GetComponent<BoxCollider>()->setCenter({0.25f, 0, 0});
            link->transform()->SetParent(root->transform());
            if (i > 0) {
                auto* joint = link->AddComponent<CharacterJoint>();
                joint->SetLimits(20, 45, 45);
                // The back of the chain is still the previous link here, as this one is pushed
                // only below. The first link gets no joint, so 6 links make 5 joints.
                joint->setConnectedBody(chain.back()->GetComponent<Rigidbody>());
            }
            chain.push_back(link);
        }
        // The links were laid out straight while the root sat at the origin, so posing the root
        // now carries them all. After the tilt the first link is lowest at y = 3 and the sixth
        // starts about 1.4 higher (2.5 times the sine of 35 degrees).
        root->transform()->setPosition({0, 3, 0});
        root->transform()->setRotation(Quaternion::Euler(0, 0, 35));
        // Callers count the constraints right after this returns, with no step of their own in
        // between. The spin that follows goes to the first link only; the others feel it through
        // the joints.
        Step();
        chain.front()->GetComponent<Rigidbody>()->setAngularVelocity({0, 0, 6});
        return chain;
    }
    static float Distance(GameObject* a, GameObject* b) {
        return (a->transform()->position() - b->transform()->position()).magnitude();
    }
    int Constraints() { return physics().constraintCount(); }
};

TEST_F(JointTest, AChainFallsOntoTheFloorAndStaysJoined) {
    CreateFloor();
    std::vector<GameObject*> chain = CreateChain(6);
    EXPECT_EQ(Constraints(), 5);
    Step(100);  // two seconds
    for (size_t i = 1; i < chain.size(); ++i) {
        EXPECT_NEAR(Distance(chain[i - 1], chain[i]), 0.5f, 0.025f) << "link " << i;
        auto* joint = chain[i]->GetComponent<CharacterJoint>();
        // Pivot distance alone would accept a link that is 0.5 away in the wrong direction. Taking
        // both anchors to world space shows that the two sides of the joint meet at one point.
        const Vector3 own = chain[i]->transform()->TransformPoint(joint->anchor());
        const Vector3 other = chain[i - 1]->transform()->TransformPoint(joint->connectedAnchor());
        EXPECT_LT((own - other).magnitude(), 0.025f) << "link " << i;
        // The boxes are 0.2 thick, so a link lying flat has its pivot near y = 0.1; the bound of
        // 0.4 leaves room for links folded over each other.
        EXPECT_LT(chain[i]->transform()->position().y, 0.4f) << "link " << i << " should lie on the floor";
        EXPECT_GT(chain[i]->transform()->position().y, 0.0f) << "link " << i << " fell through";
    }
}

// The first run records the end positions and the second, in a restarted engine, must reproduce
// them with no tolerance allowed here. Floor and chain are made again inside the loop, in the same
// order, so both runs start alike.
TEST_F(JointTest, TheSameChainFallsTheSameWay) {
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        if (run) RestartEngine();
        CreateFloor();
        std::vector<GameObject*> chain = CreateChain(6);
        Step(60);
        for (size_t i = 0; i < chain.size(); ++i) {
            const Vector3 p = chain[i]->transform()->position();
            if (run == 0)
                first.push_back(p);
            else
                EXPECT_EQ(p, first[i]) << "link " << i;
        }
    }
}

// A rod of 1 along +x from a fixed point of the world, let go horizontally: gravity swings its
// far end down until the limit stops it.
struct Rod {
    GameObject* go;
    // Angle of the rod below the horizontal: 0 when level, 90 when hanging straight down, negative
    // when it points up. Using the length over x and z keeps the result right if the rod also
    // swings sideways. At a droop of 30 the direction is about (0.87, -0.5, 0), and atan2(0.5,
    // 0.87) gives 30.
    float DroopDegrees() const {
        const Vector3 d = go->transform()->right();
        return std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
    }
};

TEST_F(JointTest, LimitsStopASwingingRod) {
    struct Case {
        const char* name;
        bool hinge;
        float limit;  // degrees the rod may droop
    };
    for (const Case c : {Case{"cone 30", false, 30}, Case{"cone 60", false, 60}, Case{"hinge 30", true, 30},
                         Case{"hinge 60", true, 60}}) {
        SCOPED_TRACE(c.name);
        // Every case puts its rod in the same place, so the previous one has to be gone first.
        RestartEngine();
        Rod rod{CreateBox("Rod", {0.5f, 2, 0}, {1, 0.1f, 0.1f}, 0, true)};
        rod.go->GetComponent<Rigidbody>()->setAngularDrag(3);  // settles within the two seconds
        if (c.hinge) {
            auto* hinge = rod.go->AddComponent<HingeJoint>();
            hinge->setAxis({0, 0, 1});
            // The rod's centre is at x = 0.5, so this anchor is its left end, at (0, 2, 0) in the
            // world. No connected body is set, which ties that end to the world.
            hinge->setAnchor({-0.5f, 0, 0});
            hinge->SetLimits(-c.limit, c.limit);
            Step(100);
            // A positive turn about +z lifts the far end, so a drooping rod reads negative: with a
            // limit of 30 the hinge shows -30 while DroopDegrees gives +30.
            EXPECT_NEAR(hinge->angle(), -c.limit, 4.0f);
        } else {
            auto* cone = rod.go->AddComponent<CharacterJoint>();
            cone->setAnchor({-0.5f, 0, 0});
            cone->SetLimits(10, c.limit, c.limit);
            Step(100);
        }
        EXPECT_NEAR(rod.DroopDegrees(), c.limit, 4.0f);
        // The fixed end stays where it was tied.
        EXPECT_LT((rod.go->transform()->TransformPoint({-0.5f, 0, 0}) - Vector3{0, 2, 0}).magnitude(), 0.02f);
    }
}

TEST_F(JointTest, ConstraintsLiveWithTheirBodies) {
    CreateFloor();
    std::vector<GameObject*> chain = CreateChain(3);
    EXPECT_EQ(Constraints(), 2);
    // The middle link carries one joint and is the connected body of the next, so the count drops
    // from 2 to 0, and it does so without a step.
    chain[1]->GetComponent<Rigidbody>()->setEnabled(false);  // both joints lose a body
    EXPECT_EQ(Constraints(), 0);
    Step();
    chain[1]->GetComponent<Rigidbody>()->setEnabled(true);
    Step();
    EXPECT_EQ(Constraints(), 2);
    // The last link takes only its own joint with it; the one between the first two links stays.
    // The count is read after a frame has run.
    Destroy(chain[2]);
    Frame();
    EXPECT_EQ(Constraints(), 1);
    // The remaining joint was once lost and restored, so it must still hold under load and not
    // merely be counted.
    Step(50);
    EXPECT_NEAR(Distance(chain[0], chain[1]), 0.5f, 0.025f);
}

// The chain is already spinning and falling when it turns kinematic, so an unchanged position
// shows that neither that motion nor the joints move it. Once dynamic again, it must fall to the
// floor with its joints still holding.
TEST_F(JointTest, KinematicBodiesHoldTheirJointsAtRest) {
    CreateFloor();
    std::vector<GameObject*> chain = CreateChain(3);
    for (GameObject* link : chain) link->GetComponent<Rigidbody>()->setIsKinematic(true);
    const Vector3 held = chain[2]->transform()->position();
    Step(20);
    EXPECT_EQ(chain[2]->transform()->position(), held);
    for (GameObject* link : chain) link->GetComponent<Rigidbody>()->setIsKinematic(false);
    Step(100);
    EXPECT_NEAR(Distance(chain[1], chain[2]), 0.5f, 0.025f);
    EXPECT_LT(chain[2]->transform()->position().y, 0.4f);
}

// Nested bodies (a ragdoll's bones) each keep their own pose after a step, whatever order
// their bodies were made in.
TEST_F(JointTest, BodiesBelowBodiesKeepTheirOwnPose) {
    CreateFloor();
    GameObject* upper = CreateBox("Upper", {0, 3, 0}, {0.2f, 0.5f, 0.2f});
    GameObject* lower = CreateBox("Lower", {0, 2.5f, 0}, {0.2f, 0.5f, 0.2f});
    lower->transform()->SetParent(upper->transform());
    lower->AddComponent<Rigidbody>();  // the child's body joins first
    upper->AddComponent<Rigidbody>();
    auto* knee = lower->AddComponent<HingeJoint>();
    // The knee is at y = 2.5 + 0.25 = 2.75, the top of the lower box and the bottom of the upper
    // one (3 - 0.25).
    knee->setAnchor({0, 0.25f, 0});
    knee->setAxis({1, 0, 0});
    knee->setConnectedBody(upper->GetComponent<Rigidbody>());
    upper->GetComponent<Rigidbody>()->setAngularVelocity({0, 0, 3});
    for (int i = 0; i < 40; ++i) {
        Step();
        // Moving a parent transform carries its children along, so writing the upper pose after
        // the lower one would pull the lower object off its body. The spin keeps the parent
        // turning, which makes such a shift show up.
        const Vector3 drift = lower->transform()->position() - lower->GetComponent<Rigidbody>()->position();
        EXPECT_LT(drift.magnitude(), 1e-5f) << "step " << i;
    }
    // The centres are 0.25 either side of the knee, so they are 0.5 apart only while the pair
    // stays straight. The spin is about z, which a hinge on x does not bend.
    EXPECT_NEAR(Distance(upper, lower), 0.5f, 0.025f);
}

// Top is kinematic and holds still while Bob swings from it. The path ".." leads from Bob to its
// parent, and the anchor at -0.6 puts the pivot at Top's centre.
constexpr const char* kPendulum = R"({
  "name": "Pendulum",
  "children": [
    {"name": "Top", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "SphereCollider", "radius": 0.1}],
     "children": [
       {"name": "Bob", "transform": {"position": [0.6, 0, 0]},
        "components": [{"type": "Rigidbody", "mass": 2},
                       {"type": "CapsuleCollider", "radius": 0.1, "height": 0.5, "direction": "X"},
                       {"type": "HingeJoint", "connectedBody": "..", "anchor": [-0.6, 0, 0], "axis": [0, 0, 1],
                        "limits": [-45, 45]}]}]}
  ]
})";

TEST_F(JointTest, LayoutJointsTieTheCloneBodies) {
    LayoutResult r = LayoutLoader::LoadFromText(kPendulum, "pendulum.json");
    ASSERT_TRUE(r) << r.error;
    GameObject* a = Instantiate(*r.root);
    GameObject* b = Instantiate(*r.root);
    b->transform()->setPosition({5, 0, 0});
    Step(100);
    for (GameObject* clone : {a, b}) {
        Transform* top = clone->transform()->Find("Top");
        Transform* bob = clone->transform()->Find("Top/Bob");
        auto* hinge = bob->gameObject()->GetComponent<HingeJoint>();
        // The body must be the Top of the same clone, not that of the template or of the other
        // clone.
        EXPECT_EQ(hinge->connectedBody(), top->gameObject()->GetComponent<Rigidbody>());
        EXPECT_NEAR((bob->position() - top->position()).magnitude(), 0.6f, 0.03f);
        EXPECT_NEAR(hinge->angle(), -45.0f, 4.0f);
    }
    // One hinge for each of the two clones; the loaded template adds none.
    EXPECT_EQ(Constraints(), 2);
}

// Each layout breaks a single rule, such as limits in reverse order or a body path that leads
// nowhere. Loading must fail, with an error that holds the file name followed by the path into the
// components.
TEST_F(JointTest, LayoutJointFieldsAreChecked) {
    for (
        const char* bad : {
            R"({"name": "J", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "limits": [30, -30]}]})",
            R"({"name": "J", "components": [{"type": "Rigidbody"}, {"type": "CharacterJoint", "swing1Limit": 200}]})",
            R"({"name": "J", "components": [{"type": "Rigidbody"}, {"type": "CharacterJoint", "axis": [0, 0, 0]}]})",
            R"({"name": "J", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "connectedBody": "Nope"}]})",
            R"({"name": "J", "components": [{"type": "CapsuleCollider", "direction": "W"}]})",
            R"({"name": "J", "components": [{"type": "Rigidbody", "mass": 0}]})",
        }) {
        LayoutResult r = LayoutLoader::LoadFromText(bad, "bad.json");
        EXPECT_FALSE(r) << bad;
        EXPECT_NE(r.error.find("bad.json: /components/"), std::string::npos) << r.error;
    }
}

}  // namespace
