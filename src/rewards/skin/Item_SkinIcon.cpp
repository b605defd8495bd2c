/*
 * Paints a flat figure made of child images in the colours of a runner model. SetResource matches
 * the child names against the material names from Palette and stores one Part per image, while
 * SetDark only changes a flag. Both end in Apply, which writes the images from that state, so they
 * may be called in either order.
 */
#include "rewards/skin/Item_SkinIcon.h"

#include <algorithm>

#include "framework/menu/ResourcePack.h"
#include "level/runner/PlayerSkinLoader.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshPart.h"
#include "platform/ui/Image.h"

std::vector<std::pair<std::string, hd::Color>> Item_SkinIcon::Palette(int resource_id) {
    std::vector<std::pair<std::string, hd::Color>> out;
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    if (!pack) return out;
    const std::string name = PlayerSkinLoader::ModelName(resource_id);
    for (const auto& pool : pack->pools()) {
        if (!pool.original || pool.original->name() != name) continue;
        std::vector<hd::MeshPart*> parts;
        pool.original->GetComponentsInChildren<hd::MeshPart>(parts, true);
        for (const hd::MeshPart* part : parts) {
            // The first part that uses a material decides its colour; later parts with the same
            // material are passed over.
            const bool known = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == part->material; });
            if (!known) out.emplace_back(part->material, part->color);
        }
        break;
    }
    return out;
}

void Item_SkinIcon::SetResource(int resource_id) {
    _resource_id = resource_id;
    const auto palette = Palette(resource_id);
    _parts.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        hd::GameObject* child = transform()->GetChild(i)->gameObject();
        auto* image = child->GetComponent<hd::Image>();
        if (!image) continue;
        auto it = std::find_if(palette.begin(), palette.end(), [&](const auto& e) { return e.first == child->name(); });
        // An image without a matching material gets white as a filler and shown = false, so Apply
        // hides it.
        _parts.push_back({image, it != palette.end() ? it->second : hd::Color::white(), it != palette.end()});
    }
    Apply();
}

void Item_SkinIcon::SetDark(bool is_dark) {
    _is_dark = is_dark;
    Apply();
}

void Item_SkinIcon::Apply() {
    const hd::Color dark = GameConstant::settings().SkinDarkColor;
    for (const Part& part : _parts) {
        if (!part.image) continue;
        part.image->gameObject()->SetActive(part.shown);
        hd::Color c = part.color;
        // Worked out from the stored colour, not the image's current one, so repeated calls do not
        // darken it further: a red of 0.8 with a dark factor of 0.5 gives 0.4 each time.
        if (_is_dark) c = {c.r * dark.r, c.g * dark.g, c.b * dark.b, c.a};
        part.image->setColor(c);
    }
}
