/*
 * Writes one colour into the matching mesh parts below an object and into the materials their
 * renderers already hold, counting the matches so that a caller can tell when there were none.
 */
#include "platform/anim/PartColor.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"

namespace hd {

int PartColor::Apply() {
    std::vector<MeshPart*> parts;
    gameObject()->GetComponentsInChildren<MeshPart>(parts, true);
    int changed = 0;
    for (MeshPart* part : parts) {
        if (part->material != material) continue;
        part->color = color;
        auto* renderer = part->GetComponent<MeshRenderer>();
        if (renderer && renderer->sharedMaterial()) renderer->sharedMaterial()->setColor(color);
        ++changed;
    }
    return changed;
}

}  // namespace hd
