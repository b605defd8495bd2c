// The zombie body as the crowd's bake needs it: every clip the zombie states play, each moving
// only bones the body has, and few enough vertices for one texture column each.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/RigBinding.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Renderer.h"
#include "showcase/ShowcaseDirector.h"

using namespace hd;

namespace {

using ZombieRigTest = SceneFixture;

TEST_F(ZombieRigTest, HasEveryClipOnItsOwnBonesWithinTheBakeBudget) {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    GameObject* zombie = LayoutLoader::Instantiate("anim/rigs/Zombie.json");
    ASSERT_TRUE(zombie);
    auto* player = zombie->GetComponent<ClipPlayer>();
    ASSERT_TRUE(player);
    std::set<std::string> names;
    for (const auto& clip : player->clips()) {
        names.insert(clip->name);
        for (const auto& track : clip->tracks)
            EXPECT_TRUE(RigBinding::FindBone(*zombie->transform(), track.bone))
                << clip->name << " moves " << track.bone << ", which the body lacks";
    }
    EXPECT_EQ(names, std::set<std::string>(std::begin(kZombieClips), std::end(kZombieClips)));

    std::vector<MeshFilter*> parts;
    zombie->GetComponentsInChildren(parts);
    int vertices = 0;
    for (MeshFilter* part : parts) vertices += part->sharedMesh->vertexCount();
    EXPECT_LE(parts.size(), 20u) << "it is drawn 500 times";
    // The baked textures give each vertex a column, their width the count rounded up to a power of two.
    EXPECT_LE(vertices, 1024) << "at most 1024 columns";
}

}  // namespace
