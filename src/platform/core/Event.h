#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace hd {

/// A list of listeners called in the order they were added. Listeners may add or remove
/// listeners while it is raised; those changes apply from the next Invoke.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        _listeners.push_back({++_next_id, std::move(listener)});
        return _next_id;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(Args... args) const {
        const auto copy = _listeners;
        for (const auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    int _next_id = 0;
};

}  // namespace hd
