/*
 * Sends rays and spheres into a fixed scene of one floor, four solid shapes and a trigger zone,
 * and compares what they hit with distances worked out by hand. Single rays come from a table and
 * run as one parameterised test; separate tests cover hit lists, sphere overlaps and colliders
 * that move or scale. No simulation step runs here, so the transforms have to be synced after
 * every change and before the next query.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

using namespace hd;

namespace {

class QueryTest : public PhysicsFixture {
protected:
    // The solid shapes lie on different sides of the origin, so a level ray from (0, 1, 0) along x
    // or z meets one of them first. The order of creation matters too: the overlap test expects
    // its results in that order.
    void SetUp() override {
        PhysicsFixture::SetUp();
        CreateFloor();
        CreateBox("Crate", {0, 1, 5}, {2, 2, 2}, 14);
        CreateSphere("Ball", {5, 1, 0}, 1.0f, 24, false);
        GameObject* capsule = CreateBox("Ignored", {-5, 1, 0}, {1, 1, 1}, Physics::kIgnoreRaycastLayer);
        (void)capsule;
        GameObject* pole = GameObject::Create("Pole");
        pole->setLayer(21);
        pole->transform()->setPosition({0, 1, -5});
        // Only the radius is set. The table's ray down from y = 5 expects the cap at distance 3,
        // so the default height has to put the top at y = 2, one unit above the centre.
        pole->AddComponent<CapsuleCollider>()->setRadius(0.5f);
        CreateTrigger("Zone", {0, 1, 10}, {2, 2, 2}, 12);
        Physics::SyncTransforms();
    }
};

// Distance and normal count only when a hit is expected. Distance is in world units whatever the
// length of the direction: the ray from y = 3 along (0, -2, 0) expects 3, not 1.5.
struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float max_distance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expect;  // object hit, or null for a miss
    float distance;
    Vector3 normal;
};

// Distances run to the near surface: the ball gives 5 - 1 = 4, the pole's side 5 - 0.5 = 4.5 and
// the box on the ignored layer 3 - 0.5 = 2.5. The ray that starts at the crate's centre must pass
// out of the crate and report the floor 1 below.
const RayCase kRays[] = {
    {"DownOntoFloor", {1, 3, 1}, {0, -2, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Floor", 3, {0, 1, 0}},
    {"FloorTooFar", {1, 3, 1}, {0, -1, 0}, 2.5f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, nullptr, 0, {}},
    {"MaskSkipsFloor", {1, 3, 1}, {0, -1, 0}, 10, ~(1 << 10), QueryTriggerInteraction::UseGlobal, nullptr, 0, {}},
    {"CrateFace", {0, 1, 0}, {0, 0, 1}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Crate", 4, {0, 0, -1}},
    {"CrateTop", {0, 5, 5}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Crate", 3, {0, 1, 0}},
    {"SphereSide", {0, 1, 0}, {1, 0, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Ball", 4, {-1, 0, 0}},
    {"CapsuleSide", {0, 1, 0}, {0, 0, -1}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Pole", 4.5f, {0, 0, 1}},
    {"CapsuleCap", {0, 5, -5}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Pole", 3, {0, 1, 0}},
    {"DefaultMaskSkipsLayer2", {-5, 1, 3}, {0, 0, -1}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, nullptr, 0, {}},
    {"AllLayersHitLayer2", {-5, 1, 3}, {0, 0, -1}, 10, Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, "Ignored", 2.5f, {0, 0, 1}},
    {"TriggerHitByDefault", {0, 1, 7}, {0, 0, 1}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Zone", 2, {0, 0, -1}},
    {"TriggerIgnored", {0, 1, 7}, {0, 0, 1}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, nullptr, 0, {}},
    {"StartInsideSkipsThatCollider", {0, 1, 5}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Floor", 1, {0, 1, 0}},
    {"ZeroDirection", {0, 3, 0}, {0, 0, 0}, 10, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, nullptr, 0, {}},
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastCaseTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

}  // namespace

TEST_P(RaycastCaseTest, NearestHit) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, c.direction, hit, c.max_distance, c.mask, c.triggers);
    // The overload that returns no hit data must agree with the full one, on misses as well as
    // hits.
    EXPECT_EQ(got, Physics::Raycast(c.origin, c.direction, c.max_distance, c.mask, c.triggers));
    if (!c.expect) {
        EXPECT_FALSE(got) << (hit.collider ? hit.collider->gameObject()->name() : "");
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expect);
    EXPECT_EQ(hit.layer, hit.collider->gameObject()->layer());
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The direction may have any length, so it is normalised before the expected point is placed
    // along it.
    const Vector3 along = c.direction.normalized();
    const Vector3 expect_point = c.origin + along * c.distance;
    EXPECT_NEAR(Vector3::Distance(hit.point, expect_point), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rays, RaycastCaseTest, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirst) {
    // At y = 1 the ray meets the pole at 4.5, the crate at 14 and the zone at 19, while the floor
    // stays below it. Ignoring triggers drops the zone and leaves two hits.
    const auto hits = Physics::RaycastAll({0, 1, -10}, {0, 0, 1}, 30.0f);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.collider->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Pole", "Crate", "Zone"}));
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    EXPECT_EQ(Physics::RaycastAll({0, 1, -10}, {0, 0, 1}, 30.0f, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              2u);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    auto names = [](const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->gameObject()->name());
        return out;
    };
    // The floor is 1 below the centre, the crate's nearest edge about 2.12 away and the ball's
    // surface about 2.54. A radius of 2 therefore reaches only the floor, and 2.6 reaches all
    // three.
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 1, 2.5f}, 2.0f)), (std::vector<std::string>{"Floor"}));
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 1, 2.5f}, 2.6f)), (std::vector<std::string>{"Floor", "Crate", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 1, 2.5f}, 2.6f, 1 << 24)), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({-5, 1, 0}, 0.1f)), (std::vector<std::string>{}));
    // The small sphere lies wholly inside the box, so being contained counts as touching even
    // though no surfaces meet.
    EXPECT_EQ(names(Physics::OverlapSphere({-5, 1, 0}, 0.1f, Physics::kAllLayers)), (std::vector<std::string>{"Ignored"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 10}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{}));
}

TEST_F(QueryTest, CollidersFollowTheirObjectsPlacementAndScale) {
    GameObject* crate = GameObject::Find("Crate");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    crate->transform()->setLocalScale({1, 1, 3});  // now reaches from z = 2 to z = 8
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20.0f));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);

    crate->transform()->setPosition({0, 1, 12});
    crate->transform()->setRotation(Quaternion::Euler(0, 90, 0));  // the long side now lies across
    Physics::SyncTransforms();
    // The zone spans z from 9 to 11, in front of the crate's new place, and would be hit first if
    // triggers counted.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    // After the quarter turn the stretched side lies along x, so the crate reaches only 1 toward
    // the ray: 12 - 1 = 11. The face it meets is one of the crate's local x faces, yet the normal
    // must come back in world space.
    EXPECT_NEAR(hit.distance, 11.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}
