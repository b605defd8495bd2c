#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class Transform;
}

/// Turns its object (a sign, a name tag) towards a camera each frame. Without a camera of that
/// name in the camera holder it switches itself off. Main-thread only.
class LookToCamera final : public hd::ComponentT<LookToCamera> {
public:
    enum class eType : int {
        /// Looks straight along the line from the camera.
        BillBoard = 0,
        /// As BillBoard, half turned back towards the course's forward (+z): a gentler turn.
        SoftBillBoard = 1,
        /// Turns about the x axis only (leans back and forth, never sideways).
        XAxisBillBoard = 2,
        SoftXAxisBillBoard = 3,
    };

    std::string _camera_name = "MainCamera";
    /// What turns; this object when not set.
    hd::Ref<hd::Transform> _transform;
    eType _tyep = eType::SoftBillBoard;
    hd::Ref<hd::Transform> _camera_transform;

    void Update() override;
    void OnCloned(const hd::CloneMap& map) override;
};
