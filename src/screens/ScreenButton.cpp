/*
 * Looks up a button by path below a root object and adds a tap handler to it, returning the button
 * or null.
 */
#include "screens/ScreenButton.h"

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

hd::Button* ScreenButton::Bind(hd::GameObject* root, std::string_view path, std::function<void()> handler,
                               bool optional) {
    hd::Button* button = nullptr;
    // An optional button is looked up by hand, so a null root or a path with no match simply gives
    // null.
    if (optional) {
        hd::Transform* t = root ? root->transform()->Find(path) : nullptr;
        button = t ? t->gameObject()->GetComponent<hd::Button>() : nullptr;
    } else {
        button = hd::BindChild<hd::Button>(root, path);
    }
    if (button) button->onClick().AddListener(std::move(handler));
    return button;
}
