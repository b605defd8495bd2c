/*
 * Shows the review request and opens the store page whose address comes from the deployment
 * settings. The address is read on first use and then kept, while the open routine keeps running
 * until the dialog has closed, so a caller can simply wait on it.
 */
#include "dialogs/Menu_AppReview.h"

#include <fstream>
#include <sstream>

#include "framework/routine/Coroutine.h"
#include "platform/core/Log.h"
#include "platform/device/Url.h"
#include "platform/io/BoundedJson.h"
#include "platform/io/Paths.h"

using NUK::Routine;

const std::string& Menu_AppReview::ANDROID_URL() {
    // The static is initialised once, so a failed read is kept as well: the empty string stays
    // until the program ends, and the error is logged a single time.
    static const std::string url = [] {
        const std::string path = hd::Paths::assetsPath() + "/settings/Deployment.json";
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto doc = hd::ParseBoundedJson(text.str());
        if (doc && doc.value().is_object() && doc.value().contains("storeUrl") &&
            doc.value()["storeUrl"].is_string())
            return doc.value()["storeUrl"].get<std::string>();
        hd::Log::Error("AppReview", "'{}' has no string storeUrl; the review button opens nothing", path);
        return std::string();
    }();
    return url;
}

Routine Menu_AppReview::Initialize() {
    // A second Initialize must not bind again, or one click would run the handler twice.
    if (!_bound) {
        _bound = true;
        BindDefaultButton("Window/Buttons/Review", [this] { OnClickReview(); });
        BindButton("Window/Buttons/Close", [this] { OnClickClose(); });
    }
    co_yield MenuBase::Initialize();
}

Routine Menu_AppReview::Open() {
    co_yield DialogBase::Open();
    while (isOpen()) co_yield nullptr;
}

void Menu_AppReview::OnClickReview() {
    // The dialog stays open after this; closing it is left to the other button.
    if (!ANDROID_URL().empty()) hd::Url::Open(ANDROID_URL());
}

void Menu_AppReview::OnClickClose() {
    StartClose();
}
