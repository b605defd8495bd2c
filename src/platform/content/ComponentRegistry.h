#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/content/LayoutReader.h"

namespace hd {

/// Component types that layout files may name, each with the function that reads its fields.
/// The engine's widgets are registered from the start; higher layers add theirs at boot.
class ComponentRegistry {
public:
    using Reader = std::function<void(Component&, LayoutReader&)>;
    struct Entry {
        std::function<Component*(GameObject&)> add;
        Reader read;
    };

    static ComponentRegistry& instance();

    /// Registers T under `type_name`; `read` fills a new T from its layout entry.
    template <class T>
    void Register(std::string type_name, std::function<void(T&, LayoutReader&)> read) {
        _entries[std::move(type_name)] = Entry{[](GameObject& go) -> Component* { return go.AddComponent<T>(); },
                                               [read](Component& c, LayoutReader& r) {
                                                   if (read) read(static_cast<T&>(c), r);
                                               }};
    }
    const Entry* Find(std::string_view type_name) const;

private:
    ComponentRegistry();
    std::map<std::string, Entry, std::less<>> _entries;
    static const bool kReset;  // registers the return to the engine's own types
};

}  // namespace hd
