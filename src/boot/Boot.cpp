#include "boot/Boot.h"

#include "boot/Part_Logo.h"
#include "boot/Part_Main.h"
#include "framework/part/PartManager.h"

using NUK::PartManager;
using ePart = NUK::PartDefinitions::ePart;

void Boot::RegisterParts() {
    PartManager::RegisterPart(ePart::Logo, [](hd::GameObject* go) { return go->AddComponent<Part_Logo>(); });
    PartManager::RegisterPart(ePart::Main, [](hd::GameObject* go) { return go->AddComponent<Part_Main>(); });
}

void Boot::BuildFirstScene() {
    RegisterParts();
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    manager->startPart = ePart::Logo;
}
