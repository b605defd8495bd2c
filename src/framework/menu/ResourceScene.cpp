/*
 * Turns a JSON table into a ResourcePack. The registered scene builder reads the table from the
 * assets folder and hands its text to Build, which creates the pack first and then fills it pool
 * by pool and atlas by atlas. A pool gets an inactive template and the clones made of it, under a
 * node of its own. Problems found here go to both the log and the event log, and a broken entry is
 * skipped, so the caller gets a pack on every return path.
 */
#include "framework/menu/ResourceScene.h"

#include <fstream>
#include <sstream>

#include "framework/menu/ResourcePack.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/io/BoundedJson.h"
#include "platform/io/Paths.h"
#include "platform/ui/Sprite.h"

namespace NUK {
namespace {

// Enough for any screen pool; a typo of a million instances must not exhaust memory.
constexpr int kMaxInstances = 64;

// The source is the table's name or the path of one entry, such as "scenes/resource.json:
// pools/2", so the event's "file" field can hold more than a file name.
void Problem(std::string_view source, const std::string& what) {
    hd::Log::Error("ResourcePack", "{}: {}", source, what);
    hd::EventLog::Emit("error", {{"source", "resource"}, {"file", std::string(source)}, {"message", what}});
}

}  // namespace

void ResourceScene::Register() {
    hd::World::RegisterSceneBuilder(std::string(kSceneName), [](hd::Scene&) {
        const std::string path = hd::Paths::assetsPath() + "/" + std::string(kTablePath);
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        if (in)
            text << in.rdbuf();
        else
            Problem(kTablePath, "cannot be read");
        // After a failed read the text is empty, and Build returns an empty pack for that without
        // reporting a second problem.
        Build(text.str(), kTablePath);
    });
}

ResourcePack* ResourceScene::Build(std::string_view table_text, std::string_view source_name) {
    hd::GameObject* root = hd::GameObject::Create("ResourcePack");
    auto* pack = root->AddComponent<ResourcePack>();
    if (table_text.empty()) return pack;
    auto parsed = hd::ParseBoundedJson(table_text);
    if (!parsed) {
        Problem(source_name, parsed.error());
        return pack;
    }
    const nlohmann::json& table = parsed.value();
    if (!table.is_object()) {
        Problem(source_name, "expected an object with \"pools\"");
        return pack;
    }
    // A table without a "pools" array is reported but does not end the build: the atlases below
    // are still read.
    if (auto pools = table.find("pools"); pools != table.end() && pools->is_array()) {
        for (size_t i = 0; i < pools->size(); ++i) {
            const nlohmann::json& entry = (*pools)[i];
            const std::string where = std::string(source_name) + ": pools/" + std::to_string(i);
            if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) {
                Problem(where, "a pool needs a \"template\" file");
                continue;
            }
            hd::LayoutResult layout = hd::LayoutLoader::Load(entry["template"].get<std::string>());
            if (!layout) {
                Problem(where, layout.error);
                continue;
            }
            const bool multi = entry.value("multiInstance", false);
            // Without "instances" a single-instance pool gets one clone up front and a
            // multi-instance pool none.
            int count = entry.value("instances", multi ? 0 : 1);
            if (count < 0 || count > kMaxInstances) {
                Problem(where, "instances must lie in 0.." + std::to_string(kMaxInstances));
                // A count out of range is clamped and the pool is kept: -3 becomes 0 and 500
                // becomes 64.
                count = count < 0 ? 0 : kMaxInstances;
            }
            // Idle instances are inactive, and so are the clones made of the template later.
            layout.root->SetActive(false);
            ResourcePack::ObjectPool pool;
            pool.parent =
                hd::GameObject::Create(layout.root->name() + "_Pool", root->transform())->transform();
            pool.is_enable_multi_instance = multi;
            // The list must exist before the loop pushes through it; with a count of 0 it is
            // present but empty.
            pool.list.emplace();
            for (int n = 0; n < count; ++n)
                pool.list->push_back(hd::Instantiate(*layout.root, pool.parent.get()));
            // The template moves into the pool only now, because the loop above still clones from
            // layout.root.
            pool.original = std::move(layout.root);
            pack->AddPool(std::move(pool));
        }
    } else {
        Problem(source_name, "expected an array \"pools\"");
    }
    // Atlases are optional: a missing or non-array "atlases" is passed over without a report,
    // unlike "pools".
    if (auto atlases = table.find("atlases"); atlases != table.end() && atlases->is_array()) {
        for (const nlohmann::json& a : *atlases) {
            if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("file") ||
                !a["file"].is_string()) {
                Problem(source_name, "an atlas needs a \"name\" and a \"file\"");
                continue;
            }
            const std::string name = a["name"].get<std::string>();
            if (hd::SpriteAtlas::Load(hd::Paths::assetsPath() + "/" + a["file"].get<std::string>(), name))
                pack->AddAtlas(name);
        }
    }
    return pack;
}

}  // namespace NUK
