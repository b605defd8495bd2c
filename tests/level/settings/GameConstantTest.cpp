/*
 * Checks that motions map to the expected names and animation hashes, and that adding a
 * GameConstant component publishes the settings it has loaded. Both the hash count and the
 * published settings are static and outlive a single call. The tests therefore compare counts
 * before and after, and read the defaults before they create a holder.
 */
#include "level/settings/GameConstant.h"

#include "SceneFixture.h"
#include "platform/anim/AnimationHash.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"

namespace {

using Motion = GameConstant::eCharacterMotion;

class GameConstantTest : public SceneFixture {
protected:
};

TEST_F(GameConstantTest, MotionHashesAreTheAnimationHashOfTheNameAndComputedOnce) {
    const int before = GameConstant::hashedNameCount();
    const int climb = GameConstant::GetHash(Motion::Climb);
    EXPECT_EQ(climb, hd::AnimationHash::StringToHash("Climb"));
    // The first call adds one name, or none if the hash was already there; the repeated call below
    // must leave the count alone.
    const int after_first = GameConstant::hashedNameCount();
    EXPECT_LE(after_first - before, 1);  // another test may have filled it already
    EXPECT_EQ(GameConstant::GetHash(Motion::Climb), climb);
    EXPECT_EQ(GameConstant::hashedNameCount(), after_first);

    EXPECT_EQ(GameConstant::GetHash(Motion::Run00), hd::AnimationHash::StringToHash("Run00"));
    EXPECT_EQ(GameConstant::GetFullHashBaseLayer(Motion::Idle),
              hd::AnimationHash::StringToHash("Base Layer.Idle"));
    EXPECT_NE(GameConstant::GetFullHashBaseLayer(Motion::Idle), GameConstant::GetHash(Motion::Idle));
}

// Samples the enumeration at several places, so a name table that has slipped by an entry shows
// up. Max is the end mark and has an empty name.
TEST_F(GameConstantTest, MotionNamesFollowTheEnumeration) {
    struct Case {
        Motion motion;
        const char* name;
    } cases[] = {{Motion::ThrowWait, "ThrowWait"},
                 {Motion::Idle, "Idle"},
                 {Motion::Run00, "Run00"},
                 {Motion::Sorry, "Sorry"},
                 {Motion::JumpLanding, "JumpLanding"},
                 {Motion::ThrowL, "ThrowL"},
                 {Motion::Max, ""}};
    for (const Case& c : cases) EXPECT_EQ(GameConstant::MotionName(c.motion), c.name);
}

TEST_F(GameConstantTest, TheHolderPublishesTheShippedSettings) {
    EXPECT_EQ(GameConstant::settings().MaxCoinNum, 9999);  // defaults before any holder
    EXPECT_TRUE(GameConstant::settings().NpcAssembleOffset[0] == hd::Vector3::zero());
    // The path has to be set before the component is added, because its settings are expected to
    // be loaded as soon as AddComponent returns.
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    auto* holder = hd::GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    ASSERT_TRUE(holder->_parameter);
    // Compares addresses: settings() must hand out the holder's own object, not an equal copy.
    EXPECT_EQ(&GameConstant::settings(), holder->_parameter.get());
    EXPECT_NE(GameConstant::settings().NpcAssembleOffset[0], hd::Vector3::zero());
}

}  // namespace
