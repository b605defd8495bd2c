/*
 * Picks one of three first scenes from the application's options: the showcase, a single stage or
 * the full game. Each of them registers the content types and creates GameConstant; the full game
 * also registers its parts, fills the ScreenSeams hooks, raises the cover and finishes with the
 * part manager. Registration comes before any loading, since layouts and the resource scene depend
 * on the types and names it makes known. The hooks look up their menu or application when called
 * and capture nothing, so they can be set before those menus exist.
 */
#include "boot/Boot.h"

#include "boot/AutoPlayer.h"
#include "boot/LevelLimit.h"
#include "boot/Part_Logo.h"
#include "boot/Part_Main.h"
#include "crowd/effect/EffectLayoutTypes.h"
#include "crowd/effect/EffectPlayer.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/DialogLayoutTypes.h"
#include "framework/fade/Fade.h"
#include "framework/fade/FadeLayoutTypes.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/menu/MenuManager.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageLayoutTypes.h"
#include "framework/part/PartManager.h"
#include "framework/screen/ScreenShapeWatch.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/driver/DriverLayoutTypes.h"
#include "level/driver/Menu_InGame.h"
#include "level/gimmick/GimmickLayoutTypes.h"
#include "level/runner/RunnerEffect.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "level/stage/StageLayoutTypes.h"
#include "level/stage/StagePropsLayoutTypes.h"
#include "platform/app/Application.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/DateTime.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "rewards/RewardsLayoutTypes.h"
#include "rewards/spin/Menu_Spin.h"
#include "screens/ScreenSeams.h"
#include "screens/ScreensLayoutTypes.h"
#include "services/ServicesLayoutTypes.h"
#include "showcase/Showcase.h"
#include "stageview/StageViewer.h"

using NUK::PartManager;
using ePart = NUK::PartDefinitions::ePart;

// Each part is registered as a factory that adds its component to the object it is handed, so
// nothing is built here. The pause hook is installed here too, which means the showcase and the
// stage view, which never call this, do not stamp the welcome-back record.
void Boot::RegisterParts() {
    PartManager::RegisterPart(ePart::Logo, [](hd::GameObject* go) { return go->AddComponent<Part_Logo>(); });
    PartManager::RegisterPart(ePart::Main, [](hd::GameObject* go) { return go->AddComponent<Part_Main>(); });
    PartManager::SetApplicationPauseHook(OnApplicationPause);
}

void Boot::RegisterContent() {
    NUK::RegisterTweenLayoutTypes();
    NUK::RegisterMessageLayoutTypes();
    NUK::RegisterFadeLayoutTypes();
    NUK::RegisterMenuLayoutTypes();
    RegisterDialogLayoutTypes();
    RegisterServicesLayoutTypes();
    RegisterRewardsLayoutTypes();
    RegisterScreensLayoutTypes();
    RegisterEffectLayoutTypes();
    RegisterRunnerLayoutTypes();
    RegisterGimmickLayoutTypes();
    // Runner effects reach the effect player through this callback. It starts the effect as a
    // routine and hands back a closure that ends it later.
    RunnerEffect::SetPlayer(
        [](int effect_id, hd::Transform* parent, hd::Vector3 local_position) -> RunnerEffect::Stop {
            auto fx = EffectPlayer::Create(effect_id, parent, local_position, true);
            // With no effect created there is nothing to stop, so the caller gets an empty Stop.
            if (!fx) return {};
            NUK::Co::Run(fx->Play());
            // The closure keeps its own copy of fx, because the local one is gone by the time the
            // runner stops the effect.
            return [fx] { NUK::Co::Run(fx->Stop(false)); };
        });
    RegisterCameraLayoutTypes();
    RegisterStagePropsLayoutTypes();
    RegisterStageLayoutTypes();
    RegisterDriverLayoutTypes();
    NUK::ResourceScene::Register();
}

void Boot::OnApplicationPause(bool paused) {
    // Going to the background stamps the welcome-back record, once it has been loaded.
    if (!paused || !SaveDataHolder::IsAvailable()) return;
    // The holder is fetched after the IsAvailable check above, so a pause that arrives early in
    // start-up returns without asking for it.
    SaveDataHolder* holder = SaveDataHolder::instance();
    if (!holder->welcom_data) return;
    // The time has to be written before WelcomeSave, or the save would carry the previous stamp.
    holder->welcom_data->lastTicks = hd::DateTime::NowTicks();
    holder->WelcomeSave();
}

void Boot::SetUpCover() {
    // The screen starts covered; the logo sequence uncovers it.
    hd::GameObject* cover = hd::LayoutLoader::Instantiate("layouts/Fade.json");
    // A layout that failed to load and one without a Fade component both end as null here, so one
    // check covers the two cases.
    NUK::Fade* fade = cover ? cover->GetComponent<NUK::Fade>() : nullptr;
    if (!fade) return;  // the loader has logged why; the game runs without fades
    NUK::FadeManager::instance()->AddFade(NUK::FadeManager::eFadeType::Color, fade);
}

void Boot::BuildFirstScene() {
    const hd::Application* app = hd::Application::current();
    // The showcase is tested first, so it wins when a stage view is requested as well. Without a
    // current application neither branch is taken and the full game is built.
    if (app && app->options().showcase) {
        BuildShowcase();
        return;
    }
    if (app && app->options().stage_view) {
        BuildStageView(*app->options().stage_view, app->options().stage_view_bonus);
        return;
    }
    RegisterParts();
    // Has to run before SetUpCover below, whose layout needs the Fade component type registered.
    RegisterContent();
    // The title's quit question ends the run as closing the window does.
    ScreenSeams::Quit() = [] {
        if (hd::Application* running = hd::Application::current()) running->Quit();
    };
    // The title's start and its boost offer go to the level on the in-game screen.
    ScreenSeams::InGameStart() = []() -> NUK::Routine {
        Menu_InGame* ingame = Menu_InGame::Rent();
        // An empty routine stands in when the in-game menu cannot be rented, so the caller still
        // receives a Routine.
        return ingame ? ingame->InGameStart() : NUK::Routine{};
    };
    ScreenSeams::SpawnBoost() = [] {
        if (Menu_InGame* ingame = Menu_InGame::Rent()) ingame->SpawnBoost();
    };
    // The result's bonus offer reads what the last spin won; a ×1 segment still counts as a spin.
    ScreenSeams::SpinMagnification() = []() -> std::optional<int> {
        const Menu_Spin* spin = Menu_Spin::Rent();
        // No value means no spin took place, which differs from a spin that won 1: before spinning
        // the result is nullopt, after landing on 3 it is 3.
        if (!spin || !spin->HasSpun()) return std::nullopt;
        return spin->GetMagnification();
    };
    // The tuning record is published before any part runs.
    hd::GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
    // A resized window or full screen fits the screens and cameras to the new shape.
    hd::GameObject::Create("ScreenShape")->AddComponent<NUK::ScreenShapeWatch>();
    NUK::MenuManager::instance();
    SetUpCover();
    // The bot gets the run's seed, so its choices draw from the same random stream when a run is
    // repeated with that seed. It and the level limit are separate options; either works without
    // the other.
    if (app && app->options().autoplay)
        hd::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(app->options().seed, AutoPlayer::eMode::Play);
    if (app && app->options().levels)
        hd::GameObject::Create("LevelLimit")->AddComponent<LevelLimit>(*app->options().levels);
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    // startPart is assigned after AddComponent has returned, so code that runs while the component
    // is being added cannot see it yet.
    manager->startPart = ePart::Logo;
}

void Boot::BuildStageView(int number, bool is_bonus) {
    // Registers the resource scene among the rest, so it must precede the LoadSceneAdditive call
    // that asks for that scene by name.
    RegisterContent();
    hd::GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    // The resource scene holds what a stage rents (the title logo).
    hd::World::current().LoadSceneAdditive(NUK::ResourceScene::kSceneName);
    StageViewer::BuildScene(number, is_bonus);
}

void Boot::BuildShowcase() {
    RegisterContent();
    hd::GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    hd::World::current().LoadSceneAdditive(NUK::ResourceScene::kSceneName);
    Showcase::BuildScene();
}
