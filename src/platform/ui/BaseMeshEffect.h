#pragma once
#include "platform/core/Component.h"
#include "platform/ui/UIVertex.h"

namespace hd {

/// Rewrites the mesh of the widget on the same object after the widget built it (gradients,
/// shadows, letters revealed one by one). Enabled effects run in component order.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(UIMesh& mesh) = 0;
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }

protected:
    /// Asks the widget to rebuild, so a changed setting shows at once.
    void SetGraphicDirty();
};

}  // namespace hd
