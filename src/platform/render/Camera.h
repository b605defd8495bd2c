#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/render/ActiveList.h"

namespace hd {

enum class eCameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view of the world drawn into a part of the screen. Screen points are pixels from the lower
/// left corner with z the distance in front of the camera along its forward axis; viewport points
/// are the same in [0, 1] over the camera's own rectangle.
class Camera final : public ComponentT<Camera> {
public:
    /// Vertical field of view, degrees (perspective).
    float fieldOfView = 60.0f;
    bool orthographic = false;
    /// Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Normalised part of the screen the camera draws into.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Cameras draw in increasing depth order.
    float depth = 0.0f;
    /// Drawn after the screen-space interface, over its widgets (a 3D model shown inside a
    /// panel); such cameras keep their depth order among themselves and are never the main one.
    bool overInterface = false;
    eCameraClearFlags clearFlags = eCameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    /// Bit i set: objects on layer i are drawn.
    uint32_t cullingMask = 0xFFFFFFFFu;

    /// The camera's rectangle in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the pixel rectangle.
    float aspect() const;

    /// World to a right-handed view space looking down -z (the left-handed world mirrored in z).
    Matrix4x4 worldToCameraMatrix() const;
    /// View space to OpenGL clip space.
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The world point at the screen position (x, y), z units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// From the near plane through the screen position.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    void OnEnable() override { _active.Join(this); }
    void OnDisable() override { _active.Leave(); }

    /// The enabled camera on an object named "MainCamera", else the first enabled camera not drawn
    /// over the interface; null if none.
    static Camera* main();
    /// Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

private:
    ActiveList<Camera>::Entry _active;
};

}  // namespace hd
