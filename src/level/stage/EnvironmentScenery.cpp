/*
 * Builds the scenery when the object wakes: one random stream, seeded from _seed, drives every
 * choice, and the props are appended to a few shared mesh builders that end up as child objects.
 * Awake lays the ground, walks along both sides of the course and hands each spot to the builder
 * of the current style. Those builders pick a kind of prop and its sizes, then add plain shapes in
 * coloured parts. The draws happen in a fixed order, so adding, removing or moving one changes
 * everything placed after it for the same seed.
 */
#include "level/stage/EnvironmentScenery.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace {

using hd::Color;
using hd::MeshBuilder;
using hd::Vector3;

// The scenery's own stream (splitmix32), so building it never moves the game's random numbers.
class Dice {
public:
    explicit Dice(uint32_t seed) : _state(seed) {}
    // Keeps the top 24 bits and divides by 2^24, which a float holds exactly. The result runs from
    // 0 up to 16777215/16777216 and never reaches 1.
    float Unit() {
        uint32_t z = (_state += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return static_cast<float>((z ^ (z >> 16)) >> 8) / 16777216.0f;
    }
    // Takes exactly one draw; with Unit() at 0.5, Range(4, 7) gives 5.5.
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    template <size_t N>
    Color Pick(const Color (&colors)[N]) {
        // With four colours a draw of 0.8 gives 3.2, so index 3. The remainder keeps the index in
        // bounds should the product round up to N.
        return colors[static_cast<size_t>(Unit() * N) % N];
    }

private:
    uint32_t _state;
};

// A pyramid of `sides` faces on a base centred at `base` (a cone, low-poly).
void AddCone(MeshBuilder& b, Vector3 base, float radius, float height, int sides) {
    const Vector3 apex = base + Vector3{0, height, 0};
    for (int i = 0; i < sides; ++i) {
        // The product is a float before the division by sides, so no integer division drops the
        // fraction.
        const float a0 = 2.0f * hd::Mathf::PI * i / sides, a1 = 2.0f * hd::Mathf::PI * (i + 1) / sides;
        const Vector3 p0 = base + Vector3{std::sin(a0) * radius, 0, std::cos(a0) * radius};
        const Vector3 p1 = base + Vector3{std::sin(a1) * radius, 0, std::cos(a1) * radius};
        const float am = (a0 + a1) * 0.5f;
        // The normal points out through the middle of the face and tilts up by radius / height,
        // the slope of a cone: radius 1 and height 2 tilt it by 0.5. It is not unit length, and
        // height must not be zero.
        b.AddFace(p0, p1, apex, Vector3{std::sin(am), radius / height, std::cos(am)});
        // The same edge joined to the base centre closes the underside, one slice per side.
        b.AddFace(p0, p1, base, Vector3{0, -1, 0});
    }
}

// A gable roof over a w × d box top at height y, its ridge along x.
void AddRoof(MeshBuilder& b, Vector3 top_centre, float w, float d, float h) {
    // The eaves reach 0.2 past the walls on each side, so a box 4 wide gets a roof 4.4 wide.
    const float x = w * 0.5f + 0.2f, z = d * 0.5f + 0.2f;
    const Vector3 c = top_centre;
    const Vector3 ridge0 = c + Vector3{-x, h, 0}, ridge1 = c + Vector3{x, h, 0};
    // The slope rises h while it runs z inwards, so (z, -h) in y and z is at right angles to it: h
    // * z - z * h = 0.
    b.AddQuad(c + Vector3{-x, 0, -z}, ridge0, ridge1, c + Vector3{x, 0, -z}, Vector3{0, z, -h});
    b.AddQuad(c + Vector3{-x, 0, z}, ridge0, ridge1, c + Vector3{x, 0, z}, Vector3{0, z, h});
    b.AddFace(c + Vector3{-x, 0, -z}, c + Vector3{-x, 0, z}, ridge0, Vector3{-1, 0, 0});
    b.AddFace(c + Vector3{x, 0, -z}, c + Vector3{x, 0, z}, ridge1, Vector3{1, 0, 0});
}

void AddHouse(MeshBuilder& b, Dice& dice, Vector3 at, const Color (&walls)[4], const Color (&roofs)[4],
              Color trim) {
    const float w = dice.Range(4, 7), d = dice.Range(4, 6), h = dice.Range(3, 5);
    // Boxes are placed by their centre, so lifting by half the height stands the walls on the
    // ground.
    b.SetColor(dice.Pick(walls)).AddBox(at + Vector3{0, h * 0.5f, 0}, {w, h, d});
    b.SetColor(dice.Pick(roofs));
    AddRoof(b, at + Vector3{0, h, 0}, w, d, dice.Range(1.5f, 2.5f));
    // The door is 0.1 thick and its centre lies 0.05 outside the wall, so its back touches the
    // wall and its front stands clear of it.
    b.SetColor(trim).AddBox(at + Vector3{0, 1.0f, -d * 0.5f - 0.05f}, {1.0f, 2.0f, 0.1f});  // door
}

void AddTree(MeshBuilder& b, Dice& dice, Vector3 at, Color leaves) {
    const float h = dice.Range(2, 3.5f);
    b.SetColor(Color::FromHex(0x7A5230)).AddCylinder(at + Vector3{0, h * 0.5f, 0}, 0.3f, h, 6);
    // The crown's centre is 1.2 above the trunk's top and its radius at least 1.4, so the two
    // always overlap.
    b.SetColor(leaves).AddSphere(at + Vector3{0, h + 1.2f, 0}, dice.Range(1.4f, 2.0f), 7, 5);
}

void AddPine(MeshBuilder& b, Dice& dice, Vector3 at, Color needles, Color snow) {
    const float h = dice.Range(4, 7);
    b.SetColor(Color::FromHex(0x6B4A2E)).AddCylinder(at + Vector3{0, 0.6f, 0}, 0.3f, 1.2f, 6);
    for (int tier = 0; tier < 3; ++tier) {
        // For h = 6 the tiers start at 1, 2.5 and 4 with radii 2.34, 1.56 and 0.78. Each cone is
        // 2.4 high, more than the 1.5 step, so the tiers overlap without gaps.
        const float y = 1.0f + tier * h * 0.25f, r = (3 - tier) * h * 0.13f;
        b.SetColor(needles);
        AddCone(b, at + Vector3{0, y, 0}, r, h * 0.4f, 7);
        b.SetColor(snow);
        // The cap ends at the same tip as its tier, as 0.28 + 0.12 = 0.4 of h. At its foot the
        // needles have narrowed to 0.3 r, so a cap of 0.35 r covers them.
        AddCone(b, at + Vector3{0, y + h * 0.28f, 0}, r * 0.35f, h * 0.12f, 7);
    }
}

void BuildSuburb(MeshBuilder& b, Dice& dice, Vector3 at) {
    const Color walls[] = {Color::FromHex(0xF6D7A7), Color::FromHex(0xE8A87C), Color::FromHex(0xC3E0E5),
                           Color::FromHex(0xF2E8CF)};
    const Color roofs[] = {Color::FromHex(0xB23A48), Color::FromHex(0x5C4D7D), Color::FromHex(0x3D5A80),
                           Color::FromHex(0x8C3B2E)};
    // A little over half of the spots get a house and the rest a tree in one of two greens.
    if (dice.Unit() < 0.55f)
        AddHouse(b, dice, at, walls, roofs, Color::FromHex(0x4A2C2A));
    else
        AddTree(b, dice, at, dice.Unit() < 0.5f ? Color::FromHex(0x4F9D4A) : Color::FromHex(0x6DAE4F));
}

void BuildCanyon(MeshBuilder& b, Dice& dice, Vector3 at) {
    const Color rock[] = {Color::FromHex(0xD98E4A), Color::FromHex(0xC96F3B), Color::FromHex(0xE6B07A),
                          Color::FromHex(0xB85C38)};
    if (dice.Unit() < 0.6f) {
        // A mesa: stacked slabs, each narrower, in banded colours.
        float y = 0.0f, w = dice.Range(8, 16), d = dice.Range(8, 14);
        // The product is cut to 0, 1 or 2, which gives two to four slabs.
        const int layers = 2 + static_cast<int>(dice.Unit() * 3);
        for (int i = 0; i < layers; ++i) {
            const float h = dice.Range(3, 7);
            b.SetColor(dice.Pick(rock)).AddBox(at + Vector3{0, y + h * 0.5f, 0}, {w, h, d});
            // y carries the top of the slab just laid, where the next one starts.
            y += h;
            w *= dice.Range(0.6f, 0.85f);
            d *= dice.Range(0.6f, 0.85f);
        }
    } else {
        // A cactus with two arms.
        const Color cactus = Color::FromHex(0x3E8E5E);
        const float h = dice.Range(3, 5);
        b.SetColor(cactus).AddCapsule(at + Vector3{0, h * 0.5f, 0}, 0.45f, h, 8, 2);
        b.AddCapsule(at + Vector3{0.9f, h * 0.6f, 0}, 0.3f, 1.6f, 6, 2);
        // Reaches from the trunk's axis to the arm's at 0.9, joining the two; the other arm is
        // joined the same way. The colour set for the trunk stays in force for all of these parts.
        b.AddBox(at + Vector3{0.45f, h * 0.45f, 0}, {0.9f, 0.5f, 0.5f});
        b.AddCapsule(at + Vector3{-0.8f, h * 0.45f, 0}, 0.3f, 1.2f, 6, 2);
        b.AddBox(at + Vector3{-0.4f, h * 0.35f, 0}, {0.8f, 0.5f, 0.5f});
    }
}

void BuildSnow(MeshBuilder& b, Dice& dice, Vector3 at) {
    const Color walls[] = {Color::FromHex(0x9C6644), Color::FromHex(0xB5838D), Color::FromHex(0x6D597A),
                           Color::FromHex(0xA3B18A)};
    const Color roofs[] = {Color::FromHex(0xF4FAFF), Color::FromHex(0xE8F4FF), Color::FromHex(0xFFFFFF),
                           Color::FromHex(0xDDEEFF)};
    if (dice.Unit() < 0.45f)
        AddHouse(b, dice, at, walls, roofs, Color::FromHex(0xFFD166));
    else
        AddPine(b, dice, at, Color::FromHex(0x2D6A4F), Color::FromHex(0xF4FAFF));
}

// Walls and lights go to separate builders because the lights are drawn with another shader, and
// one mesh child carries one material.
void BuildCity(MeshBuilder& towers, MeshBuilder& neon, Dice& dice, Vector3 at) {
    const Color walls[] = {Color::FromHex(0x22304F), Color::FromHex(0x2B2D5C), Color::FromHex(0x1C2A3A),
                           Color::FromHex(0x34345E)};
    const Color lights[] = {Color::FromHex(0xFF3CAC), Color::FromHex(0x2EF2FF), Color::FromHex(0xB8FF3C),
                            Color::FromHex(0xFFB23C)};
    const float w = dice.Range(6, 12), d = dice.Range(6, 12), h = dice.Range(12, 45);
    towers.SetColor(dice.Pick(walls)).AddBox(at + Vector3{0, h * 0.5f, 0}, {w, h, d});
    // Neon bands around the tower and a sign on its roof edge.
    const Color glow = dice.Pick(lights);
    neon.SetColor(glow);
    // The gap is drawn afresh after each band, so the number of draws depends on the height. A
    // tower 12 high has a band at 4 and a second only if it falls below 11.
    for (float y = 4.0f; y < h - 1.0f; y += dice.Range(5, 9))
        neon.AddBox(at + Vector3{0, y, 0}, {w + 0.2f, 0.35f, d + 0.2f});
    // The sign is 1.2 high and centred 0.6 above the roof, so it stands right on it.
    neon.AddBox(at + Vector3{0, h + 0.6f, 0}, {w * 0.6f, 1.2f, 0.3f});
}

// Turns one builder into a child on the parent's layer, with a material of its own.
void AddMeshChild(hd::Transform* parent, const char* name, const MeshBuilder& builder, const char* shader) {
    hd::GameObject* go = hd::GameObject::Create(name, parent);
    go->setLayer(parent->gameObject()->layer());
    go->AddComponent<hd::MeshFilter>()->sharedMesh = builder.Build(name);
    go->AddComponent<hd::MeshRenderer>()->setSharedMaterial(
        std::make_shared<hd::Material>(hd::Shader::Find(shader), name));
}

}  // namespace

// The lower of the two ground heights wins: with _ground_y at -4, a RespawnHeight of 0 keeps -4,
// while -3 lowers the ground to -5.5.
void EnvironmentScenery::Awake() {
    // The child's name is the mark that the scenery exists, so it must match the name given to the
    // ground below, or a copy would be built twice.
    if (transform()->Find("Ground")) return;  // a copy of a built one
    Dice dice(_seed);
    // A runner that falls off the course comes back at the respawn height: the ground lies below
    // its whole body there, so a fall never shows it sinking through the ground first.
    const float ground_y =
        std::min(_ground_y, static_cast<float>(GameConstant::settings().RespawnHeight) - kFallClearance);
    MeshBuilder props, glow, ground;
    // With the default sizes the ground spans x from -90 to 90 and z from -60 to 480, which leaves
    // a border beyond the outermost props.
    ground.SetColor(_ground_color)
        .AddPlane({0, ground_y, _length * 0.5f}, _far * 2.0f + 40.0f, _length + 120.0f, 8);
    for (float side : {-1.0f, 1.0f}) {
        // One side is finished before the other starts on the same stream, so the two rows differ.
        // Steps of 9 to 16 over the default length give about 29 to 50 props a side.
        for (float z = -30.0f; z < _length; z += dice.Range(9, 16)) {
            const float x = side * dice.Range(_near, _far);
            // The shift of up to 3 either way breaks up the row; spots at least 9 apart still keep
            // 3 between their centres.
            const Vector3 at{x, ground_y, z + dice.Range(-3, 3)};
            switch (_style) {
                case eStyle::Suburb:
                    BuildSuburb(props, dice, at);
                    break;
                case eStyle::Canyon:
                    BuildCanyon(props, dice, at);
                    break;
                case eStyle::Snow:
                    BuildSnow(props, dice, at);
                    break;
                case eStyle::City:
                    BuildCity(props, glow, dice, at);
                    break;
            }
        }
    }
    AddMeshChild(transform(), "Ground", ground, "HordeDash/Lit");
    AddMeshChild(transform(), "Props", props, "HordeDash/Lit");
    // Only the city style fills this builder, so the others skip an empty mesh.
    if (_style == eStyle::City) AddMeshChild(transform(), "Neon", glow, "HordeDash/Unlit");
}
