#pragma once
#include "level/settings/GameConstant.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace hd {
class Camera;
class GameObject;
class Transform;
}  // namespace hd
class CharacterRagdollAnimatorController;

/// A skin worn by a runner model inside this widget's rectangle, over the interface. The rig
/// "Skin_NN" is rented from the resource pack and stands on a stage of its own far below the
/// world, with a camera that draws after the canvases, sees only the UI layer and fills the
/// widget's screen rectangle. The model turns slowly, lit by the main light, and looks dark while
/// the record does not own the skin (as the skin list shows a locked one). It is hidden while the
/// widget is, while the widget's canvas groups fade it below half, and while a canvas sorted
/// above its own catches touches at its centre (a dialog, the video). Main-thread only.
class Item_SkinModel : public hd::ComponentT<Item_SkinModel> {
public:
    /// Degrees a second the model turns about its vertical axis.
    static constexpr float kTurnSpeed = 30.0f;
    /// Degrees the model starts turned: its face towards the camera.
    static constexpr float kFacingAngle = 180.0f;
    /// Metres between two stages, more than a camera sees.
    static constexpr float kStageSpacing = 50.0f;
    static constexpr hd::Vector3 kStageOrigin{0.0f, -10000.0f, 0.0f};

    Item_SkinModel() = default;
    // A clone makes its own stage.
    Item_SkinModel(const Item_SkinModel& other) : hd::ComponentT<Item_SkinModel>(other) {}

    /// Dresses the model in the skin (the rig of its resource id); 0 or less gives the model back.
    /// False (logged) when the pack has no such rig: nothing is shown then.
    bool SetSkin(int skin_id);
    /// Gives the model back to the pack.
    void Clear();
    /// Plays a motion on the model (forced), if one is shown.
    void PlayMotion(GameConstant::eCharacterMotion motion);

    int skinId() const { return _skin_id; }
    CharacterRagdollAnimatorController* rig() const;
    /// The stage's camera (null before the first skin).
    hd::Camera* camera() const;
    /// Whether the model was drawn in the last frame.
    bool isShown() const;
    bool isDark() const { return _is_dark; }
    /// The model's turn now, degrees.
    float angle() const { return _angle; }

    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void MakeStage();
    /// The first spot no other camera over the interface stands on.
    void TakeFreeSpot();
    bool IsCovered(const hd::Rect& screen_rect) const;
    /// Whether to draw this frame, with the widget's rectangle on the screen.
    bool Visible(hd::Rect& screen_rect) const;
    void Frame(const hd::Rect& screen_rect);
    void UpdateLook();

    hd::Ref<hd::GameObject> _stage;
    hd::Ref<hd::Transform> _turntable;
    hd::Ref<hd::Camera> _camera;
    hd::Ref<CharacterRagdollAnimatorController> _rig;
    int _skin_id = 0;
    bool _is_dark = false;
    float _angle = kFacingAngle;
    // The model's box in the turntable's space, measured when it is dressed.
    hd::Vector3 _centre;
    float _half_height = 1.0f;
    float _radius = 0.5f;
};
