#pragma once
#include <memory>
#include <vector>

namespace NUK {

/// A class-wide pool of scratch lists of T. Get the most recently released list (or a new one),
/// Release it when done.
template <class T>
class ListStack {
public:
    using List = std::vector<T>;

    static std::unique_ptr<List> Get() {
        auto& p = pool();
        if (!p.empty()) {
            auto list = std::move(p.back());
            p.pop_back();
            return list;
        }
        ++counts().created;
        return std::make_unique<List>();
    }
    /// Empties the list and keeps it for the next Get.
    static void Release(std::unique_ptr<List> list) {
        if (!list) return;
        list->clear();
        pool().push_back(std::move(list));
    }
    /// Drops the idle lists and the count, as at start-up (for the process-wide reset of a user).
    static void Reset() {
        pool().clear();
        counts().created = 0;
    }
    static int listCount() { return counts().created; }
    static int inactiveListCount() { return static_cast<int>(pool().size()); }
    static int activeListCount() { return listCount() - inactiveListCount(); }

private:
    struct Counts {
        int created = 0;
    };
    static std::vector<std::unique_ptr<List>>& pool() {
        static std::vector<std::unique_ptr<List>> p;
        return p;
    }
    static Counts& counts() {
        static Counts c;
        return c;
    }
};

}  // namespace NUK
