/*
 * Places objects relative to their parents and maintains the tree that owns them. Only local
 * position, rotation and scale are stored; world values are worked out on request by walking up
 * the parents, and world setters convert to local values first. A child is owned by its parent's
 * list, or by its scene's root list when it has no parent, so moving it means handing over a
 * unique_ptr. Changes to placement or parent stamp a new version number.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/Scene.h"

namespace hd {
namespace {
// Shared by all transforms, so a new stamp is higher than every earlier one; version() depends on
// this.
uint64_t g_version_counter = 0;
}

// The copy starts without parent or children and takes a fresh version instead of the source's.
Transform::Transform(const Transform& other)
    : Component(other),
      _local_position(other._local_position),
      _local_rotation(other._local_rotation),
      _local_scale(other._local_scale),
      _version(++g_version_counter) {}

Transform::~Transform() = default;

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    HD_ASSERT(index >= 0 && index < childCount());
    return _children[index]->transform();
}

// Walks down one name per step and takes the first child that matches, without going back to try a
// later child of the same name. An empty path gives null, and a trailing slash is ignored: "a/"
// finds the same child as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : t->_children) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

Transform* Transform::FindDescendant(std::string_view name, const Transform* skip) const {
    for (const auto& child : _children) {
        Transform* t = child->transform();
        // Tested before the name, so skip itself is not returned either.
        if (t == skip) continue;
        if (child->name() == name) return t;
        if (Transform* found = t->FindDescendant(name, skip)) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    // A template root has neither parent nor scene; its own children stand in as the list, the
    // search finds nothing and the result is 0.
    const auto& list = _parent ? _parent->_children : gameObject()->scene() ? gameObject()->scene()->_roots
                                                                           : _children;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    HD_ASSERT_MAIN_THREAD();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (_parent) {
        list = &_parent->_children;
    } else if (gameObject()->scene()) {
        list = &gameObject()->scene()->_roots;
    } else {
        return;
    }
    int from = GetSiblingIndex();
    // The target is the final position, counted after the item has been taken out: moving A to 2
    // in [A, B, C] leaves [B, C], and inserting at 2 gives [B, C, A].
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto item = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(item));
}

// The huge index is clamped to the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

// Hands the child's ownership to out, which stays untouched if the child is not found. The child's
// _parent still points here, so the caller must relink or destroy it.
void Transform::DetachChild(GameObject* child, std::unique_ptr<GameObject>& out) {
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        if (it->get() == child) {
            out = std::move(*it);
            _children.erase(it);
            return;
        }
    }
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
    HD_ASSERT_MAIN_THREAD();
    if (parent == _parent) return;
    GameObject* go = gameObject();
    // IsChildOf counts the transform itself, so this rules out both parenting to itself and a
    // cycle, which would make the walks up the parents endless.
    HD_ASSERT(!parent || !parent->IsChildOf(this));
    // A template root is owned by its holder and cannot be moved; neither can objects cross
    // between templates and scenes.
    HD_ASSERT(_parent || go->scene());
    HD_ASSERT(!parent || (parent->gameObject()->scene() == nullptr) == (go->scene() == nullptr));

    // Read before relinking, because these walk the old parent chain.
    Vector3 world_pos = position();
    Quaternion world_rot = rotation();
    Vector3 world_scale = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (_parent) {
        _parent->DetachChild(go, owned);
    } else {
        auto& roots = go->scene()->_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    HD_ASSERT(owned);
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(owned));
        if (parent->gameObject()->scene() != go->scene()) go->SetSceneRecursive(parent->gameObject()->scene());
    } else {
        go->scene()->_roots.push_back(std::move(owned));
    }
    if (world_position_stays) {
        // Converts through the new parent, so _parent must already be set.
        SetPositionAndRotation(world_pos, world_rot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
        // A world scale of 2 under a parent scale of 4 becomes 0.5 locally. A zero parent scale is
        // replaced by 1 to avoid dividing by zero.
        _local_scale = {world_scale.x / safe(ps.x), world_scale.y / safe(ps.y), world_scale.z / safe(ps.z)};
    }
    // Needed even when the local values are kept, since the new parent can change the world
    // placement.
    _version = ++g_version_counter;
    // Comes last, so that callbacks set off by a change of active state see the finished hierarchy
    // and placement.
    go->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : !go->isTemplate());
}

void Transform::setLocalPosition(Vector3 p) {
    HD_ASSERT_MAIN_THREAD();
    _local_position = p;
    _version = ++g_version_counter;
}

void Transform::setLocalRotation(Quaternion q) {
    HD_ASSERT_MAIN_THREAD();
    _local_rotation = q;
    _version = ++g_version_counter;
}

void Transform::setLocalScale(Vector3 s) {
    HD_ASSERT_MAIN_THREAD();
    _local_scale = s;
    _version = ++g_version_counter;
}

Vector3 Transform::position() const {
    // The parent's matrix alone is applied: a transform's own rotation and scale do not move its
    // origin.
    return _parent ? _parent->localToWorldMatrix().MultiplyPoint3x4(_local_position) : _local_position;
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(_parent ? _parent->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
    return _parent ? _parent->rotation() * _local_rotation : _local_rotation;
}

void Transform::setRotation(Quaternion q) {
    setLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _local_scale;
    for (const Transform* t = _parent; t; t = t->_parent) s = Vector3::Scale(s, t->_local_scale);
    return s;
}

// Rebuilt up to the root on each call, with nothing cached, so the cost grows with depth.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(_local_position, _local_rotation, _local_scale);
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

void Transform::Translate(Vector3 delta, eSpace space) {
    // The offset is rotated but not scaled, so its length stays in world units even under a scaled
    // parent.
    if (space == eSpace::Self) delta = TransformDirection(delta);
    setPosition(position() + delta);
}

void Transform::Rotate(Vector3 euler, eSpace space) {
    Quaternion q = Quaternion::Euler(euler);
    if (space == eSpace::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world's.
        setLocalRotation(_local_rotation * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::LookAt(Vector3 target, Vector3 world_up) {
    Vector3 dir = target - position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (dir.sqrMagnitude() > 0.0f) setRotation(Quaternion::LookRotation(dir, world_up));
}

// Takes the highest stamp on the way to the root: with 3 here and 7 on the parent the result is 7,
// and the next move of either gives at least 8.
uint64_t Transform::version() const {
    uint64_t v = _version;
    for (const Transform* t = _parent; t; t = t->_parent) v = std::max(v, t->_version);
    return v;
}

}  // namespace hd
