#pragma once
#include <memory>
#include <string>
#include <vector>

namespace hd {

class GameObject;

/// A named set of root objects. Scenes are created and unloaded through the World (main thread).
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return _name; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    GameObject* GetRoot(int index) const { return _roots[index].get(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace hd
