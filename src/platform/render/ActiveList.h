#pragma once
#include <algorithm>
#include <vector>

namespace hd {

/// The enabled components of one kind, in the order they were enabled. A component holds an
/// Entry, adds itself in OnEnable and leaves in OnDisable; a copy (a prefab clone) starts outside.
template <class T>
class ActiveList {
public:
    static const std::vector<T*>& items() { return list(); }

    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) {}
        Entry& operator=(const Entry&) { return *this; }
        ~Entry() { Leave(); }
        void Join(T* owner) {
            if (_owner) return;
            _owner = owner;
            list().push_back(owner);
        }
        void Leave() {
            if (!_owner) return;
            std::erase(list(), _owner);
            _owner = nullptr;
        }

    private:
        T* _owner = nullptr;
    };

private:
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
};

}  // namespace hd
