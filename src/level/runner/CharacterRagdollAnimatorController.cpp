/*
 * Switches a character rig between animator-driven and physics-driven movement, attaches it to a
 * parent for play or preview, and changes its materials for the dark, outline-only and
 * cycling-outline looks. The set-up calls, the ragdoll switch and the outline-only look first run
 * FindParts, which gathers the rig's parts once and records the bone and collider placements they
 * later go back to. Both outline looks save the renderers' original materials before changing
 * anything. From then on those saved materials, not what the renderers currently show, are what
 * the tint and outline code reads and writes. Update only animates the outline colour while
 * SetOutline has it switched on.
 */
#include "level/runner/CharacterRagdollAnimatorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "level/runner/CharacterChainHit.h"
#include "level/runner/CharacterDropShadow.h"
#include "platform/anim/Animator.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace {

using eMotion = GameConstant::eCharacterMotion;

constexpr float kRunSpeed = 2.0f;
constexpr float kInvincibleOutlineWidth = 0.005f;
// Materials of this name carry no tint of their own in a rig.
constexpr std::string_view kUntintedMaterial = "characterskin_00";
// The bone a rig's right hand is found by when the layout names none.
constexpr std::string_view kRightHand = "HandR";
// The outline-only material when the settings name no usable shader.
constexpr std::string_view kOutlineOnlyShader = "HordeDash/OutlineOnly";

// Overwrites the layer of the object and of everything below it, whatever layer a child had
// before.
void SetLayerRecursive(hd::GameObject* go, int layer) {
    go->setLayer(layer);
    for (int i = 0; i < go->transform()->childCount(); ++i)
        SetLayerRecursive(go->transform()->GetChild(i)->gameObject(), layer);
}

// Remaps in place, so the list keeps its length and order.
template <class T>
void RemapAll(const hd::CloneMap& map, std::vector<hd::Ref<T>>& refs) {
    for (hd::Ref<T>& r : refs) map.Remap(r);
}

// The nearest body from the collider's object up to the rig's root.
hd::Rigidbody* BodyWithin(const hd::Collider& c, const hd::Transform* root) {
    for (const hd::Transform* t = c.transform(); t; t = t->parent()) {
        if (auto* body = t->gameObject()->GetComponent<hd::Rigidbody>()) return body;
        // Tested after the body lookup, so a body on the root itself still counts. Stopping here
        // keeps the search from climbing into whatever the rig is attached to and returning a body
        // that is not the rig's.
        if (t == root) break;
    }
    return nullptr;
}

}  // namespace

// The id is looked up on the first call and kept in a function-local static, so the per-frame
// outline code does not search by name again. The width id below works the same way.
int CharacterRagdollAnimatorController::PROPETY_OUTLINE_COLOR() {
    static const int id = hd::Shader::PropertyToID("_OutlineColor");
    return id;
}

int CharacterRagdollAnimatorController::PROPETY_OUTLINE_WIDTH() {
    static const int id = hd::Shader::PropertyToID("_OutlineWidth");
    return id;
}

// Bound references are remapped because FindParts keeps a list that already has entries. Lists
// that FindParts or the look code build themselves are emptied instead, to be filled again from
// the clone.
void CharacterRagdollAnimatorController::OnCloned(const hd::CloneMap& map) {
    map.Remap(_animator);
    map.Remap(_main_rigidbody);
    RemapAll(map, _ragdoll_bodies);
    RemapAll(map, _ragdoll_collideres);
    RemapAll(map, _other_colliders);
    RemapAll(map, _chain_hitters);
    map.Remap(_right_hand_transform);
    // A clone finds its own parts and saves its own look.
    _renderers.clear();
    _drop_shadows.clear();
    _other_collider_transforms.clear();
    _other_collider_default_position.clear();
    _other_collider_default_eulerangles.clear();
    _default_material_color.clear();
    _default_materials.clear();
    _default_outline.clear();
    _only_outline_material.reset();
    _ragdoll_rest.clear();
    _is_ragdoll = false;
    _is_outline = false;
    // With the flag down the next FindParts runs in full. That must happen before the ragdoll is
    // switched, as SetRagdollEnable reads _ragdoll_rest by body index and the list was just
    // emptied.
    _parts_found = false;
}

void CharacterRagdollAnimatorController::Awake() {
    FindParts();
    // Puts bodies, colliders and chain hitters into the animated state whatever they were authored
    // with. No bones move, since the rig was not a ragdoll before.
    SetRagdollEnable(false);
}

// Fills in what the layout left unbound and records default placements. The order matters: ragdoll
// bodies are chosen by excluding those of the other colliders, and the rest poses and ragdoll
// colliders are then taken from the chosen bodies.
void CharacterRagdollAnimatorController::FindParts() {
    if (_parts_found) return;
    // A second pass would append to the placement, shadow and renderer lists again, so the flag
    // makes later calls free.
    _parts_found = true;
    hd::GameObject* root = gameObject();
    if (!_animator) _animator = root->GetComponentInChildren<hd::Animator>(true);
    if (!_animator)
        hd::Log::Warning("runner", "rig '{}' has no Animator; it cannot play motions", root->name());

    // The three lists grow together and skip empty references together, so one index means the
    // same collider in each of them, though not in _other_colliders.
    for (const auto& c : _other_colliders) {
        if (!c) continue;
        _other_collider_transforms.emplace_back(c->transform());
        _other_collider_default_position.push_back(c->transform()->localPosition());
        _other_collider_default_eulerangles.push_back(c->transform()->localEulerAngles());
    }
    // Bodies that carry other colliders stay out of the ragdoll, because SetOtherColliders sets
    // their kinematic state separately from SetRagdollEnable.
    auto is_other = [this](const hd::Rigidbody* body) {
        for (const auto& c : _other_colliders)
            if (c && BodyWithin(*c, transform()) == body) return true;
        return false;
    };
    if (_ragdoll_bodies.empty()) {
        std::vector<hd::Rigidbody*> bodies;
        root->GetComponentsInChildren<hd::Rigidbody>(bodies, true);
        for (hd::Rigidbody* b : bodies)
            if (!is_other(b)) _ragdoll_bodies.emplace_back(b);
    }
    // An empty reference still gets an entry, so index i here matches index i in _ragdoll_bodies.
    // The pose is read before SetRagdollEnable first releases the bodies.
    for (const auto& b : _ragdoll_bodies) {
        const hd::Transform* t = b ? b->transform() : nullptr;
        _ragdoll_rest.push_back(t ? BonePlacement{t->localPosition(), t->localRotation()} : BonePlacement{});
    }
    if (_ragdoll_collideres.empty()) {
        for (const auto& b : _ragdoll_bodies) {
            if (!b) continue;
            std::vector<hd::Collider*> colliders;
            // Takes only colliders on the body's own object; those on child objects have to be
            // bound by the layout.
            b->gameObject()->GetComponents<hd::Collider>(colliders);
            for (hd::Collider* c : colliders) _ragdoll_collideres.emplace_back(c);
        }
    }
    if (_chain_hitters.empty()) {
        std::vector<CharacterChainHit*> hitters;
        root->GetComponentsInChildren<CharacterChainHit>(hitters, true);
        for (CharacterChainHit* h : hitters) _chain_hitters.emplace_back(h);
    }
    if (!_right_hand_transform)
        if (hd::Transform* hand = transform()->FindDescendant(kRightHand)) _right_hand_transform = hand;

    // Every part's renderer, the blob shadow's excepted.
    std::vector<CharacterDropShadow*> shadows;
    root->GetComponentsInChildren<CharacterDropShadow>(shadows, true);
    std::vector<hd::Renderer*> renderers;
    root->GetComponentsInChildren<hd::Renderer>(renderers, true);
    for (CharacterDropShadow* s : shadows) _drop_shadows.emplace_back(s);
    // A renderer at or below a drop shadow's transform is left out, so the tint and outline looks
    // do not touch the shadow.
    for (hd::Renderer* r : renderers) {
        bool shadow = false;
        for (const CharacterDropShadow* s : shadows)
            shadow |= s->_shadow_transform && r->transform()->IsChildOf(s->_shadow_transform.get());
        if (!shadow) _renderers.emplace_back(r);
    }
}

hd::Animator* CharacterRagdollAnimatorController::animator() const {
    return _animator.get();
}

hd::Rigidbody* CharacterRagdollAnimatorController::mainRigidbody() const {
    if (_main_rigidbody) return _main_rigidbody.get();
    return _ragdoll_bodies.empty() ? nullptr : _ragdoll_bodies.front().get();
}

// ---- motions ----

void CharacterRagdollAnimatorController::PlayMotion(eMotion motion, float climb_speed,
                                                    bool force_play_motion) {
    // Switching the ragdoll off also enables the animator, so a forced motion gets past the check
    // below, while an unforced one on a ragdoll stops there.
    if (force_play_motion) SetRagdollEnable(false);
    hd::Animator* a = _animator.get();
    if (!a || !a->enabled()) return;
    if (motion == eMotion::Run00) a->SetFloat("Speed", kRunSpeed);
    if (motion == eMotion::Climb || motion == eMotion::Climbed) a->SetFloat("ClimbSpeed", climb_speed);
    // A trigger left pending by an earlier motion could otherwise still fire after the new one and
    // pull the rig into the wrong state.
    a->ResetAllTriggers();
    a->SetTrigger(GameConstant::GetHash(motion));
}

bool CharacterRagdollAnimatorController::IsAnimatorStateTransition(int layer_index) const {
    return _animator && _animator->IsInTransition(layer_index);
}

bool CharacterRagdollAnimatorController::IsPlayState(eMotion motion) const {
    return _animator && _animator->GetCurrentAnimatorStateInfo(0).fullPathHash ==
                            GameConstant::GetFullHashBaseLayer(motion);
}

// ---- ragdoll ----

void CharacterRagdollAnimatorController::SetRagdollEnable(bool is_ragdoll) {
    FindParts();
    if (_animator) _animator->setEnabled(!is_ragdoll);
    // Bones the clips leave alone would keep the fallen pose.
    const bool get_up = _is_ragdoll && !is_ragdoll;
    _is_ragdoll = is_ragdoll;
    for (size_t i = 0; i < _ragdoll_bodies.size(); ++i) {
        hd::Rigidbody* body = _ragdoll_bodies[i].get();
        if (!body) continue;
        body->setIsKinematic(!is_ragdoll);
        body->Stop();
        if (get_up) {
            body->transform()->setLocalPosition(_ragdoll_rest[i].position);
            body->transform()->setLocalRotation(_ragdoll_rest[i].rotation);
        }
    }
    for (const auto& c : _ragdoll_collideres)
        if (c) c->setEnabled(is_ragdoll);
    // Runs on each call with true, even if the ragdoll was already on. Bodies and colliders are
    // switched by then, but the chain hitters are not yet.
    if (is_ragdoll && _on_died) _on_died();
    for (const auto& hitter : _chain_hitters)
        if (hitter) hitter->SetEnable(is_ragdoll);
}

// ---- set-ups ----

void CharacterRagdollAnimatorController::Attach(hd::Transform* parent, int layer, bool shadow) {
    hd::Transform* t = transform();
    t->SetParent(parent, false);
    t->setLocalPosition(hd::Vector3::zero());
    t->setLocalRotation(hd::Quaternion::identity());
    // A rig shown before as a preview comes back at its own size.
    t->setLocalScale(hd::Vector3::one());
    SetLayerRecursive(gameObject(), layer);
    for (const auto& s : _drop_shadows)
        if (s) s->setEnabled(shadow);
}

void CharacterRagdollAnimatorController::SetOtherColliders(bool enable) {
    for (const auto& c : _other_colliders) {
        if (!c) continue;
        // Enabling also makes the collider's body non-kinematic, so physics can move it; ResetLook
        // later puts the collider's transform back.
        if (hd::Rigidbody* body = BodyWithin(*c, transform())) body->setIsKinematic(!enable);
        c->setEnabled(enable);
    }
}

void CharacterRagdollAnimatorController::ResetLook() {
    // Matches the name anywhere in the material's name, so a suffix added to it does not matter.
    for (const auto& m : Materials())
        if (m->name().find(kUntintedMaterial) != std::string::npos) m->setColor(hd::Color::clear());
    for (size_t i = 0; i < _other_collider_transforms.size(); ++i) {
        if (hd::Transform* t = _other_collider_transforms[i].get()) {
            t->setLocalPosition(_other_collider_default_position[i]);
            t->setLocalEulerAngles(_other_collider_default_eulerangles[i]);
        }
    }
}

void CharacterRagdollAnimatorController::SetupPlayable(hd::Transform* parent, int layer) {
    // The null callback also drops one left from an earlier SetupSub on the same rig.
    SetupSub(parent, layer, nullptr);
}

void CharacterRagdollAnimatorController::SetupSub(hd::Transform* parent, int layer,
                                                  std::function<void()> on_died_action) {
    FindParts();
    Attach(parent, layer, true);
    _on_died = std::move(on_died_action);
    SetOtherColliders(true);
    ResetLook();
    gameObject()->SetActive(true);
}

void CharacterRagdollAnimatorController::SetupUI(hd::Transform* parent, hd::Vector3 local_position,
                                                 hd::Vector3 local_euler, hd::Vector3 local_scale,
                                                 GameConstant::eLayer layer) {
    FindParts();
    Attach(parent, static_cast<int>(layer), false);
    transform()->setLocalPosition(local_position);
    transform()->setLocalEulerAngles(local_euler);
    transform()->setLocalScale(local_scale);
    SetOtherColliders(false);
    ResetLook();
    gameObject()->SetActive(true);
}

// ---- looks ----

std::vector<std::shared_ptr<hd::Material>> CharacterRagdollAnimatorController::Materials() {
    FindParts();
    std::vector<std::shared_ptr<hd::Material>> out;
    // Once materials are saved, the renderers may be showing the outline-only material, so asking
    // them could return that instead of the skin's own.
    if (!_default_materials.empty()) {
        for (const SavedSlots& s : _default_materials)
            out.insert(out.end(), s.materials.begin(), s.materials.end());
    } else {
        for (const auto& r : _renderers)
            if (r)
                for (const auto& m : r->materials())
                    if (m) out.push_back(m);
    }
    return out;
}

// Saves once and then keeps the first result, so a later call cannot record an altered look as the
// original. It reads _renderers as it stands, so FindParts must have run before.
void CharacterRagdollAnimatorController::SaveMaterials() {
    if (!_default_materials.empty()) return;
    for (const auto& r : _renderers) {
        if (!r) continue;
        SavedSlots slots{r, r->materials()};
        // Empty slots get no outline entry: slots A, empty, B give entry 0 for A and entry 1 for
        // B. SetOutline has to skip them in the same way.
        for (const auto& m : slots.materials)
            if (m)
                _default_outline.push_back(
                    {m->GetFloat(PROPETY_OUTLINE_WIDTH()), m->GetColor(PROPETY_OUTLINE_COLOR())});
        _default_materials.push_back(std::move(slots));
    }
}

// For example, a white material darkened twice is saved as white the first time and skipped the
// second, so switching off gives white. Switching off again does nothing, as the list is then
// empty.
void CharacterRagdollAnimatorController::SetColorDark(bool is_dark) {
    if (!is_dark) {
        for (const SavedColor& s : _default_material_color) s.material->setColor(s.color);
        _default_material_color.clear();
        return;
    }
    const hd::Color dark = GameConstant::settings().SkinDarkColor;
    for (const auto& m : Materials()) {
        // Saving a material that is already dark would lose its real colour. This also covers a
        // material used in several slots, which is dark by its second visit.
        if (m->color() == dark) continue;
        // One slot per material: an already dark one keeps its first colour and shifts no other.
        auto it = std::find_if(_default_material_color.begin(), _default_material_color.end(),
                               [&m](const SavedColor& s) { return s.material == m; });
        if (it == _default_material_color.end())
            _default_material_color.push_back({m, m->color()});
        else
            it->color = m->color();
        m->setColor(dark);
    }
}

void CharacterRagdollAnimatorController::SetOnlyOutline(bool is_outline) {
    FindParts();
    // The saved slots are kept after restoring, so switching on again reuses them; with nothing
    // saved the loop has nothing to do.
    if (!is_outline) {
        for (const SavedSlots& s : _default_materials)
            if (s.renderer) s.renderer->setSharedMaterials(s.materials);
        return;
    }
    // Has to come before the swap below, or the outline-only material would be saved as the
    // original.
    SaveMaterials();
    if (!_only_outline_material) {
        const std::string& name = GameConstant::settings().OnryOutlineMaterial;
        // An empty name goes straight to the built-in shader without a warning; a name that finds
        // no shader is logged first.
        std::shared_ptr<hd::Shader> shader = name.empty() ? nullptr : hd::Shader::Find(name);
        if (!shader) {
            if (!name.empty())
                hd::Log::Warning("runner", "no outline-only shader \"{}\"; using {}", name,
                                 kOutlineOnlyShader);
            shader = hd::Shader::Find(kOutlineOnlyShader);
        }
        _only_outline_material = std::make_shared<hd::Material>(std::move(shader), "OnlyOutline");
    }
    // Each renderer keeps its slot count: one with three slots gets the same outline-only material
    // three times.
    for (const SavedSlots& s : _default_materials)
        if (s.renderer)
            s.renderer->setSharedMaterials(
                std::vector<std::shared_ptr<hd::Material>>(s.materials.size(), _only_outline_material));
}

// Switching on sets only the width; the colour comes from Update, frame by frame. Switching off
// restores both.
void CharacterRagdollAnimatorController::SetOutline(bool is_outline) {
    SaveMaterials();
    _is_outline = is_outline;
    size_t i = 0;
    for (const SavedSlots& s : _default_materials)
        for (const auto& m : s.materials) {
            if (!m) continue;
            // Off gives each material the outline it had before the first change.
            const SavedOutline& before = _default_outline[i++];
            m->SetFloat(PROPETY_OUTLINE_WIDTH(), is_outline ? kInvincibleOutlineWidth : before.width);
            if (!is_outline) m->SetColor(PROPETY_OUTLINE_COLOR(), before.color);
        }
}

void CharacterRagdollAnimatorController::Update() {
    if (!_is_outline) return;
    // The cosine is scaled to stay between 0 and 1, so the hue swings back and forth instead of
    // jumping. With a _duration of 1 it is 1 at time 0, 0.5 at 0.25, 0 at 0.5 and 1 again at 1.
    // _duration must not be zero, as it divides the time.
    const float hue = std::cos(2.0f * hd::Mathf::PI * hd::Time::time() / _duration) * 0.5f + 0.5f;
    const hd::Color c = hd::Color::HSVToRGB(hue, 1.0f, 1.0f);
    for (const SavedSlots& s : _default_materials)
        for (const auto& m : s.materials)
            if (m) m->SetColor(PROPETY_OUTLINE_COLOR(), c);
}

// ---- resource id ----

int CharacterRagdollAnimatorController::ResourceIdFromName(std::string_view name) {
    std::string s(name);
    // Removes every occurrence of both markers, then the blanks around the rest are trimmed:
    // "Skin_12 (Clone)" becomes "12 " and parses as 12.
    for (std::string_view cut : {std::string_view("Skin_"), std::string_view("(Clone)")})
        for (size_t at; (at = s.find(cut)) != std::string::npos;) s.erase(at, cut.size());
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t");
    // Nothing but blanks is left, as with "Skin_" alone. Returning here also keeps the npos
    // positions out of the pointer arithmetic below.
    if (first == std::string::npos) return 1;
    const char* begin = s.data() + first;
    const char* end = s.data() + last + 1;
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over.
    if (*begin == '+') ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be a number that fits an int: "07" gives 7, while "07b" stops before the
    // end and an overflowing number sets ec, so both give 1.
    return ec == std::errc() && ptr == end ? value : 1;
}

int CharacterRagdollAnimatorController::GetResourceId() const {
    return ResourceIdFromName(gameObject()->name());
}
