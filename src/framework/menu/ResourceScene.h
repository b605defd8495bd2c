#pragma once
#include <string>
#include <string_view>

namespace NUK {

class ResourcePack;

/// The scene "resource": a resource pack filled from a content file (scenes/resource.json under
/// the assets folder) that lists the pools and atlases:
///   {"pools": [{"template": "layouts/Canvas_License.json", "multiInstance": false, "instances": 1}],
///    "atlases": [{"name": "ui", "file": "ui/atlas_main.json"}]}
/// A pool's key is its template's name. Pre-made instances wait inactive under the pool's node.
class ResourceScene {
public:
    static constexpr std::string_view kSceneName = "resource";
    static constexpr std::string_view kTablePath = "scenes/resource.json";

    /// Makes "resource" loadable with World::LoadSceneAdditive.
    static void Register();
    /// Builds the pack from a table's text; a broken table, template or atlas is logged and left
    /// out, so the rest of the pack still serves. Returns the pack.
    static ResourcePack* Build(std::string_view table_text, std::string_view source_name);
};

}  // namespace NUK
