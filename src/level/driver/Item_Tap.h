#pragma once
#include <memory>

#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Character;
class EffectPlayer;
namespace hd {
class CanvasGroup;
class Transform;
}  // namespace hd

/// The "tap!" hint of the in-game screen, shown with its effect while zombies cling to the
/// watched runner. Main-thread only.
class Item_Tap final : public hd::ComponentT<Item_Tap> {
public:
    static constexpr int kEffectId = 302;

    /// Watches `character`, the hint hidden to begin with.
    void Setup(Character* character);
    /// Stops watching, hides the hint and stops its effect.
    void TearDown();
    bool isShown() const;

    hd::Ref<hd::CanvasGroup> _canvas_group;
    hd::Ref<hd::Transform> _effect_root;

    void Awake() override;
    void LateUpdate() override;
    void OnCloned(const hd::CloneMap& map) override;
    void OnDestroy() override;

private:
    void SetAlpha(float alpha);
    void StopEffect();

    NUK::TweenList _tweens;
    hd::Ref<Character> _character;
    std::shared_ptr<EffectPlayer> _effect;
};
