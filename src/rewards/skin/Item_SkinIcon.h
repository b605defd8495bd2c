#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace hd {
class Image;
}

/// A skin's flat figure for lists and offers: each child image named after a material slot of the
/// runner rigs ("Body", "Cloth", "Skin", "Hair", "Shoes", "Accent") takes that slot's colour from
/// the rig "Skin_NN" of the resource pack (the template's parts, nothing is rented); a slot the
/// rig lacks is hidden. The interface draws over the 3D picture, so lists show this figure and
/// the full model stands on the player's runner. Main-thread only.
class Item_SkinIcon : public hd::ComponentT<Item_SkinIcon> {
public:
    /// Colours the figure as the rig of that resource number.
    void SetResource(int resource_id);
    /// The locked look: every part multiplied by the settings' SkinDarkColor; off gives the colours back.
    void SetDark(bool is_dark);
    bool isDark() const { return _is_dark; }
    int resourceId() const { return _resource_id; }
    /// The first colour of each material slot of the pack's rig template, in part order.
    static std::vector<std::pair<std::string, hd::Color>> Palette(int resource_id);

private:
    void Apply();

    struct Part {
        hd::Ref<hd::Image> image;
        hd::Color color;
        bool shown = false;
    };
    std::vector<Part> _parts;
    int _resource_id = 0;
    bool _is_dark = false;
};
