#include "dialogs/DialogBase.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using NUK::Co;
using NUK::Routine;

Routine DialogBase::Open() {
    SetBlockInput(true);
    co_yield MenuBase::Open();
    SetBlockInput(false);
}

Routine DialogBase::Close() {
    SetBlockInput(true);
    co_yield MenuBase::Close();
    SetBlockInput(false);
}

void DialogBase::StartClose() {
    Co::Run(Close(), Co::eType::Update, gameObject());
}

void DialogBase::StartBackKeyWatcher(std::function<void()> on_back) {
    Co::Run(WatchBackKey(std::move(on_back)), Co::eType::Update, gameObject());
}

Routine DialogBase::WatchBackKey(std::function<void()> on_back) {
    while (isOpen()) {
        if (!IsBlockInput() && hd::Input::backKeyDown()) {
            if (on_back) on_back();
            StartClose();
            co_return;
        }
        co_yield nullptr;
    }
}

bool DialogBase::BindButton(std::string_view path, std::function<void()> handler) {
    hd::Button* button = hd::BindChild<hd::Button>(gameObject(), path);
    if (!button) return false;
    // The dialog may be gone by the time a stale click arrives.
    button->onClick().AddListener([self = hd::Ref<DialogBase>(this), handler = std::move(handler)] {
        if (self) handler();
    });
    return true;
}
