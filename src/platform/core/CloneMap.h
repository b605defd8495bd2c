#pragma once
#include "absl/container/flat_hash_map.h"
#include "platform/core/Ref.h"

namespace hd {

/// Template object → its clone, for the objects and components of one Instantiate.
class CloneMap {
public:
    void Add(const Object* original, Object* clone) { _map[original] = clone; }
    /// The clone of `original`, or `original` itself when it lies outside the cloned hierarchy.
    template <class T>
    T* Map(T* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? original : static_cast<T*>(it->second);
    }
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* p = ref.get()) ref = Map(p);
    }

private:
    absl::flat_hash_map<const Object*, Object*> _map;
};

}  // namespace hd
