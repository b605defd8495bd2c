#include "boot/Boot.h"

#include "boot/Part_Logo.h"
#include "boot/Part_Main.h"
#include "data/save/SaveDataHolder.h"
#include "framework/part/PartManager.h"
#include "level/settings/GameConstant.h"
#include "platform/core/DateTime.h"

using NUK::PartManager;
using ePart = NUK::PartDefinitions::ePart;

void Boot::RegisterParts() {
    PartManager::RegisterPart(ePart::Logo, [](hd::GameObject* go) { return go->AddComponent<Part_Logo>(); });
    PartManager::RegisterPart(ePart::Main, [](hd::GameObject* go) { return go->AddComponent<Part_Main>(); });
    PartManager::SetApplicationPauseHook(OnApplicationPause);
}

void Boot::OnApplicationPause(bool paused) {
    // Going to the background stamps the welcome-back record, once it has been loaded.
    if (!paused || !SaveDataHolder::IsAvailable()) return;
    SaveDataHolder* holder = SaveDataHolder::instance();
    if (!holder->welcom_data) return;
    holder->welcom_data->lastTicks = hd::DateTime::NowTicks();
    holder->WelcomeSave();
}

void Boot::BuildFirstScene() {
    RegisterParts();
    // The tuning record is published before any part runs.
    hd::GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    manager->startPart = ePart::Logo;
}
