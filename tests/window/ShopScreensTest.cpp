// The screens that spend coins in a real window (under Xvfb), over a stand-in title stage with
// the player's runner: the upgrade panel (one parameter affordable, one short, one at the top),
// the level-up offer, each skin page with a skin previewed on the runner in the camera's skin
// view, and the new-skin offer with the skin on a runner model. Each picture is probed where it
// matters.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>

#include "SceneShapes.h"
#include "ScratchDataFolder.h"
#include "ScreenScene.h"
#include "ScreenWait.h"
#include "ShotBook.h"
#include "WindowRun.h"
#include "WindowScript.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/camera/MainCameraController.h"
#include "level/runner/PlayerCharacter.h"
#include "level/runner/RunnerBody.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/app/Application.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "rewards/prize/Item_SkinModel.h"
#include "rewards/skin/Menu_NewSkin.h"
#include "rewards/skin/Menu_SkinList.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/parameter/Item_Parameter.h"
#include "screens/parameter/Menu_LevelUpDialog.h"

using namespace hd;
using NUK::Co;
using NUK::Routine;

namespace {

constexpr int kPlayerLayer = 20;

// The title canvas as far as these screens need it: the upgrade panel near the bottom.
constexpr const char* kTitle = R"({"name": "Canvas_Title",
  "components": [{"type": "Canvas", "sortingOrder": 10},
                 {"type": "CanvasScaler", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                  "matchWidthOrHeight": 0.5}],
  "children": [{"name": "Panel", "prefab": "layouts/Item_Parameter.json"}]})";

std::string Pack() {
    std::string pools =
        R"({"template": "layouts/Canvas_Ads.json"}, {"template": "layouts/Canvas_Coin.json"},
           {"template": "layouts/Canvas_CoinEffect.json"}, {"template": "layouts/Item_Confetti.json"},
           {"template": "layouts/Canvas_LevelUpDialog.json"}, {"template": "layouts/Canvas_SkinList.json"},
           {"template": "layouts/Canvas_NewSkin.json"}, {"template": "layouts/SkinListBackGround.json"})";
    for (int i = 1; i <= 24; ++i) pools += fmt::format(R"(, {{"template": "anim/rigs/skin/Skin_{:02}.json"}})", i);
    return R"({"pools": [)" + pools + "]}";
}

struct Observed : ShotBook {
    std::map<std::string, Vector3> points;
    bool done = false;
};
Observed g;

/// Where the previewed model's face is on the screen now.
void NoteChest(const std::string& name, Menu_SkinList* list) {
    Camera* cam = Camera::main();
    auto* rig = list->previewLoader()->rig();
    Transform* head = rig ? rig->transform()->FindDescendant("Head") : nullptr;
    if (cam && head) g.points[name] = cam->WorldToScreenPoint(head->TransformPoint({0, 0.1f, 0.1f}));
}

/// Where a prize model's face is on the screen now, through its own camera.
void NoteModel(const std::string& name, Item_SkinModel* model) {
    Transform* head = model->rig() ? model->rig()->transform()->FindDescendant("Head") : nullptr;
    if (model->camera() && head)
        g.points[name] = model->camera()->WorldToScreenPoint(head->TransformPoint({0, 0.1f, 0.1f}));
}

Routine Script() {
    Co::Run(MasterDataManager::instance()->LoadAll());
    while (MasterDataManager::instance()->isLoading()) co_yield nullptr;
    co_yield NUK::MessageManager::instance()->Load(NUK::MessageManager::eResourceType::Game);
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    auto* counter = pack->Rent<Menu_Coin>(Menu_Coin::kFileName);
    auto* effect = pack->Rent<Menu_CoinEffect>(Menu_CoinEffect::kFileName);
    auto* dialog = pack->Rent<Menu_LevelUpDialog>(Menu_LevelUpDialog::kFileName);
    auto* list = pack->Rent<Menu_SkinList>(Menu_SkinList::kFileName);
    auto* offer = pack->Rent<Menu_NewSkin>(Menu_NewSkin::kFileName);
    auto* panel = GameObject::Find("Canvas_Title(Clone)")->GetComponentInChildren<Item_Parameter>();
    auto* camera = GameObject::Find("MainCameraRoot(Clone)")->GetComponent<MainCameraController>();
    Transform* runner = GameObject::Find("Player")->transform();
    if (!counter || !effect || !dialog || !list || !offer || !panel || !camera) co_return;
    // A first start's record, as the boot has it before the screens are set up.
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    record.OnLoaded();
    for (NUK::MenuBase* menu : {static_cast<NUK::MenuBase*>(counter), static_cast<NUK::MenuBase*>(effect),
                                static_cast<NUK::MenuBase*>(dialog), static_cast<NUK::MenuBase*>(list),
                                static_cast<NUK::MenuBase*>(offer)})
        co_yield menu->Initialize();
    list->SetPreviewRunner(runner->GetComponent<PlayerCharacter>());
    list->SetCamera(camera);
    list->previewLoader()->LoadModel(record.chara_skinId, record);  // the runner in its worn skin

    // The title: speed affordable, power short of coins, technique at its top level.
    record.setCoinNum(1250);
    record.speed_level = 4;
    record.power_level = 20;
    record.technique_level = 30;
    counter->itemCoin()->SetCoinValue(1250);
    co_yield counter->Open(Menu_Coin::eMode::Coin);
    panel->Initialize();
    panel->SetUp();
    camera->SetTitle(runner);
    co_yield WaitFrames(40);
    g.Shot("parameter_panel");
    g.Note("speed", panel->transform()->Find("Speed"));
    g.Note("max", panel->transform()->Find("Technique/Max"));
    g.Note("power_cost", panel->transform()->Find("Power/Cost/Text"));

    Routine buy = Co::Run(panel->OnClickParameter(eParameter::Power));
    while (!dialog->isOpenWithoutClosing() || dialog->IsBlockInput()) co_yield nullptr;
    co_yield WaitFrames(4);
    g.Shot("level_up_dialog");
    g.Note("video", dialog->transform()->Find("Window/Buttons/Video"));
    dialog->OnClickCancel();
    while (Co::IsRun(buy)) co_yield nullptr;

    // The skin list: a locked advertisement skin previewed, then an affordable coin skin,
    // then the prize page with a won skin worn.
    record.FindSkin(12).isOpen = true;
    record.FindSkin(12).isNew = true;
    Routine open = Co::Run(list->Open());
    while (!list->isOpenWithoutClosing() || list->IsBlockInput()) co_yield nullptr;
    list->OnClickSkinItem(18);
    co_yield WaitFrames(40);
    g.Shot("skins_ads");
    NoteChest("ads_runner", list);
    g.Note("draw", list->transform()->Find("Window/Footer/Ads/Draw"));
    list->OnClickRigthArrowButton();
    while (list->IsBlockInput()) co_yield nullptr;
    list->OnClickSkinItem(3);
    co_yield WaitFrames(30);
    g.Shot("skins_coin");
    g.Note("buy", list->transform()->Find("Window/Footer/Coin/Buy"));
    list->OnClickRigthArrowButton();
    while (list->IsBlockInput()) co_yield nullptr;
    list->OnClickSkinItem(12);
    co_yield WaitFrames(30);
    g.Shot("skins_prize");
    NoteChest("prize_runner", list);
    list->OnClickTitleBack();
    while (Co::IsRun(open)) co_yield nullptr;

    // After a level: the offer of the cheapest affordable coin skin.
    record.stage = 6;
    Routine offering = Co::Run(offer->Open(false));
    while (Co::IsRun(offering)) co_yield nullptr;
    co_yield WaitFrames(30);
    g.Shot("new_skin");
    g.Note("get", offer->transform()->Find("Window/Buttons/Get"));
    NoteModel("offer_runner", offer->skinModel());
    g.done = true;
    Application::current()->Quit();
}

void BuildScene() {
    RegisterRunnerLayoutTypes();
    RegisterCameraLayoutTypes();
    RegisterScreensLayoutTypes();
    BuildScreenPack(Pack());
    // The start of a course in the evening light.
    GameObject* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler({40, 160, 0}));  // the sun behind the camera
    light->AddComponent<Light>()->color = Palette::Sun;
    Solid("Floor", ePrimitiveType::Box, {0, -0.25f, 10}, {9, 0.5f, 40}, Lit(Palette::Floor));
    for (float x : {-4.7f, 4.7f}) Solid("Trim", ePrimitiveType::Box, {x, -0.15f, 10}, {0.5f, 0.7f, 40}, Lit(Palette::FloorStripe));
    RunnerBody::Create("Player", {}, kPlayerLayer)->AddComponent<PlayerCharacter>();  // at the start, facing the course
    LayoutLoader::Instantiate("camera/MainCameraRoot.json");
    LayoutResult title = LayoutLoader::LoadFromText(kTitle, "layouts/Title.json");
    ASSERT_TRUE(title) << title.error;
    Instantiate(*title.root);
    GameObject::Create("Director")->AddComponent<WindowScript>(Script, 100.0f);
}

bool Near(Rgb p, int r, int gr, int b, int tolerance = 30) {
    return NearRgb(p, r, gr, b, tolerance);
}

TEST(ShopScreensWindowTest, UpgradePanelSkinPagesWithThePreviewAndTheNewSkinOffer) {
    g.Plan("shop_",
           {"parameter_panel", "level_up_dialog", "skins_ads", "skins_coin", "skins_prize", "new_skin"});
    const ScratchDataFolder data("shop_window");
    ASSERT_TRUE(RunInWindow(3000, BuildScene));
    ASSERT_TRUE(g.done);
    EXPECT_TRUE(g.AllSaved());

    Screenshot panel;
    ASSERT_TRUE(panel.Load(g.png["parameter_panel"]));
    const ScreenRect max = g.rects["max"];
    EXPECT_TRUE(Near(panel.At(max.x0 + 8, max.cy()), 0xF2, 0xB2, 0x33)) << "the top level shows its gold MAX tag";
    EXPECT_GT(panel.InkRows(g.rects["power_cost"], [](Rgb p) { return p.r > 200 && p.g > 170 && p.b < 140; }), 10)
        << "the next power level's price";

    Screenshot dialog;
    ASSERT_TRUE(dialog.Load(g.png["level_up_dialog"]));
    const ScreenRect video = g.rects["video"];
    EXPECT_TRUE(Near(dialog.At(video.x0 + 12, video.cy()), 0xF2, 0xB2, 0x33)) << "the video button is the main action";

    Screenshot ads, prize;
    ASSERT_TRUE(ads.Load(g.png["skins_ads"]));
    ASSERT_TRUE(prize.Load(g.png["skins_prize"]));
    const Rgb locked = ads.AtPoint(g.points["ads_runner"]);
    const Rgb worn = prize.AtPoint(g.points["prize_runner"]);
    EXPECT_LT(locked.sum(), 120) << "a locked skin is previewed dark";
    EXPECT_GT(worn.sum(), locked.sum() + 120) << "an owned skin in its colours";

    Screenshot coin;
    ASSERT_TRUE(coin.Load(g.png["skins_coin"]));
    const ScreenRect buy = g.rects["buy"];
    EXPECT_TRUE(Near(coin.At(buy.x0 + 12, buy.cy()), 0xF2, 0xB2, 0x33)) << "1,000 coins buy skin 3";

    Screenshot offer;
    ASSERT_TRUE(offer.Load(g.png["new_skin"]));
    const ScreenRect get = g.rects["get"];
    EXPECT_TRUE(Near(offer.At(get.x0 + 12, get.cy() + 20), 0xF2, 0xB2, 0x33));
    ASSERT_TRUE(g.points.count("offer_runner"));
    EXPECT_LT(offer.AtPoint(g.points["offer_runner"]).sum(), 120)
        << "the runner stands on the offer (on the window's blue), dark until bought";
}

}  // namespace
