// The zombie's vertex-animation bake: the texture layout follows the clip lengths, and a texel read
// back from the files the build wrote holds the vertex of the model posed by its own clip player.
#include "VertexAnimationBaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/content/LayoutLoader.h"
#include "platform/content/ResourceTree.h"
#include "platform/io/Paths.h"
#include "platform/math/Half.h"
#include "platform/render/Renderer.h"

using hd::Vector3;

namespace {

// The expected counts all fit twenty frames a second rounded up to a power of two: 1.6 s gives
// exactly 32, while 3.21 s gives 64.2 and so 128.
TEST(VertexAnimationLayoutTest, FramesAndWidthArePowersOfTwo) {
    const struct {
        float length;
        int frames;
    } clips[] = {{2.0f, 64}, {1.6f, 32}, {1.2f, 32}, {1.0f, 32}, {0.8f, 16},  {0.7f, 16},  {0.66f, 16},
                 {0.5f, 16}, {0.4f, 8},  {0.1f, 2},  {0.05f, 1}, {0.051f, 2}, {3.21f, 128}};
    for (const auto& c : clips)
        EXPECT_EQ(VertexAnimationData::FramesFor(c.length), c.frames) << c.length << " s";
    // A count that is already a power of two keeps its width and one more doubles it: 1024 stays,
    // 1025 needs 2048.
    for (auto [count, width] : {std::pair{612, 1024}, {1024, 1024}, {1025, 2048}, {1, 1}, {3, 4}})
        EXPECT_EQ(VertexAnimationData::WidthFor(count), width) << count;
}

// Binary mode keeps the texture bytes as written. A file that cannot be opened reads as an empty
// string, so a missing bake shows only in what Decode makes of it.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds a live rig from the source assets to bake or measure, and reads the build's files through
// Written(), so the tests can compare the two.
class ZombieBakeTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        _rig = hd::LayoutLoader::Instantiate("anim/rigs/Zombie.json");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // _rig and _player without checking them again.
        ASSERT_TRUE(_rig);
        _player = _rig->GetComponent<hd::ClipPlayer>();
        ASSERT_TRUE(_player);
    }
    // The bake the build wrote into the generated resource tree.
    static hd::Result<VertexAnimationData> Written() {
        const std::filesystem::path folder = std::filesystem::path(HORDEDASH_GENERATED) / "Zombie";
        return VertexAnimationData::Decode(ReadFile(folder / "Animation.json"),
                                           ReadFile(folder / "Positions.bytes"),
                                           ReadFile(folder / "Normals.bytes"));
    }
    hd::GameObject* _rig = nullptr;
    hd::ClipPlayer* _player = nullptr;
};

TEST_F(ZombieBakeTest, RowsFollowTheClipLengthsInTableOrder) {
    auto bake = BakeVertexAnimation(*_rig);
    ASSERT_TRUE(bake) << bake.error();
    const VertexAnimationData& d = bake.value();
    // 17 boxes: 24 corners of one place and normal each for the body (their 612 triangle corners,
    // welded), and 8 places each for the outline hull.
    EXPECT_EQ(d.bodyCount, 17 * 24);
    EXPECT_EQ(d.vertexCount, 17 * 24 + 17 * 8);
    // The 408 body and 136 hull vertices make 544 columns, which round up past 512 to 1024.
    EXPECT_EQ(d.width, 1024);
    // 17 boxes of 12 triangles make 612 corners. The hull has as many indices although its
    // vertices are welded down to 8 a box.
    EXPECT_EQ(d.indices.size(), 612u);
    EXPECT_EQ(d.hullIndices.size(), 612u);
    // Idle 2.0 s: 64 frames; Walk 1.6: 32; Run_1 0.8, Run_2 0.66, Attack 0.8, AttackCling 0.6,
    // Damage 0.5, Fall 0.6, Down 0.7: 16 each; DownKeep 1.0, Dam_StandUp 1.2: 32 each.
    const struct {
        const char* name;
        // One more than the clip's frame count, so the start and the end pose both have a row: 64
        // frames fill rows 0 to 64.
        int rows;
        bool loop;
    } want[] = {{"Idle", 65, true},     {"Walk", 33, true},        {"Run_1", 17, true},
                {"Run_2", 17, true},    {"Attack", 17, false},     {"AttackCling", 17, true},
                {"Damage", 17, false},  {"Fall", 17, true},        {"Down", 17, false},
                {"DownKeep", 33, true}, {"Dam_StandUp", 33, false}};
    // Fatal, because the loop below indexes the motions by the table's length.
    ASSERT_EQ(d.info.motion.size(), std::size(want));
    // 65 for Idle, three times 33 and seven times 17.
    EXPECT_EQ(d.height, 283);
    // Running sum of the rows before the clip. Ranges touch without a gap: Idle ends at 65/283,
    // where Walk starts, and Walk ends at 98/283.
    int row = 0;
    for (size_t i = 0; i < std::size(want); ++i) {
        const auto& m = d.info.motion[i];
        EXPECT_EQ(m.name, want[i].name);
        EXPECT_FLOAT_EQ(m.start_v, row / 283.0f) << m.name;
        EXPECT_FLOAT_EQ(m.end_v, (row + want[i].rows) / 283.0f) << m.name;
        // Indexing both by i also requires the motions to keep the order of the player's clips.
        EXPECT_FLOAT_EQ(m.time, _player->clips()[i]->length) << m.name;
        EXPECT_EQ(m.loop, want[i].loop) << m.name;
        row += want[i].rows;
    }
    // Four halves a texel over the whole texture, the unused columns past 544 included.
    EXPECT_EQ(d.positions.size(), 1024u * 283 * 4);
    EXPECT_EQ(d.normals.size(), d.positions.size());
    ASSERT_NE(d.info.FindMotion("Dam_StandUp"), nullptr);
    EXPECT_EQ(d.info.FindMotion("Dance"), nullptr);
}

// Compared exactly, with no tolerance: baking the same rig again must give the same description
// and the same halves, so the bake has to be deterministic.
TEST_F(ZombieBakeTest, TheBuildWroteWhatTheBakerMakes) {
    auto written = Written();
    ASSERT_TRUE(written) << written.error();
    auto bake = BakeVertexAnimation(*_rig);
    ASSERT_TRUE(bake);
    EXPECT_EQ(written.value().DescriptionJson(), bake.value().DescriptionJson());
    EXPECT_TRUE(written.value().positions == bake.value().positions);
    EXPECT_TRUE(written.value().normals == bake.value().normals);
}

// Within a half float's rounding: 11 significant bits.
::testing::AssertionResult HalfNear(Vector3 got, Vector3 want) {
    for (int i = 0; i < 3; ++i) {
        // The relative part allows about 0.0007 at 1.5. Below about 0.00012 the fixed floor takes
        // over, since the smallest halves lie an even 6e-8 apart.
        const float tolerance = std::max(std::fabs(want[i]) * (1.0f / 2048.0f), 6e-8f);
        if (std::fabs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "component " << i << ": " << got[i] << " instead of " << want[i];
    }
    return ::testing::AssertionSuccess();
}

// `at` counts halves, not texels, and is what TexelAt returns. The texel's fourth half is left
// unread.
Vector3 Texel(const std::vector<std::uint16_t>& halves, size_t at) {
    return {hd::Half::ToFloat(halves[at]), hd::Half::ToFloat(halves[at + 1]),
            hd::Half::ToFloat(halves[at + 2])};
}

TEST_F(ZombieBakeTest, ATexelReadBackIsThePosedModelsVertex) {
    auto written = Written();
    ASSERT_TRUE(written) << written.error();
    const VertexAnimationData& d = written.value();
    // Clip, frame, part and a vertex that must move on: arms, head and a foot, mid-clip and at the ends.
    const struct {
        const char* clip;
        int frame;
        const char* part;
        // Index into the part's own mesh. Only the moving-on check uses it; the lookup covers
        // every vertex of the part.
        int vertex;
    } probes[] = {{"Walk", 7, "Hips/UpperLegL/LowerLegL/FootL", 3},
                  {"Attack", 9, "Hips/Spine/Chest/ShoulderR/UpperArmR/LowerArmR", 20},
                  {"Down", 16, "Hips/Spine/Chest/Neck/Head", 11},
                  {"Idle", 0, "Hips/Spine/Chest/Neck/Head/EyeL", 0},
                  {"Run_2", 5, "Hips/Spine/Chest/ShoulderL/UpperArmL", 30}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(std::string(probe.clip) + " frame " + std::to_string(probe.frame) + " " + probe.part);
        const AnimationVertexInfo::Motion* m = d.info.FindMotion(probe.clip);
        ASSERT_NE(m, nullptr);
        const VertexAnimationData::Part* part = nullptr;
        for (const auto& p : d.parts)
            if (p.path == probe.part) part = &p;
        ASSERT_NE(part, nullptr);
        // A fresh model each time, posed by its own clip player at the frame's clip time.
        hd::GameObject* rig = hd::LayoutLoader::Instantiate("anim/rigs/Zombie.json");
        auto* player = rig->GetComponent<hd::ClipPlayer>();
        hd::Transform* bone = rig->transform()->Find(probe.part);
        ASSERT_NE(bone, nullptr);
        const hd::Mesh& mesh = *bone->gameObject()->GetComponent<hd::MeshFilter>()->sharedMesh;

        const int frames = VertexAnimationData::FramesFor(m->time);
        player->Play(probe.clip, false);
        // Multiplying first keeps the division in floating point. Walk's frame 7 of 32 lies 1.6 *
        // 7 / 32 = 0.35 s in, and Down's frame 16 of 16 is the clip's very end.
        player->Advance(m->time * probe.frame / frames);
        // Read after Advance, so that the matrix carries this frame's pose.
        const hd::Matrix4x4 placed = bone->localToWorldMatrix();

        // Every corner of the part's triangles is one of its columns in the frame's row.
        const int row = static_cast<int>(std::lround(m->start_v * d.height)) + probe.frame;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Vector3 want_position = placed.MultiplyPoint3x4(mesh.vertices[v]);
            // A direction takes no translation, and is brought back to unit length in case the
            // matrix scales it.
            const Vector3 want_normal = placed.MultiplyVector(mesh.normals[v]).normalized();
            int found = -1;
            // Welding need not keep the mesh's vertex order, so the column is searched for within
            // the part's range. Position alone would not do: a box has 24 corners at 8 places,
            // told apart by their normals.
            for (int c = part->first; c < part->first + part->count && found < 0; ++c)
                if (HalfNear(Texel(d.positions, d.TexelAt(c, row)), want_position) &&
                    HalfNear(Texel(d.normals, d.TexelAt(c, row)), want_normal))
                    found = c;
            EXPECT_GE(found, 0) << "vertex " << v << " is in no column";
            // Its place is on the outline hull too, pushed out along the smoothed normal.
            const Vector3 want_smooth = placed.MultiplyVector(mesh.smoothNormals[v]).normalized();
            bool on_hull = false;
            // The hull's stored position is the same unpushed place as the body's; what differs is
            // the normal, here the smoothed one.
            for (int c = part->hullFirst; c < part->hullFirst + part->hullCount; ++c)
                on_hull = on_hull || (HalfNear(Texel(d.positions, d.TexelAt(c, row)), want_position) &&
                                      HalfNear(Texel(d.normals, d.TexelAt(c, row)), want_smooth));
            EXPECT_TRUE(on_hull) << "vertex " << v << " is in no hull column";
            // The next row shows the clip moving on (so the probe is not of a still pose).
            if (found >= 0 && probe.frame < frames && v == probe.vertex) {
                // Row + 1 still belongs to this clip because the frame is below the count. After
                // Down's last frame it would be the first row of DownKeep.
                const Vector3 next = Texel(d.positions, d.TexelAt(found, row + 1));
                EXPECT_GT((next - want_position).magnitude(), 1e-3f);
            }
        }
    }
}

// First shows that the small bake decodes, then spoils one thing at a time, so each refusal can be
// put down to that one change.
TEST(VertexAnimationDataTest, DecodeRefusesFilesThatDoNotFit) {
    // A one-triangle body and hull with one clip of one frame (two rows) in a texture 8 wide.
    VertexAnimationData d;
    // 0.05 s gives one frame and so two rows, which fill the texture from 0 to 1.
    d.info.motion = {{"Idle", 0.0f, 1.0f, 0.05f, true}};
    d.vertexCount = 6;
    d.bodyCount = 3;
    d.width = 8;
    d.height = 2;
    d.slots = {"Skin"};
    // The body takes columns 0 to 2 and the hull 3 to 5, which together use up the six vertices.
    d.parts = {{"Body", 0, 3, 3, 3, hd::Color::white(), 0}};
    d.indices = {0, 1, 2};
    d.hullIndices = {3, 4, 5};
    d.bounds.SetMinMax({-1, 0, -1}, {1, 2, 1});
    d.positions.assign(8 * 2 * 4, hd::Half::FromFloat(0.5f));
    // One texture serves as both positions and normals, since only the fit is tested here.
    d.normals = d.positions;
    const std::string texture = VertexAnimationData::EncodeTexture(8, 2, d.positions);
    auto good = VertexAnimationData::Decode(d.DescriptionJson(), texture, texture);
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good.value().positions, d.positions);

    // Changes a copy of the description and leaves the textures as they were, so `d` stays good
    // for the next case.
    auto described = [&](auto change) {
        VertexAnimationData bad = d;
        change(bad);
        return VertexAnimationData::Decode(bad.DescriptionJson(), texture, texture);
    };
    // The texture is still 8 wide.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.width = 16; }));
    // Half the height is one row, but the clip needs two.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.info.motion[0].end_v = 0.5f; }));
    // Vertex 3 is the hull's first, outside the body's 0 to 2.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.indices = {0, 1, 3}; }));
    // The reverse: vertex 2 belongs to the body.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.hullIndices = {2, 4, 5}; }));
    // Columns 4 to 6 would run past the last vertex, 5.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.parts[0].hullFirst = 4; }));
    // Leaves body vertex 2 in no part.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.parts[0].count = 2; }));
    // There is one slot, so 0 is the only index.
    EXPECT_FALSE(described([](VertexAnimationData& b) { b.parts[0].slot = 1; }));
    EXPECT_FALSE(VertexAnimationData::Decode("{\"width\": 4}", texture, texture));
    // One byte short of its size.
    EXPECT_FALSE(
        VertexAnimationData::Decode(d.DescriptionJson(), texture.substr(0, texture.size() - 1), texture));
    // One row high where the description says two.
    EXPECT_FALSE(VertexAnimationData::Decode(d.DescriptionJson(),
                                             VertexAnimationData::EncodeTexture(8, 1, {}), texture));
    // The length stays right and only the first four bytes differ, so the leading tag must be
    // checked too.
    EXPECT_FALSE(VertexAnimationData::Decode(d.DescriptionJson(), "HDXT" + texture.substr(4), texture));
}

}  // namespace
