#pragma once
#include <functional>
#include <string_view>

namespace hd {
class Button;
class GameObject;
}  // namespace hd

/// The buttons of the between-level screens, bound to their handlers by path.
class ScreenButton {
public:
    /// Binds the button at `path` below `root`; null (logged unless `optional`) when there is none.
    static hd::Button* Bind(hd::GameObject* root, std::string_view path, std::function<void()> handler,
                            bool optional = false);
};
