#include "boot/Part_Main.h"

#include <array>

#include "boot/InGameScreens.h"
#include "boot/RaceCast.h"
#include "framework/menu/MenuBase.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/driver/Menu_InGame.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "rewards/skin/Menu_SkinList.h"
#include "screens/title/Menu_Title.h"

using NUK::Co;
using NUK::Routine;

namespace {

// Every screen of the main part, initialised in this order; one the pack lacks is reported and skipped.
constexpr std::array kScreens = {
    "Canvas_License",    "Canvas_AppReview", "Canvas_InGame",      "Canvas_Spin",          "Canvas_Coin",
    "Canvas_CoinEffect", "Canvas_Matching",  "Canvas_LevelFailed", "Canvas_LevelUpDialog", "Canvas_Result",
    "Canvas_GiftBox",    "Canvas_Chest",     "Canvas_SkinList",    "Canvas_NewSkin",       "Canvas_ComeBack",
    "Canvas_NewGimmick", "Canvas_Title"};

}  // namespace

Routine Part_Main::Setup(const NUK::PartArguments&) {
    hd::Shader::SetGlobalFloat("_Dulk_Exposure", 0.0f);
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    // The level hands over to the between-level screens; its cast is built before it initialises.
    static InGameScreens screens;
    if (Menu_InGame* ingame = Menu_InGame::Rent()) {
        auto* cast = gameObject()->AddComponent<RaceCast>();
        cast->Build(*ingame, &screens);
        // The skin list previews on the player's own runner, so the race wears what was chosen.
        if (auto* skins = pack->Rent<Menu_SkinList>(Menu_SkinList::kFileName)) skins->SetPreviewRunner(cast->player());
    }
    for (const char* name : kScreens) {
        if (NUK::MenuBase* menu = pack ? pack->Rent<NUK::MenuBase>(name) : nullptr) {
            co_yield menu->Initialize();
            continue;
        }
        hd::Log::Warning("Boot", "the resource pack has no screen '{}'; it is left out", name);
        hd::EventLog::Emit("screen_missing", {{"name", name}});
    }
    if (Menu_Title* title = Menu_Title::Rent()) co_yield title->Open(true);
    Co::Run(Execute(), Co::eType::Update, gameObject());
}

Routine Part_Main::Execute() {
    co_return;
}

Routine Part_Main::OnTerminate() {
    co_return;
}
