/*
 * Checks the frame plan that the renderer builds from the scene: a list of camera passes, each
 * with draw calls that index into shared instance and particle data. A typical test adds objects,
 * runs a frame and reads the last plan, so what would be drawn can be checked without a graphics
 * device. The fixture supplies a camera at the origin looking along +z, one opaque and one
 * transparent material, and a helper that places boxes. Each frame replaces the plan, so anything
 * read from it has to be used before the next frame runs.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

using namespace hd;

namespace {

class RenderSystemTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        cam = GameObject::Create("MainCamera")->AddComponent<Camera>();
        lit = std::make_shared<Material>(Shader::Find("HordeDash/Lit"));
        glass = std::make_shared<Material>(Shader::Find("HordeDash/LitTransparent"));
    }
    // Places a unit box in the scene and returns its renderer, so callers can go on to change the
    // material, the block or the object. The scene owns the object: the pointer is good only until
    // that object is destroyed.
    MeshRenderer* Add(Vector3 pos, std::shared_ptr<Material> m, int layer = 0) {
        GameObject* go = GameObject::Create("Thing");
        go->transform()->setPosition(pos);
        go->setLayer(layer);
        go->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Box);
        auto* r = go->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
    // The index follows drawing order, not creation order. The reference points into the last
    // plan, so it shouldn't be kept across a call to Frame.
    const std::vector<DrawCall>& Calls(int camera = 0) {
        return renderer().lastPlan().cameras.at(camera).calls;
    }

    Camera* cam = nullptr;
    std::shared_ptr<Material> lit, glass;
};

TEST_F(RenderSystemTest, InstancedRenderersShareOneCallWithTheirOwnValues) {
    lit->enableInstancing = true;
    const int colour_id = ShaderProperty::ToID("_Color");
    for (int i = 0; i < 500; ++i) {
        MaterialPropertyBlock block;
        block.SetColor(colour_id, Color(i / 500.0f, 0, 0, 1));
        // The integer division i / 25 gives the row and i % 25 the column, which makes a grid of
        // 20 rows with 25 boxes each.
        Add({(i % 25) * 0.5f - 6.0f, 0, 30.0f + i / 25}, lit)->SetPropertyBlock(block);
    }
    Add({0, 1, 10}, lit);  // no block: the material's colour
    Frame();
    ASSERT_EQ(Calls().size(), 1u);
    const DrawCall& call = Calls()[0];
    EXPECT_TRUE(call.instanced);
    ASSERT_EQ(call.count, 501u);
    const auto& inst = renderer().lastPlan().instances;
    // Instances keep the order in which they were added. Number 260 is in column 10 and row 10, so
    // x = 10 * 0.5 - 6 = -1, z = 30 + 10 = 40 and red is 0.52.
    EXPECT_FLOAT_EQ(inst[call.first + 260].props[0].x, 260 / 500.0f);
    EXPECT_EQ(inst[call.first + 260].model.GetPosition(), Vector3(-1, 0, 40));
    EXPECT_EQ(inst[call.first + 500].props[0], lit->color().ToVector4());
    EXPECT_EQ(renderer().stats().instances, 501);
}

TEST_F(RenderSystemTest, TransparentDrawsAfterOpaqueFromBackToFront) {
    // The distances are added out of order, so neither adding order nor its reverse gives the
    // expected 30, 12, 5. The opaque box at 15 stands behind two of the glass ones and still has
    // to come first.
    Add({0, 0, 5}, glass);
    Add({0, 0, 30}, glass);
    Add({0, 0, 15}, lit);
    Add({0, 0, 12}, glass);
    Frame();
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].material, lit);
    EXPECT_GT(Calls()[1].distance, Calls()[2].distance);
    EXPECT_GT(Calls()[2].distance, Calls()[3].distance);
    EXPECT_NEAR(Calls()[1].distance, 30.0f, 1e-3f);
}

TEST_F(RenderSystemTest, DrawsOnlyWhatEachCameraSees) {
    auto* hidden = Add({0, 0, 5}, lit, 5);
    Add({0, 0, 6}, lit, 0);
    GameObject* off = Add({0, 0, 7}, lit)->gameObject();
    off->SetActive(false);
    MeshRenderer* disabled = Add({0, 0, 8}, lit);
    disabled->setEnabled(false);
    auto* ui = GameObject::Create("UICamera")->AddComponent<Camera>();
    ui->depth = 1;
    // The mask has one bit for each layer. This camera keeps only layer 5 and the main one keeps
    // everything else, so the main camera is left with a single box once the inactive and disabled
    // ones drop out.
    ui->cullingMask = 1u << 5;
    cam->depth = 0;
    cam->cullingMask = ~(1u << 5);
    Frame();
    ASSERT_EQ(renderer().lastPlan().cameras.size(), 2u);
    EXPECT_EQ(Calls(0).size(), 1u);
    ASSERT_EQ(Calls(1).size(), 1u);
    EXPECT_EQ(renderer().lastPlan().instances[Calls(1)[0].first].model.GetPosition(),
              hidden->transform()->position());
}

TEST_F(RenderSystemTest, CamerasOverTheInterfaceDrawAfterItsPassesEachGroupByDepth) {
    // The interface's pass, told apart by where it stands.
    const Vector3 ui_mark{-100, 0, 0};
    // The mark is captured by value because the planner is stored and called later, during Frame.
    RenderSystem::SetOverlayPlanner([ui_mark](FramePlan& plan, int, int) {
        CameraPass ui;
        ui.position = ui_mark;
        ui.clearFlags = eCameraClearFlags::Nothing;
        plan.cameras.push_back(std::move(ui));
    });
    auto make = [](const char* name, float x, float depth, bool over) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->transform()->setPosition({x, 0, 0});
        c->depth = depth;
        c->overInterface = over;
        return c;
    };
    make("OverLate", 4, 2, true);
    make("WorldLate", 2, 3, false);
    make("OverEarly", 3, -5, true);  // below every world camera's depth, still over the interface
    make("Empty", 9, 4, false)->rect = {0, 0, 0, 1};  // nothing to draw into: no pass
    cam->depth = 0;
    Frame();
    std::vector<float> order;
    for (const CameraPass& pass : renderer().lastPlan().cameras) order.push_back(pass.position.x);
    // World cameras come first by depth (0, then 3), then the interface, then the cameras over it
    // by depth (-5, then 2). The x position serves as each pass's label.
    EXPECT_EQ(order, (std::vector<float>{0, 2, ui_mark.x, 3, 4}));

    // The planner is set through the class and not through this fixture's renderer, so it is taken
    // out again before the test ends.
    RenderSystem::SetOverlayPlanner(nullptr);
    Frame();
    order.clear();
    for (const CameraPass& pass : renderer().lastPlan().cameras) order.push_back(pass.position.x);
    EXPECT_EQ(order, (std::vector<float>{0, 2, 3, 4})) << "without an interface, still last";
}

TEST_F(RenderSystemTest, SkipsWhatLiesOutsideTheView) {
    // Culling has to go by the extent of the box, not its centre. At scale 60 the box centred on x
    // = 40 reaches from 10 to 70 across and up to 40 in depth, which brings it into view. The last
    // box spans z from -0.3 to 0.7, so part of it lies in front of the camera although its centre
    // is very near.
    struct Case {
        Vector3 position;
        float scale;
        bool drawn;
    } cases[] = {
        {{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false},  // ahead; behind the camera
        {{40, 0, 10}, 1, false},  {{40, 0, 10}, 60, true},  // far to the side, unless huge
        {{0, 0, 2000}, 1, false}, {{0, 0, 0.2f}, 1, true},  // past the far plane; grazing the near one
    };
    for (const Case& c : cases) Add(c.position, lit)->transform()->setLocalScale(Vector3::one() * c.scale);
    Frame();
    for (const Case& c : cases) {
        bool found = false;
        for (const DrawCall& call : Calls()) {
            const Matrix4x4& m = renderer().lastPlan().instances[call.first].model;
            // Two cases share the position (40, 0, 10), so the scale is needed to tell them apart;
            // without rotation it stands unchanged in m(0, 0). Reading only the first instance is
            // enough as long as instancing is off for this material and each box has its own call.
            found |= m.GetPosition() == c.position && m(0, 0) == c.scale;
        }
        EXPECT_EQ(found, c.drawn) << c.position.x << "," << c.position.z << " x" << c.scale;
    }
}

TEST_F(RenderSystemTest, OwnMaterialIsACopyAndSharedStaysShared) {
    MeshRenderer* a = Add({0, 0, 5}, lit);
    MeshRenderer* b = Add({1, 0, 5}, lit);
    // The first call to material() makes a private copy and puts it on this renderer, so the red
    // never reaches lit or the other box. Code that only wants to read should use
    // sharedMaterial(), which makes no copy.
    a->material()->setColor(Color::red());
    EXPECT_NE(a->sharedMaterial(), lit);
    EXPECT_EQ(a->material(), a->sharedMaterial()) << "made once";
    EXPECT_EQ(b->sharedMaterial(), lit);
    EXPECT_EQ(lit->color(), Color::white());
    EXPECT_EQ(a->sharedMaterial()->name(), "HordeDash/Lit (Instance)");
    // A clone shares what the original wears.
    GameObject* clone = Instantiate(*b->gameObject());
    EXPECT_EQ(clone->GetComponent<MeshRenderer>()->sharedMaterial(), lit);
}

TEST_F(RenderSystemTest, ClonesOfATemplateDrawAndPlay) {
    auto prefab = GameObject::CreateTemplate("Effect");
    prefab->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Sphere);
    prefab->AddComponent<MeshRenderer>()->setSharedMaterial(lit);
    // Parenting the object to the template makes it part of the template, so it neither plays nor
    // draws until a clone is made.
    auto* ps = GameObject::Create("Sparks", prefab->transform())->AddComponent<ParticleSystem>();
    ps->emission.bursts = {{0.0f, 3}};
    ps->emission.rateOverTime = 0.0f;
    Frame();
    EXPECT_TRUE(Calls().empty()) << "a template draws nothing";
    for (int i = 0; i < 2; ++i) Instantiate(*prefab)->transform()->setPosition({i * 2.0f, 0, 8});
    Frame();
    int meshes = 0, particles = 0;
    for (const DrawCall& c : Calls()) (c.kind == eDrawKind::Mesh ? meshes : particles) += 1;
    EXPECT_EQ(meshes, 2);
    EXPECT_EQ(particles, 2);
    // Two clones with a burst of 3 each give 6 particles; the template itself adds none.
    EXPECT_EQ(renderer().stats().particles, 6);
}

TEST_F(RenderSystemTest, ImmediateInstancedDrawsLastOneFrame) {
    const Matrix4x4 m[3] = {Matrix4x4::Translate({0, 0, 5}), Matrix4x4::Translate({1, 0, 5}),
                            Matrix4x4::Translate({2, 0, 5})};
    const Vector4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const InstancedValues values[] = {{ShaderProperty::ToID("_Color"), colours}};
    // Matrices and colours are paired by index, so instance 1 stands at x = 1 and is green. The
    // request counts for one frame only, so a caller that wants a lasting picture must repeat it
    // each frame.
    Graphics::DrawMeshInstanced(MeshBuilder::Primitive(ePrimitiveType::Box), 0, lit, m, values);
    Frame();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].count, 3u);
    EXPECT_EQ(renderer().lastPlan().instances[Calls()[0].first + 1].props[0], colours[1]);
    Frame();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RenderSystemTest, PlanKeepsItsBlocksAfterTheRendererIsGone) {
    MeshRenderer* r = Add({0, 0, 5}, lit);
    MaterialPropertyBlock block;
    block.SetFloat("_Glow", 0.75f);
    r->SetPropertyBlock(block);
    Destroy(r->gameObject());  // drawn this frame, freed at its end
    Frame();
    ASSERT_EQ(Calls().size(), 1u);
    // The renderer has been freed by now and r must not be used. The plan has to keep the block
    // alive by itself, since a pointer into the renderer would be dangling here.
    ASSERT_NE(Calls()[0].block, nullptr);
    EXPECT_FLOAT_EQ(Calls()[0].block->GetFloat(ShaderProperty::ToID("_Glow")), 0.75f);
}

TEST_F(RenderSystemTest, SetsTheGlobalTimeEachFrame) {
    Frame(30);
    const float t = Time::time();
    // Thirty frames add up to 1 s, so x, y and w should be about 0.05, 1 and 3.
    Vector4 v = Shader::GetGlobalVector("_Time");
    EXPECT_FLOAT_EQ(v.y, t);
    EXPECT_FLOAT_EQ(v.x, t / 20.0f);
    EXPECT_FLOAT_EQ(v.w, t * 3.0f);
    EXPECT_NEAR(t, 1.0f, 1e-4f);
}

TEST_F(RenderSystemTest, ParticlesBecomeCameraFacingQuads) {
    auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    ps->transform()->setPosition({0, 0, 10});
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 2.0f;
    ps->shape.shape = eParticleShape::Point;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {{0.0f, 4}};
    Frame();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, eDrawKind::Particles);
    // Each particle is written as two triangles without shared vertices, so 4 particles take 4 * 6
    // = 24.
    EXPECT_EQ(Calls()[0].count, 24u);
    EXPECT_EQ(renderer().stats().particles, 4);
    // Seen from the camera each quad spans the particle's size across x and y.
    const auto& v = renderer().lastPlan().particleVertices;
    // A size of 2 reaches 1 to each side of the emitter at (0, 0, 10). Vertices 0 and 2 are
    // opposite corners, and z stays at 10 because the camera looks straight along that axis.
    EXPECT_EQ(v[0].position, Vector3(-1, -1, 10));
    EXPECT_EQ(v[2].position, Vector3(1, 1, 10));
}

TEST_F(RenderSystemTest, NullRendererHasNoScreenshot) {
    Frame();
    EXPECT_TRUE(renderer().isNull());
    // The failure is reported by the return value even though a frame has been run, so callers
    // have to check it.
    EXPECT_FALSE(renderer().SaveScreenshot(::testing::TempDir() + "/never.png"));
}

}  // namespace
