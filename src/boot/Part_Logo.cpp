#include "boot/Part_Logo.h"

#include "data/save/SaveDataHolder.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"

using NUK::Co;
using NUK::Routine;

void Part_Logo::Initialize() {}

Routine Part_Logo::Setup(const NUK::PartArguments&) {
    Co::Run(BackgroundLoading(), Co::eType::Update, gameObject());
    Co::Run(Execute(), Co::eType::Update, gameObject());
    co_return;
}

Routine Part_Logo::BackgroundLoading() {
    _is_finished_loading = true;
    co_return;
}

Routine Part_Logo::Execute() {
    // A request made while the transition into this part still runs would be dropped.
    NUK::PartManager* manager = NUK::PartManager::instance();
    while (manager->isTransiting()) co_yield nullptr;
    manager->RequestTransition(NUK::PartDefinitions::ePart::Main);
}

Routine Part_Logo::OnTerminate() {
    while (!_is_finished_loading) co_yield nullptr;
    SaveDataHolder* holder = SaveDataHolder::instance();
    co_yield Co::Run(Co::eType::Update, holder->SystemLoad(), holder->WelcomeLoad());
    holder->system_data.OnLoaded();
}
