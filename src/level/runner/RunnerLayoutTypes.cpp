/*
 * Teaches the layout loader to build the runner's components. Registration ties each type name to
 * a reader function, and the reader copies plain values and object references from the layout into
 * the component's fields. Invalid or missing required entries are reported through the reader's
 * Fail.
 */
#include "level/runner/RunnerLayoutTypes.h"

#include <vector>

#include "level/runner/CharacterChainHit.h"
#include "level/runner/CharacterDropShadow.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

template <class T>
void ReadList(hd::LayoutReader& r, const char* key, std::vector<hd::Ref<T>>& out) {
    // The callback keeps a reference to the list, so callers pass a component's own field and
    // never a local one. Assigning replaces whatever the list held.
    r.ReadRefs<T>(key, [&out](std::vector<T*> found) { out.assign(found.begin(), found.end()); });
}

void ReadController(CharacterRagdollAnimatorController& c, hd::LayoutReader& r) {
    // Written as a negated comparison so that NaN is rejected along with zero and negatives; the
    // check runs only when Read reports a value.
    if (r.Read("duration", c._duration) && !(c._duration > 0.0f)) r.Fail("duration", "must be above 0");
    r.ReadRef<hd::Animator>("animator", [&c](hd::Animator* a) { c._animator = a; });
    r.ReadRef<hd::Rigidbody>("mainRigidbody", [&c](hd::Rigidbody* b) { c._main_rigidbody = b; });
    ReadList(r, "ragdollBodies", c._ragdoll_bodies);
    ReadList(r, "ragdollColliders", c._ragdoll_collideres);
    ReadList(r, "otherColliders", c._other_colliders);
    ReadList(r, "chainHitters", c._chain_hitters);
    r.ReadRef<hd::Transform>("rightHand", [&c](hd::Transform* t) { c._right_hand_transform = t; });
}

void ReadDropShadow(CharacterDropShadow& s, hd::LayoutReader& r) {
    r.ReadRef<hd::Transform>("target", [&s](hd::Transform* t) { s._target_transform = t; });
    // Only the shadow is mandatory; a layout without a target is accepted.
    if (!r.ReadRef<hd::Transform>("shadow", [&s](hd::Transform* t) { s._shadow_transform = t; }))
        r.Fail("shadow", "the shadow quad's path is required");
}

}  // namespace

void RegisterRunnerLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<CharacterRagdollAnimatorController>("CharacterRagdollAnimatorController",
                                                          ReadController);
    // No reader is given, as this type takes no fields from the layout.
    registry.Register<CharacterChainHit>("CharacterChainHit", nullptr);
    registry.Register<CharacterDropShadow>("CharacterDropShadow", ReadDropShadow);
}
