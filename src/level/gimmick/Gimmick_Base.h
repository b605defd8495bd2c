#pragma once
#include <functional>
#include <string>

#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hd {
class Collider;
class Transform;
}  // namespace hd
class Character;
class IGimmickLevel;

/// A power-up on the course: the prefab "Gimmick_NN" from the resource pack with a trigger on its
/// root (on layer Gimmick) and one kind component derived from this. A runner inside the trigger
/// that can take gimmicks takes it once: the kind's effect runs and the gimmick hides. Its tweens
/// of group "idle" (the icon turning and bobbing) play while it lies on the course. Main-thread only.
class Gimmick_Base : public hd::Component {
public:
    /// Called once when a runner has taken it, after the effect.
    using TakenHook = std::function<void(Gimmick_Base& gimmick, Character& taker)>;
    static constexpr const char* kIdleGroup = "idle";
    /// The effect played where a gimmick appears, and its height above the spawn position.
    static constexpr int kSpawnEffect = 12;
    static constexpr float kSpawnEffectHeight = 0.5f;

    /// The prefab name of a kind: "Gimmick_" and the two-digit id.
    static std::string PrefabName(int gimmick_id);
    /// Rents kind `gimmick_id` from the resource pack and sets it up under `parent` at `position`;
    /// null (logged) when the pack has no such prefab.
    static Gimmick_Base* Spawn(int gimmick_id, hd::Transform* parent, hd::Vector3 position);

    /// Attaches it to `parent` (keeping world placement), moves it to `position`, restarts its
    /// tweens, enables its trigger and shows it.
    void Setup(hd::Transform* parent, hd::Vector3 position);
    /// Hides it and disables its trigger.
    void TearDown();

    int gimmickId() const { return _gimmick_id; }
    /// Whether a runner may still take it (its trigger is on).
    bool isAvailable() const;
    hd::Vector3 position() const;
    /// The level its effects reach; null: the level-wide kinds do nothing.
    void SetLevel(IGimmickLevel* level) { _level = level; }
    void SetTakenHook(TakenHook hook) { _on_taken = std::move(hook); }

    void Awake() override;
    void OnTriggerEnter(hd::Collider* other) override { OnTriggerStay(other); }
    void OnTriggerStay(hd::Collider* other) override;

protected:
    Gimmick_Base() = default;
    Gimmick_Base(const Gimmick_Base& other);
    /// Whether a runner on `character_layer` may take it.
    virtual bool IsAvairable(int character_layer) const;
    /// The kind's effect on the runner that took it.
    virtual void Activate(Character& character) = 0;
    IGimmickLevel* level() const { return _level; }

private:
    void Bind();

    hd::Ref<hd::Collider> _collider;
    NUK::TweenList _tweens;
    int _gimmick_id = -1;
    IGimmickLevel* _level = nullptr;
    TakenHook _on_taken;
};
