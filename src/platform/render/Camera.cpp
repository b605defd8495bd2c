/*
 * Builds the view and projection matrices and converts points between world, viewport and screen
 * space. Everything about the screen starts from pixelRect, whose aspect feeds both the projection
 * and its hand-written inverse, so the two directions agree. Screen conversions go through
 * viewport space in both directions, and rays are built from points on the near plane.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"

namespace hd {
Rect Camera::pixelRect() const {
    // The normalised rectangle is clipped to the screen, as a viewport is.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // Clamping the far edges rather than the size cuts off what hangs over the screen: x = 0.5
    // with width 1 on 800 pixels gives 400 to 800.
    float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle counts as square, which keeps a zero out of the projection.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Scale is left out, so a scaled parent does not stretch the view.
    Matrix4x4 camera_to_world = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * camera_to_world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, d = viewport.z;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, d};
    } else {
        // Half the view's height at distance 1; at 60 degrees and d = 10 the top edge is 5.77
        // units up.
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        local = {nx * d * t * aspect(), ny * d * t, d};
    }
    const Transform* tr = transform();
    return tr->position() + tr->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    Vector3 near_point = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(near_point, transform()->forward());
    // Needs a near plane above zero, since the direction is the offset from the camera to that
    // point.
    return Ray(near_point, near_point - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return ViewportPointToRay(Vector2(ScreenToViewportPoint(Vector3(screen, 0.0f))));
}

Camera* Camera::main() {
    const auto& all = allCameras();
    for (Camera* c : all)
        if (c->gameObject()->name() == "MainCamera") return c;
    for (Camera* c : all)
        if (!c->overInterface) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return ActiveList<Camera>::items();
}

}  // namespace hd
