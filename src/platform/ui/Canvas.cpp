/*
 * Finds the canvases to draw, fits them to the screen and lists their graphics. Each LateUpdate a
 * root canvas sets its own rect and scale, refreshes the rects below it, then runs fitters and
 * layout groups down the tree. Nested canvases leave this to their root. Drawing order comes from
 * sorting order between canvases and from the hierarchy within one.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRenderer.h"

namespace hd {
namespace {

// Parents come before children and earlier siblings before later ones, so a child draws over its
// parent. An inactive object drops its whole subtree; a disabled graphic drops only itself.
void CollectGraphics(const GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    std::vector<Graphic*> own;
    go->GetComponents(own);
    for (Graphic* g : own)
        if (g->enabled()) out.push_back(g);
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectGraphics(t->GetChild(i)->gameObject(), out);
}

// Fitters size a node from its children before its layout group places them.
void LayoutTree(const GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (auto* fitter = go->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Fit();
    if (auto* group = go->GetComponent<LayoutGroup>(); group && group->enabled()) group->Arrange();
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) LayoutTree(t->GetChild(i)->gameObject());
}

void FindCanvases(const GameObject* go, std::vector<Canvas*>& out) {
    if (!go->activeInHierarchy()) return;
    // A disabled canvas does not end the search, so an enabled one below it is still found.
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        return;  // nested canvases draw with their root
    }
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) FindCanvases(t->GetChild(i)->gameObject(), out);
}

}  // namespace

Vector2 Canvas::screenSize() {
    // At least 1 x 1, because the scaler works with ratios of this size and UpdateLayout divides
    // by the resulting scale.
    return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    World* world = World::currentOrNull();
    if (!world) return out;
    for (int s = 0; s < world->sceneCount(); ++s) {
        const Scene* scene = world->GetSceneAt(s);
        for (int r = 0; r < scene->rootCount(); ++r) FindCanvases(scene->GetRoot(r), out);
    }
    // Stable, so canvases with equal sorting order keep their scene and hierarchy order from frame
    // to frame.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

bool Canvas::isRootCanvas() const {
    const Transform* p = transform()->parent();
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

// Keeps climbing after a match, so the outermost canvas wins, enabled or not; without one above,
// it returns itself.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

// Fitted at once, so widgets made in the same frame already land where they belong.
void Canvas::Awake() {
    UIRenderer::Install();
    UpdateLayout();
}

void Canvas::UpdateLayout() {
    auto* rt = gameObject()->UseTransform<RectTransform>();
    if (isRootCanvas() && _render_mode != eRenderMode::WorldSpace) {
        const Vector2 screen = screenSize();
        const auto* scaler = GetComponent<CanvasScaler>();
        _scale_factor = scaler && scaler->enabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
        rt->setAnchorMin(Vector2::zero());
        rt->setAnchorMax(Vector2::zero());
        rt->setPivot({0.5f, 0.5f});
        // On a 540 x 960 screen with a 1080 x 1920 reference the scale is 0.5: the rect is 1080 x
        // 1920 units, and scaled by 0.5 about its centre at (270, 480) it covers the screen
        // exactly.
        rt->setSizeDelta(screen / _scale_factor);
        rt->setLocalRotation(Quaternion::identity());
        rt->setLocalScale({_scale_factor, _scale_factor, _scale_factor});
        rt->setLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    }
    // Comes after the root rect is set and before the layout pass, which would otherwise work from
    // last frame's sizes.
    rt->RefreshLayout();
    LayoutTree(gameObject());
}

void Canvas::LateUpdate() {
    // The root's pass already walks through nested canvases; running it here too would repeat the
    // work.
    if (isRootCanvas()) UpdateLayout();
}

std::vector<Graphic*> Canvas::GraphicsInOrder() const {
    std::vector<Graphic*> out;
    CollectGraphics(gameObject(), out);
    return out;
}

}  // namespace hd
