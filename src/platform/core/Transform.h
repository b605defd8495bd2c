#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"

namespace hd {

enum class eSpace { World, Self };

/// Placement of a GameObject and its place in the hierarchy. A transform owns its children.
/// Main-thread only: jobs get positions copied into their buffers and the main thread writes
/// their results back (the setters assert this in debug builds).
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local placement, not the hierarchy
    ~Transform() override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Transform>(*this); }

    Transform* parent() const { return _parent; }
    /// Reparents; with world_position_stays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool world_position_stays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    /// Child by name, or by a "a/b/c" path of names below this transform; inactive children count.
    Transform* Find(std::string_view path) const;
    /// The first descendant with that name, depth first (a child's own children before its next
    /// sibling); the subtree of `skip` is not searched.
    Transform* FindDescendant(std::string_view name, const Transform* skip = nullptr) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return _local_position; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return _local_rotation; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return _local_scale; }
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return _local_rotation.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    /// Approximate world scale (exact without rotated, non-uniformly scaled parents).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    /// Rotation only.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    /// Rotation and scale.
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, eSpace space = eSpace::Self);
    void Rotate(Vector3 euler, eSpace space = eSpace::Self);
    void LookAt(Vector3 target, Vector3 world_up = Vector3::up());

    /// Grows whenever this transform or an ancestor moves; lets systems notice teleports cheaply.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class World;
    void DetachChild(GameObject* child, std::unique_ptr<GameObject>& out);

    Vector3 _local_position;
    Quaternion _local_rotation;
    Vector3 _local_scale = Vector3::one();
    Transform* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    uint64_t _version = 0;
};

}  // namespace hd
