// The baked crowd's drawing without a window: clip selection through the animation player, and a
// crowd planned as two instanced draws (body, outline) whose instances carry each zombie's clip and look.
#include "crowd/zombie/ZombieModel.h"

#include <gtest/gtest.h>

#include <set>

#include "SceneFixture.h"
#include "crowd/zombie/AnimationTexturePlayer.h"
#include "platform/math/Half.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using hd::Vector4;

namespace {

// A one-triangle body (and its hull) with two clips: "Walk" loops over rows 0-2, "Attack" plays
// once over rows 3-5.
VertexAnimationData TriangleBake() {
    // The values are chosen so that each test below can tell which of them reached the renderer;
    // the poses themselves are all alike.
    VertexAnimationData d;
    // Start and end are fractions of the texture's height: with 6 rows, 3/6 puts the border
    // between the clips at 0.5, which the tests compare exactly.
    d.info.motion = {{"Walk", 0.0f, 3.0f / 6.0f, 0.1f, true}, {"Attack", 3.0f / 6.0f, 1.0f, 0.1f, false}};
    // Body and hull vertices share one numbering: 0-2 are the body, 3-5 the hull, so hullIndices
    // start at bodyCount.
    d.vertexCount = 6;
    d.bodyCount = 3;
    d.width = 8;
    d.height = 6;
    d.slots = {"Skin", "Eyes"};
    d.parts = {{"Body", 0, 3, 3, 3, hd::Color::white(), 0}};
    d.indices = {0, 1, 2};
    d.hullIndices = {3, 4, 5};
    d.bounds.SetMinMax({-1, 0, -1}, {1, 2, 1});
    // Four half floats per texel, width times height texels; a change to either size must be
    // repeated here.
    d.positions.assign(8 * 6 * 4, hd::Half::FromFloat(0.5f));
    d.normals = d.positions;
    return d;
}

class ZombieModelTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Neither look names "Eyes", so that slot stays unset in both rows of the look table.
        const ZombieModel::Look looks[] = {{{"Skin", hd::Color(0, 1, 0)}},
                                           {{"Skin", hd::Color(0.5f, 0.5f, 0)}}};
        _model = ZombieModel::Create(TriangleBake(), looks);
    }
    AnimationTexturePlayer* Spawn(hd::Vector3 at) {
        auto* go = hd::GameObject::Create("Zombie");
        go->transform()->setPosition(at);
        _model->Attach(*go);
        auto* player = go->AddComponent<AnimationTexturePlayer>();
        player->Setup(_model->info());
        return player;
    }
    // Reads back the renderer's property block, so a test calls SendProperty after SetMotion
    // before looking here.
    static Vector4 Params(const AnimationTexturePlayer& p) {
        return p.gameObject()->GetComponent<hd::MeshRenderer>()->propertyBlock().GetVector(
            AnimationTexturePlayer::AnimParamId());
    }
    std::shared_ptr<const ZombieModel> _model;
};

TEST_F(ZombieModelTest, AClipStartsFromItsFirstFrameOrAtRandomInItsCycle) {
    AnimationTexturePlayer* zombie = Spawn({});
    EXPECT_EQ(zombie->GetMotionInfo(), _model->info());
    const AnimationVertexInfo::Motion& attack = *_model->info()->FindMotion("Attack");
    // A clock other than zero shows that the start is relative to it: the offset -12.5 plus the
    // clock 12.5 gives 0, the clip's first frame.
    hd::Shader::SetGlobalFloat("_ZombieTime", 12.5f);
    zombie->SetMotion(attack, false);
    zombie->SendProperty();
    EXPECT_EQ(Params(*zombie), Vector4(-12.5f, 0.5f, 1.0f, 0.1f));
    EXPECT_EQ(
        zombie->gameObject()->GetComponent<hd::MeshRenderer>()->propertyBlock().GetVector("_AnimLoop").x,
        0.0f);

    // Random phases spread over the whole cycle, [0, time].
    const AnimationVertexInfo::Motion& walk = *_model->info()->FindMotion("Walk");
    std::set<float> phases;
    for (int i = 0; i < 200; ++i) {
        // The clock still reads 12.5, yet a random start yields an offset between 0 and the clip's
        // 0.1, not one shifted back by the clock.
        zombie->SetMotion(walk, true);
        zombie->SendProperty();
        const Vector4 p = Params(*zombie);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 0.1f);
        EXPECT_EQ(Vector4(0, p.y, p.z, p.w), Vector4(0, 0.0f, 0.5f, 0.1f));
        phases.insert(p.x);
    }
    // Repeated floats are tolerated, but a constant phase or one picked from a few steps would
    // fail.
    EXPECT_GT(phases.size(), 150u);
    EXPECT_EQ(_model->info()->FindMotion("Fly"), nullptr);
}

TEST_F(ZombieModelTest, TheCrowdIsTwoInstancedDrawsCarryingEachZombiesClipAndLook) {
    auto* cam = hd::GameObject::Create("MainCamera");
    // The view must take in the whole grid, x from -10 to 9.2 and z from 0 to 15.2, since the
    // count below expects all 500 zombies.
    cam->transform()->setPosition({0, 30, -20});
    cam->transform()->LookAt({0, 0, 10});
    cam->AddComponent<hd::Camera>();
    const AnimationVertexInfo::Motion& walk = *_model->info()->FindMotion("Walk");
    for (int i = 0; i < 500; ++i) {
        AnimationTexturePlayer* z = Spawn({(i % 25) * 0.8f - 10.0f, 0, (i / 25) * 0.8f});
        z->SetMotion(walk, false);
        // Looks alternate, so a batch split by look would give two draws of 250 and fail the
        // count.
        z->SetLook(i % 2);
        z->SendProperty();
    }
    Frame();
    const hd::FramePlan& plan = renderer().lastPlan();
    ASSERT_EQ(plan.cameras.size(), 1u);
    // The body and the outline: one instanced draw each, over every zombie.
    for (const auto& material : {_model->material(), _model->outlineMaterial()}) {
        int calls = 0;
        for (const hd::DrawCall& call : plan.cameras[0].calls) {
            if (call.material != material) continue;
            ++calls;
            EXPECT_TRUE(call.instanced);
            EXPECT_EQ(call.submesh, material == _model->material() ? 0 : 1);
            ASSERT_EQ(call.count, 500u);
            // Slots in the shaders' order: _AnimParams, _AnimLoop, _ZombieLook.
            std::set<float> looks;
            // The plan keeps the instances of its draws in one array; call.first is where this
            // draw's run begins.
            for (uint32_t i = 0; i < call.count; ++i) {
                const auto& props = plan.instances[call.first + i].props;
                // The offset is minus the clock at the start, so the expected 0 relies on
                // _ZombieTime reading 0 in this test.
                EXPECT_EQ(props[0], Vector4(0.0f, 0.0f, 0.5f, 0.1f));
                EXPECT_EQ(props[1].x, 1.0f);
                looks.insert(props[2].x);
            }
            EXPECT_EQ(looks, (std::set<float>{0.0f, 1.0f}));
        }
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ZombieModelTest, TheMeshHoldsEveryPoseAndTheLooksRecolourOnlyTheirSlots) {
    // Three body and three hull vertices: the six rows of poses add none to the mesh.
    EXPECT_EQ(_model->mesh()->vertexCount(), 6);
    EXPECT_EQ(_model->mesh()->subMeshCount(), 2);
    EXPECT_EQ(_model->mesh()->bounds().min(), hd::Vector3(-1, 0, -1));
    EXPECT_EQ(_model->mesh()->bounds().max(), hd::Vector3(1, 2, 1));
    EXPECT_EQ(_model->lookCount(), 2);
    auto table = _model->material()->GetTexture("_LookTex");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->width(), 2);  // Skin, Eyes
    // Columns are slots and rows are looks, so (0, 1) is the skin of look 1.
    const hd::Color skin = table->GetPixel(0, 1);
    // 0.5 falls between two 8-bit steps (127.5 of 255), hence the tolerance of one step.
    EXPECT_NEAR(skin.r, 0.5f, 1.0f / 255) << "look 1 sets the skin";
    EXPECT_NEAR(skin.g, 0.5f, 1.0f / 255);
    EXPECT_EQ(skin.b, 0.0f);
    EXPECT_EQ(skin.a, 1.0f);
    // Alpha tells the two cases apart: 1 for a slot the look recolours, 0 for one it leaves alone.
    EXPECT_EQ(table->GetPixel(1, 1).a, 0.0f) << "and leaves the eyes as the body has them";
}

}  // namespace
