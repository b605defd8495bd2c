#include "boot/Part_Logo.h"

#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/message/MessageManager.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "platform/app/EventLog.h"

using NUK::Co;
using NUK::Routine;

void Part_Logo::Initialize() {}

Routine Part_Logo::Setup(const NUK::PartArguments&) {
    NUK::MessageManager* messages = NUK::MessageManager::instance();
    messages->set_language(NUK::MessageManager::eLanguage::US);
    messages->LoadAll();
    co_yield messages->waitLoading();
    Co::Run(BackgroundLoading(), Co::eType::Update, gameObject());
    Co::Run(Execute(), Co::eType::Update, gameObject());
    co_return;
}

Routine Part_Logo::BackgroundLoading() {
    MasterDataManager* master_data = MasterDataManager::instance();
    Co::Run(master_data->LoadAll(), Co::eType::Update, master_data->gameObject());

    NUK::SoundManager* sound = NUK::SoundManager::instance();
    while (!sound->isInitialized()) co_yield nullptr;
    size_t sound_count = 0;
    co_yield sound->LoadSound(std::string(NUK::SoundManager::kSoundBundlePath),
                              [&sound_count](const NUK::SoundManager::SoundList& added) { sound_count = added.size(); });
    hd::EventLog::Emit("sounds_loaded", {{"count", sound_count}});

    co_yield master_data->waitLoading();
    _is_finished_loading = true;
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

    // The music setting of the progress record; the options panel and the ad screen re-apply it later.
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    sound->SetBGMOffQuery(
        [] { return SaveDataHolder::instance()->system_data.isOptionFlag(SystemSaveData::eOptionFlag::BGMOff); });
    sound->SetVolumeDefaultBGM();
}
