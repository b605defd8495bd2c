#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"

class Character;
namespace hd {
class Camera;
class GameObject;
class RectTransform;
class Text;
}  // namespace hd

/// The name tag that follows a runner on the in-game screen, with the leader mark. In the race a
/// tag whose runner is off screen stays at the edge, turned to point at it. Main-thread only.
class Item_InGameCharacterName final : public hd::ComponentT<Item_InGameCharacterName> {
public:
    /// Where a tag goes for its anchor at (x, y) on the screen (each in [-0.5, 0.5], 0 the
    /// centre): mirrored when behind the camera, clamped to the edge band and turned towards the
    /// runner in the race; `upright` keeps it upright and unclamped.
    struct Placement {
        hd::Vector2 position;  // in [-0.5, 0.5] screen units
        hd::Quaternion rotation = hd::Quaternion::identity();
    };
    static Placement Place(hd::Vector2 screen, bool behind_camera, bool upright);

    void Initialize();
    /// Follows `character`, hidden.
    void Setup(Character* character);
    /// Upright, with the runner's name and without the leader mark.
    void Show();
    /// The race: the tag turns and clamps at the screen's edge.
    void StartInGame();
    void TearDown();
    void SetFirst(bool is_first);
    bool isFirst() const;
    bool isShown() const;

    hd::Ref<hd::GameObject> _root;
    hd::Ref<hd::RectTransform> _canvas;
    hd::Ref<hd::RectTransform> _transform;
    hd::Ref<hd::Text> _name_text;
    hd::Ref<hd::GameObject> _first_icon;

    void LateUpdate() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    void SetShown(bool shown);

    hd::Ref<hd::Camera> _camera;
    hd::Ref<Character> _character;
    hd::Quaternion _look_to = hd::Quaternion::identity();
    bool _is_look_rotation = true;
};
