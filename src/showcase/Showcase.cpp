/*
 * Assembles the showcase scene and hands it to a director. The list is loaded first, so a bad list
 * returns null before a single object is made. Then come the light, one floor material shared by
 * the three stages, the stages with their cameras, and the caption canvas; the nodes found on the
 * way are gathered in a Stages struct that Setup receives last. A missing canvas or canvas node
 * leaves a null in that struct rather than stopping the build.
 */
#include "showcase/Showcase.h"

#include <memory>

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/TextGraphic.h"
#include "showcase/ShowcaseDirector.h"

namespace {

constexpr const char* kCanvas = "showcase/Canvas_Showcase.json";

// One stage: a floor under a node far enough from the others that no camera sees two, and the
// camera drawing it into its band of the screen (fractions of the screen height, from the bottom).
struct Band {
    const char* name;
    float x;
    // The bands stack without gap or overlap: effects from 0 to 0.27, zombies to 0.56, runners to
    // 1.
    float bottom, height;
    // Both are relative to the stage node, so they stay valid when a stage's x changes.
    hd::Vector3 eye, target;
};
constexpr Band kRunners{"Runners", 0, 0.56f, 0.44f, {0, 1.35f, -2.9f}, {0, 0.95f, 0}};
constexpr Band kZombies{"Zombies", 40, 0.27f, 0.29f, {0, 1.4f, -3.6f}, {0, 1.0f, 0}};
constexpr Band kEffects{"Effects", 80, 0.0f, 0.27f, {0.6f, 1.6f, -3.8f}, {0.6f, 1.15f, 0}};

hd::Transform* MakeStage(const Band& band, const std::shared_ptr<hd::Material>& floor) {
    auto* stage = hd::GameObject::Create(band.name);
    stage->transform()->setPosition({band.x, 0, 0});
    auto* ground = hd::GameObject::Create("Floor", stage->transform());
    ground->transform()->setLocalScale({0.8f, 1, 0.8f});
    ground->AddComponent<hd::MeshFilter>()->sharedMesh =
        hd::MeshBuilder::Primitive(hd::ePrimitiveType::Plane);
    ground->AddComponent<hd::MeshRenderer>()->setSharedMaterial(floor);
    // BuildScene looks the runners' camera up by this name, so the suffix has to match there.
    auto* eye = hd::GameObject::Create(std::string(band.name) + "Camera", stage->transform());
    eye->transform()->setLocalPosition(band.eye);
    // LookAt takes a world point while band.target is local to the stage: for the zombies (0, 1,
    // 0) becomes (40, 1, 0). The stage must be placed before this.
    eye->transform()->LookAt(stage->transform()->TransformPoint(band.target));
    auto* camera = eye->AddComponent<hd::Camera>();
    camera->fieldOfView = 50;
    camera->rect = {0, band.bottom, 1, band.height};
    return stage->transform();
}

// Tolerates a null canvas and a missing node or text by returning null; the director skips
// captions that are null.
hd::Text* Caption(hd::Transform* canvas, const char* name) {
    hd::Transform* node = canvas ? canvas->Find(std::string(name) + "/Text") : nullptr;
    return node ? node->gameObject()->GetComponent<hd::Text>() : nullptr;
}

}  // namespace

ShowcaseDirector* Showcase::BuildScene() {
    auto list = ShowcaseList::Load();
    if (!list) {
        hd::Log::Error("showcase", "{}", list.error());
        return nullptr;
    }
    return BuildScene(std::move(list).value());
}

ShowcaseDirector* Showcase::BuildScene(ShowcaseList list) {
    auto* light = hd::GameObject::Create("Directional Light");
    light->transform()->setRotation(hd::Quaternion::Euler({50, -30, 0}));
    light->AddComponent<hd::Light>()->color = hd::Palette::Sun;
    auto floor = std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Lit"));
    floor->setColor(hd::Palette::Floor);

    ShowcaseDirector::Stages stages;
    stages.runners = MakeStage(kRunners, floor);
    stages.zombies = MakeStage(kZombies, floor);
    stages.effects = MakeStage(kEffects, floor);
    // The first band's camera is the main one (billboards and screen maths that ask for one).
    stages.runners->Find("RunnersCamera")->gameObject()->setName("MainCamera");
    hd::GameObject* canvas = hd::LayoutLoader::Instantiate(kCanvas);
    hd::Transform* root = canvas ? canvas->transform() : nullptr;
    stages.runnerCaption = Caption(root, "RunnerCaption");
    stages.zombieCaption = Caption(root, "ZombieCaption");
    stages.effectCaption = Caption(root, "EffectCaption");
    stages.button = root ? root->Find("Button") : nullptr;
    stages.tap = root ? root->Find("TapRoot") : nullptr;

    auto* director = hd::GameObject::Create("Showcase")->AddComponent<ShowcaseDirector>();
    director->Setup(std::move(list), stages);
    return director;
}
