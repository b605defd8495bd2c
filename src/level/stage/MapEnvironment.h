#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace hd {
class Material;
}

/// One look of the world around a stage: its sky, the main light's colour and its music, and
/// the scenery shown with it. Environments are rented from the resource pack as
/// "MapEnvironment_01", "MapEnvironment_02", ...; one is shown at a time and stays across stages
/// until another number is asked for. Main-thread only.
class MapEnvironment final : public hd::ComponentT<MapEnvironment> {
public:
    static constexpr hd::Color kDefaultShadowColor{0.84f, 0.7f, 0.57f, 1.0f};

    std::shared_ptr<hd::Material> _sky_material;
    /// The main light's colour while this environment is shown.
    hd::Color _shadow_color = kDefaultShadowColor;
    int _bgm_id = 0;

    /// Shows environment `environment` (its sky, light colour and music), hiding the one shown
    /// before. The one already shown only plays its music again. An unknown number is logged and
    /// leaves the current one.
    static void Setup(int environment);
    /// The environment shown now, or null.
    static MapEnvironment* current() { return _current.get(); }
    /// "MapEnvironment_01" for 1.
    static std::string AssetName(int environment);

private:
    void PlayBGM() const;

    static hd::Ref<MapEnvironment> _current;
};
