/*
 * Turns layout JSON into a template tree of game objects. Load reads the text and LoadFromText
 * parses it, then a Builder walks the nodes: an object's prefab and own settings first, then its
 * children, then its components. References between objects are queued during the walk and looked
 * up once the whole tree stands. A problem met in the walk is thrown as a LayoutError, which
 * LoadFromText turns into a logged, empty result.
 */
#include "platform/content/LayoutLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/content/AssetText.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"
#include "platform/ui/RectTransform.h"

namespace hd {
namespace {

using json = nlohmann::json;

// A canvas makes its object, and so everything below it, a widget.
bool HasCanvas(const json& node) {
    auto it = node.find("components");
    // A malformed list is no error here, because Fill rejects it when it reaches the components.
    if (it == node.end() || !it->is_array()) return false;
    for (const auto& c : *it) {
        if (!c.is_object()) continue;
        auto type = c.find("type");  // a type that is not a string is reported when the component is added
        if (type != c.end() && type->is_string() && *type == "Canvas") return true;
    }
    return false;
}

// Serves one load. The prefabs of a layout are filled by the same Builder, so they share its file
// chain and its queue of lookups.
class Builder {
public:
    explicit Builder(std::string source) { _files.push_back(std::move(source)); }

    std::unique_ptr<GameObject> Build(const json& root) {
        auto go = GameObject::CreateTemplate("");
        Fill(*go, root, "", 0);
        // The lookups hold plain pointers into the tree, so they run while it is owned here. If
        // one throws, the tree is destroyed with `go`.
        for (auto& resolve : _deferred) resolve();
        return go;
    }

private:
    std::string Where() const { return _files.back(); }

    // An empty path means the top of the file and is shown as "/".
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw LayoutError(path.empty() ? "/" : path, message);
    }

    // Applies one node to an object that already exists. Depth starts at 0 and grows by one for a
    // child and for a prefab, so both count towards the same limit.
    void Fill(GameObject& go, const json& node, const std::string& path, int depth) {
        if (depth > LayoutLoader::kMaxDepth) Fail(path, "objects nest too deeply");
        if (!node.is_object()) Fail(path, "expected an object");
        static constexpr std::string_view kKeys[] = {"name", "layer", "active", "rect", "transform",
                                                     "components", "children", "prefab"};
        // Unknown keys are refused so that a misspelt one is reported instead of being ignored.
        for (const auto& [key, value] : node.items()) {
            bool known = false;
            for (auto k : kKeys) known = known || k == key;
            if (!known) Fail(path + "/" + key, "unknown key");
        }
        // The prefab fills this same object before the node's own keys are read, so a name, layer
        // or rect given beside it overrides the prefab's, and children listed here join those it
        // made.
        if (auto it = node.find("prefab"); it != node.end()) {
            if (!it->is_string()) Fail(path + "/prefab", "expected a file path");
            FillFromPrefab(go, it->get<std::string>(), path + "/prefab", depth);
        }
        LayoutReader obj(node, path, go, _deferred);
        // The current value stands in for an absent key, so a node with a prefab may leave its
        // name out and keep the prefab's.
        std::string name = go.name();
        if (obj.Read("name", name)) go.setName(name);
        if (go.name().empty()) Fail(path, "an object needs a \"name\"");
        int layer = go.layer();
        if (obj.Read("layer", layer)) {
            if (layer < 0 || layer > 31) obj.Fail("layer", "layers run from 0 to 31");
            go.setLayer(layer);
        }
        bool active = go.activeSelf();
        if (obj.Read("active", active)) go.SetActive(active);

        const Transform* parent = go.transform()->parent();
        // An object is a widget if it has a rect, became one through its prefab, sits under a
        // widget or carries a canvas.
        const bool ui = node.contains("rect") || dynamic_cast<RectTransform*>(go.transform()) ||
                        (parent && dynamic_cast<const RectTransform*>(parent)) || HasCanvas(node);
        // This comes before the children are made, because they look at their parent's transform
        // to choose their own kind.
        if (ui) go.UseTransform<RectTransform>();
        if (auto it = node.find("rect"); it != node.end()) ReadRect(go, *it, path + "/rect");
        // Read after the rect, so a rotation or scale given in both places ends with the value
        // from here.
        if (auto it = node.find("transform"); it != node.end()) ReadTransform(go, *it, path + "/transform");

        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) Fail(path + "/children", "expected an array");
            for (size_t i = 0; i < it->size(); ++i) {
                // The child is attached nameless before it is filled, since Fill looks at the
                // parent and insists on a name itself.
                GameObject* child = GameObject::Create("", go.transform());
                if (ui) child->UseTransform<RectTransform>();
                Fill(*child, (*it)[i], path + "/children/" + std::to_string(i), depth + 1);
            }
        }
        // Components come after the children, so those that look below themselves find them.
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) Fail(path + "/components", "expected an array");
            for (size_t i = 0; i < it->size(); ++i) AddComponent(go, (*it)[i], path + "/components/" + std::to_string(i));
        }
    }

    void FillFromPrefab(GameObject& go, const std::string& file, const std::string& path, int depth) {
        if (!IsSafeAssetPath(file)) Fail(path, "\"" + file + "\" must be a relative path inside the assets folder");
        // Only files still being read are in the chain, so using a prefab twice side by side is
        // fine while a loop is refused.
        for (const auto& f : _files)
            if (f == file) Fail(path, "\"" + file + "\" includes itself");
        Result<std::string> text = ReadAssetText(file, LayoutLoader::kMaxFileBytes);
        if (!text) Fail(path, "prefab \"" + file + "\": " + text.error());
        Result<json> node = ParseAssetJson(text.value(), LayoutLoader::kMaxDepth);
        if (!node) Fail(path, "prefab \"" + file + "\": " + node.error());
        _files.push_back(file);
        try {
            // Paths start afresh because they now point into the prefab's file. The handler below
            // puts the outer place in front, giving for example "/children/0/prefab ->
            // ui/Button.json:/name".
            Fill(go, node.value(), "", depth + 1);
        } catch (const LayoutError& e) {
            throw LayoutError(path + " -> " + file + ":" + e.path, e.what());
        }
        _files.pop_back();
    }

    void ReadRect(GameObject& go, const json& node, const std::string& path) {
        if (!node.is_object()) Fail(path, "expected an object");
        auto* rt = go.UseTransform<RectTransform>();
        LayoutReader r(node, path, go, _deferred);
        // Keys are checked before any value is set.
        for (const auto& [key, value] : node.items()) {
            static constexpr std::string_view kKeys[] = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                         "sizeDelta", "rotation", "scale"};
            bool known = false;
            for (auto k : kKeys) known = known || k == key;
            if (!known) Fail(path + "/" + key, "unknown key");
        }
        Vector2 v;
        if (r.Read("anchorMin", v)) rt->setAnchorMin(v);
        if (r.Read("anchorMax", v)) rt->setAnchorMax(v);
        if (r.Read("pivot", v)) rt->setPivot(v);
        if (r.Read("sizeDelta", v)) rt->setSizeDelta(v);
        if (r.Read("anchoredPosition", v)) rt->setAnchoredPosition(v);
        Vector3 v3;
        if (r.Read("rotation", v3)) rt->setLocalEulerAngles(v3);
        if (r.Read("scale", v3)) rt->setLocalScale(v3);
    }

    void ReadTransform(GameObject& go, const json& node, const std::string& path) {
        if (!node.is_object()) Fail(path, "expected an object");
        LayoutReader r(node, path, go, _deferred);
        // Fetched after Fill has settled the kind of transform, so a widget's RectTransform is
        // what gets changed.
        Transform* t = go.transform();
        Vector3 v;
        if (r.Read("position", v)) t->setLocalPosition(v);
        if (r.Read("rotation", v)) t->setLocalEulerAngles(v);
        if (r.Read("scale", v)) t->setLocalScale(v);
    }

    void AddComponent(GameObject& go, const json& node, const std::string& path) {
        if (!node.is_object()) Fail(path, "expected an object");
        auto type = node.find("type");
        if (type == node.end() || !type->is_string()) Fail(path + "/type", "a component needs a \"type\"");
        const auto* entry = ComponentRegistry::instance().Find(type->get<std::string>());
        if (!entry) Fail(path + "/type", "unknown component type \"" + type->get<std::string>() + "\"");
        Component* c = entry->add(go);
        LayoutReader r(node, path, go, _deferred);
        bool enabled = true;
        // Handled here for all component types, so their readers need not know the field. When it
        // is absent, the component's own state stays.
        if (r.Read("enabled", enabled)) c->setEnabled(enabled);
        std::string type_name;
        r.Read("type", type_name);  // marks it read
        entry->read(*c, r);
        // Must follow the type's reader, as a field counts as known only once something has asked
        // for it.
        r.CheckAllRead();
    }

    // The layout's source name comes first and the prefab being read last.
    std::vector<std::string> _files;
    std::vector<std::function<void()>> _deferred;
};

// Leaves `root` null, which is what makes the result test false.
LayoutResult Fail(std::string_view source, const std::string& message) {
    LayoutResult r;
    r.error = std::string(source) + ": " + message;
    Log::Error("layout", "{}", r.error);
    return r;
}

}  // namespace

// Errors come out as "Menu.json: /children/0/layer: layers run from 0 to 31". Only LayoutError is
// caught; other exceptions pass to the caller.
LayoutResult LayoutLoader::LoadFromText(std::string_view text, std::string_view source_name) {
    Result<json> root = ParseAssetJson(text, kMaxDepth);
    if (!root) return Fail(source_name, root.error());
    try {
        Builder builder{std::string(source_name)};
        LayoutResult r;
        r.root = builder.Build(root.value());
        return r;
    } catch (const LayoutError& e) {
        return Fail(source_name, e.path + ": " + e.what());
    }
}

LayoutResult LayoutLoader::Load(std::string_view asset_path) {
    Result<std::string> text = ReadAssetText(asset_path, kMaxFileBytes);
    if (!text) return Fail(asset_path, text.error());
    // The asset path doubles as the source name, which lets the loop check notice a prefab that
    // includes this layout again.
    return LoadFromText(text.value(), asset_path);
}

GameObject* LayoutLoader::Instantiate(std::string_view asset_path, Transform* parent) {
    LayoutResult r = Load(asset_path);
    if (!r) return nullptr;
    // The template dies with `r` on return and the clone stays. The `hd::` is needed because the
    // plain name would find this member function.
    return hd::Instantiate(*r.root, parent);
}

void LogMissingBinding(const GameObject* root, std::string_view path, bool object_found) {
    Log::Error("layout", "{}: {} \"{}\"", root ? root->name() : std::string("(none)"),
               object_found ? "the wanted component is missing on" : "no child at", path);
}

}  // namespace hd
