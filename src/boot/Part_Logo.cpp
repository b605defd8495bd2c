/*
 * Boots the system behind the logo. Setup loads the messages and the logo bundle's canvases, then
 * starts two routines side by side: one loads the master data and sounds, the other shows the logo
 * and asks for the main part. They meet again in OnTerminate, which waits for
 * _is_finished_loading, so a short logo cannot outrun the loading. Only after that are the save
 * records read, the policy dialog shown and the music setting applied.
 */
#include "boot/Part_Logo.h"

#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Logo.h"
#include "dialogs/Menu_Policy.h"
#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/menu/MenuManager.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageManager.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "services/notification/LocalNotificationManager.h"

using NUK::Co;
using NUK::MenuManager;
using NUK::Routine;

namespace {

constexpr const char* kLogoBundle = "AssetBundles/InApp/Part/Logo";

// Loads one menu of the logo bundle and runs its Initialize.
Routine LoadAndInitialize(std::shared_ptr<NUK::AssetBundleLoader> loader, std::string file_name,
                          hd::Transform* parent) {
    // Filled in by the callback while this routine is suspended. Capturing it by reference works
    // because the local lives in the coroutine's frame, which lasts through the awaited Get.
    NUK::MenuBase* menu = nullptr;
    co_yield MenuManager::instance()->Get<NUK::MenuBase>(loader, file_name, parent,
                                                         [&menu](NUK::MenuBase* m) { menu = m; });
    // Still null if the callback never ran or delivered nothing; the menu is then skipped and the
    // caller goes on with the next one.
    if (menu) co_yield menu->Initialize();
}

}  // namespace

void Part_Logo::Initialize() {
    hd::Input::setMultiTouchEnabled(false);
}

Routine Part_Logo::Setup(const NUK::PartArguments&) {
    NUK::MessageManager* messages = NUK::MessageManager::instance();
    messages->set_language(NUK::MessageManager::eLanguage::US);
    messages->LoadAll();
    // The wait comes before the first canvas is initialised, so an Initialize that looks up a text
    // finds the messages loaded.
    co_yield messages->waitLoading();

    // The logo lives and dies with this part; the dialogs stay for the whole run.
    std::shared_ptr<NUK::AssetBundleLoader> loader = NUK::AssetBundleLoader::Create(kLogoBundle);
    co_yield loader->waitReady();
    co_yield LoadAndInitialize(loader, "Canvas_Logo", menuRoot());
    for (const char* name : {"Canvas_Common", "Canvas_Policy", "Canvas_Error"})
        co_yield LoadAndInitialize(loader, name, nullptr);
    // Disposed only after the last canvas, since each LoadAndInitialize above goes through this
    // same loader.
    loader->Dispose();

    // Neither routine is awaited: both belong to this part's object and run on while Setup
    // returns, which lets the logo play during the loading.
    Co::Run(BackgroundLoading(), Co::eType::Update, gameObject());
    Co::Run(Execute(), Co::eType::Update, gameObject());
}

Routine Part_Logo::BackgroundLoading() {
    MasterDataManager* master_data = MasterDataManager::instance();
    // Runs on the manager's own object and is not awaited here, so the sounds load at the same
    // time; waitLoading further down joins the two.
    Co::Run(master_data->LoadAll(), Co::eType::Update, master_data->gameObject());

    NUK::SoundManager* sound = NUK::SoundManager::instance();
    while (!sound->isInitialized()) co_yield nullptr;
    size_t sound_count = 0;
    co_yield sound->LoadSound(
        std::string(NUK::SoundManager::kSoundBundlePath),
        [&sound_count](const NUK::SoundManager::SoundList& added) { sound_count = added.size(); });
    hd::EventLog::Emit("sounds_loaded", {{"count", sound_count}});
    hd::Button::SetPressFeedback([] { GameSounds::Play(GameSounds::kButton); });

    // The main part's screens wait in the resource pack.
    hd::World::current().LoadSceneAdditive(NUK::ResourceScene::kSceneName);
    co_yield nullptr;
    co_yield master_data->waitLoading();
    // Set last, once the sounds and the master data are in. OnTerminate checks this flag every
    // frame with no time limit, so a path that left this routine earlier would keep it waiting for
    // ever.
    _is_finished_loading = true;
}

Routine Part_Logo::Execute() {
    Menu_Logo* logo = nullptr;
    // Waits until the logo's Open has run through; without the canvas the show is skipped and the
    // transition is requested that much sooner.
    if (MenuManager::instance()->TryGet<Menu_Logo>("Canvas_Logo", logo) && logo) co_yield logo->Open();
    MenuManager::instance()->Release("Canvas_Logo");
    // A request made while the transition into this part still runs would be dropped.
    NUK::PartManager* manager = NUK::PartManager::instance();
    while (manager->isTransiting()) co_yield nullptr;
    // Requested without a look at the loading flag, as OnTerminate does that waiting.
    manager->RequestTransition(NUK::PartDefinitions::ePart::Main);
}

Routine Part_Logo::OnTerminate() {
    while (!_is_finished_loading) co_yield nullptr;
    SaveDataHolder* holder = SaveDataHolder::instance();
    // Both records are awaited together here, because OnLoaded, the reminder check and the music
    // flag below all read system_data.
    co_yield Co::Run(Co::eType::Update, holder->SystemLoad(), holder->WelcomeLoad());
    holder->system_data.OnLoaded();

    Menu_Policy* policy = nullptr;
    if (MenuManager::instance()->TryGet<Menu_Policy>("Canvas_Policy", policy) && policy) {
        // The Ref is tested along with isOpen in each frame, so the wait also ends if the dialog
        // is destroyed while it is open.
        hd::Ref<Menu_Policy> ref = policy;
        co_yield policy->Open();
        while (ref && ref->isOpen()) co_yield nullptr;
    }

    // Reminders begin once a player has reached the stage that first sets them up.
    if (holder->system_data.firstLocalNoticed) LocalNotificationManager::instance();

    // The music setting of the progress record; the options panel and the ad screen re-apply it later.
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    // The query reads the flag from the save at each call instead of keeping a copy, so a later
    // change of the option counts without setting the query again. It is in place before the
    // default volumes are applied.
    sound->SetBGMOffQuery([] {
        return SaveDataHolder::instance()->system_data.isOptionFlag(SystemSaveData::eOptionFlag::BGMOff);
    });
    sound->SetVolumeDefaultBGM();
    sound->SetVolumeDefaultSE();
}
