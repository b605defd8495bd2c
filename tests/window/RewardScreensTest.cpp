// The reward screens in a real window (under Xvfb), over a stand-in stage: the come-back offer,
// the wheel mid-spin and at rest, the new-gimmick gauge filling and the unlock, the gift box
// closed, opened on coins and on a skin worn by a runner with its bonuses, the chests closed with
// the best prize on a runner and one opened on it. Each picture is probed where it matters.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScratchDataFolder.h"
#include "ScreenScene.h"
#include "ScreenWait.h"
#include "ShotBook.h"
#include "WindowRun.h"
#include "WindowScript.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/app/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/Palette.h"
#include "rewards/chest/Item_Chest.h"
#include "rewards/chest/Menu_Chest.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/comeback/Menu_ComeBack.h"
#include "rewards/gift/Item_Gift.h"
#include "rewards/gift/Menu_GiftBox.h"
#include "rewards/gimmick/Menu_NewGimmick.h"
#include "rewards/prize/Item_SkinModel.h"
#include "rewards/spin/Menu_Spin.h"

using namespace hd;
using NUK::Co;
using NUK::Routine;

namespace {

// The screens, and the runner rigs prizes are shown on.
std::string Pack() {
    std::string pools =
        R"({"template": "layouts/Canvas_Ads.json"}, {"template": "layouts/Canvas_Coin.json"},
           {"template": "layouts/Canvas_CoinEffect.json"}, {"template": "layouts/Item_Confetti.json"},
           {"template": "layouts/Canvas_Spin.json"}, {"template": "layouts/Canvas_Chest.json"},
           {"template": "layouts/Canvas_GiftBox.json"}, {"template": "layouts/Canvas_ComeBack.json"},
           {"template": "layouts/Canvas_NewGimmick.json"})";
    for (int i = 1; i <= 24; ++i)
        pools += fmt::format(R"(, {{"template": "anim/rigs/skin/Skin_{:02}.json", "multiInstance": true}})", i);
    return R"({"pools": [)" + pools + "]}";
}

const char* const kBonusRows[] = {"Power", "Speed", "Technique"};
const char* const kShots[] = {"comeback",        "spin_turning", "spin_result", "gimmick_filling",
                              "gimmick_unlocked", "gift_closed",  "gift_opened", "gift_skin",
                              "chest_closed",     "chest_opened"};

struct Observed : ShotBook {
    std::map<std::string, Vector3> faces;
    float spin_speed = 0.0f;
    int gift_bonuses[3] = {};  // the won skin's power, speed and technique
    bool done = false;
};
Observed g;

/// Where a prize model's face is on the screen now, through its own camera.
void NoteFace(const std::string& name, Item_SkinModel* model) {
    Transform* head = model && model->rig() ? model->rig()->transform()->FindDescendant("Head") : nullptr;
    if (head) g.faces[name] = model->camera()->WorldToScreenPoint(head->TransformPoint({0, 0.1f, 0.1f}));
}
template <class T>
T* Rent() {
    return NUK::ResourcePack::instance()->Rent<T>(T::kFileName);
}

Routine Script() {
    MasterDataManager* master = MasterDataManager::instance();
    Co::Run(master->LoadAll(), Co::eType::Update, master->gameObject());
    co_yield master->waitLoading();
    NUK::MessageManager::instance()->LoadAll();
    while (NUK::MessageManager::instance()->isLoading()) co_yield nullptr;
    auto* comeback = Rent<Menu_ComeBack>();
    auto* spin = Rent<Menu_Spin>();
    auto* gimmick = Rent<Menu_NewGimmick>();
    auto* gift = Rent<Menu_GiftBox>();
    auto* chest = Rent<Menu_Chest>();
    auto* counter = Rent<Menu_Coin>();
    if (!comeback || !spin || !gimmick || !gift || !chest || !counter) co_return;
    for (const char* name : {"Canvas_Coin", "Canvas_CoinEffect", "Canvas_ComeBack", "Canvas_Spin",
                             "Canvas_NewGimmick", "Canvas_GiftBox", "Canvas_Chest"})
        co_yield NUK::ResourcePack::instance()->Rent<NUK::MenuBase>(name)->Initialize();
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    record.OnLoaded();
    record.setCoinNum(1250);
    counter->itemCoin()->SetCoinValue(1250);
    co_yield counter->Open(Menu_Coin::eMode::Coin);

    // 45 minutes away at stage 12: 4 coins a minute.
    record.stage = 12;
    holder->welcom_data.emplace();
    holder->welcom_data->lastTicks = DateTime::NowTicks() - 45 * 60 * DateTime::kTicksPerSecond;
    co_yield comeback->Open(true);
    co_yield WaitFrames(20);
    g.Shot("comeback");
    g.Note("comeback_amount", comeback->transform()->Find("Window/Amount"));
    co_yield comeback->Close();

    Routine spinning = Co::Run(spin->OpenAndWait());
    while (!spin->isSpinning()) co_yield nullptr;
    co_yield WaitFrames(20);
    const float before = spin->wheelAngle();
    co_yield nullptr;
    g.spin_speed = spin->wheelAngle() - before;
    g.Shot("spin_turning");
    g.Note("hub", spin->transform()->Find("Wheel/Hub"));
    g.Note("wheel", spin->transform()->Find("Wheel/Roulette"));
    while (!spin->HasSpun()) co_yield nullptr;
    co_yield WaitFrames(12);
    g.Shot("spin_result");
    while (Co::IsRun(spinning)) co_yield nullptr;

    // Kind 3 (stage 5), its gauge started at stage 1, seen at stage 3: 2/5 filling to 3/5.
    for (int id : {0, 1, 2}) record.FindGimmick(id).isOpen = true;
    record.FindGimmick(3).countStartStage = 1;
    record.stage = 3;
    Routine showing = Co::Run(gimmick->Open());
    while (!gimmick->isOpen()) co_yield nullptr;
    co_yield WaitFrames(30);  // the screen in, the half-second pause, part of the fill
    g.Shot("gimmick_filling");
    g.Note("gauge", gimmick->transform()->Find("Window/Near/Gauge"));
    while (Co::IsRun(showing)) co_yield nullptr;
    co_yield gimmick->Close();
    record.stage = 5;
    showing = Co::Run(gimmick->Open());
    while (Co::IsRun(showing)) co_yield nullptr;
    co_yield WaitFrames(12);
    g.Shot("gimmick_unlocked");
    co_yield gimmick->Close();

    record.stage = 1;
    Co::Run(gift->Open());
    co_yield WaitFrames(24);
    g.Shot("gift_closed");
    g.Note("gift_button", gift->transform()->Find("Window/Buttons/GetFirst"));
    Routine opening = Co::Run(gift->GetFirstGift());
    co_yield WaitFrames(24);
    g.Shot("gift_opened");
    g.Note("gift_coins", gift->transform()->Find("Window/Gift/Coin/Count"));
    while (Co::IsRun(opening)) co_yield nullptr;
    co_yield gift->Close();

    // A later gift, for a video: a locked video skin on the runner, with its bonuses.
    record.stage = 5;
    Co::Run(gift->Open());
    while (!gift->isOpen() || gift->IsBlockInput()) co_yield nullptr;
    gift->OnClickGet();
    while (!gift->isButtonShown(Menu_GiftBox::eBottomButton::NextButton)) co_yield nullptr;
    co_yield WaitFrames(30);
    g.Shot("gift_skin");
    NoteFace("gift", gift->gift()->skinModel());
    for (const char* row : kBonusRows)
        for (int i = 0; i < 5; ++i)
            g.Note(fmt::format("{}{}", row, i),
                   gift->transform()->Find(fmt::format("Window/Parameter/{}/View/Value/On/Pip{}", row, i)));
    if (const auto* skin = MasterDataManager::instance()->Get<MasterData_Skin>()->Find(gift->prize().count)) {
        g.gift_bonuses[0] = skin->skin_power;
        g.gift_bonuses[1] = skin->skin_speed;
        g.gift_bonuses[2] = skin->skin_technique;
    }
    co_yield gift->Close();

    record.setRareCoinNum(1);
    Co::Run(chest->Open());
    co_yield WaitFrames(24);
    g.Shot("chest_closed");
    g.Note("chest1", chest->transform()->Find("Window/Chests/Chest1/Closed"));
    g.Note("best", chest->transform()->Find("Window/Best"));
    auto* best =
        chest->transform()->Find("Window/Best/Skin/Model")->gameObject()->GetComponent<Item_SkinModel>();
    NoteFace("best_locked", best);
    chest->chest(1)->OnClick();
    co_yield WaitFrames(20);
    g.Shot("chest_opened");
    NoteFace("chest_won", chest->chest(1)->skinModel());
    NoteFace("best_won", best);
    g.done = true;
    Application::current()->Quit();
}

// The middle brightness of the 5 x 5 pixels around a point: a passing confetti dot does not count.
int MedianSum(const Screenshot& img, Vector3 at) {
    std::vector<int> sums;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) sums.push_back(img.At(at.x + dx, at.y + dy).sum());
    std::nth_element(sums.begin(), sums.begin() + 12, sums.end());
    return sums[12];
}

// Most of a pip's pixels carry a strong colour (lit), not the grey of an empty one.
bool Lit(const Screenshot& img, const ScreenRect& pip) {
    int coloured = 0, all = 0;
    for (float y = pip.y0 + 1; y < pip.y1 - 1; ++y)
        for (float x = pip.x0 + 1; x < pip.x1 - 1; ++x, ++all) {
            const Rgb p = img.At(x, y);
            coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
        }
    return all > 0 && coloured * 2 > all;
}

bool Gold(Rgb p) {
    return p.r > 200 && p.g > 140 && p.b < 120;
}

TEST(RewardScreensWindowTest, ComeBackSpinGimmickGiftAndChests) {
    g.Plan("reward_", kShots);
    const ScratchDataFolder data("reward_window");

    ASSERT_TRUE(RunInWindow(4000, [] {
        RegisterRunnerLayoutTypes();
        BuildScreenPack(Pack());
        // The stage's sun, which lights the prize models.
        auto* sun = GameObject::Create("Directional Light");
        sun->transform()->setRotation(Quaternion::Euler({50, -30, 0}));
        sun->AddComponent<Light>()->color = Palette::Sun;
        AddBackdrop();
        GameObject::Create("Director")->AddComponent<WindowScript>(Script, 150.0f);
    }));
    ASSERT_TRUE(g.done);
    EXPECT_TRUE(g.AllSaved());

    Screenshot comeback;
    ASSERT_TRUE(comeback.Load(g.png["comeback"]));
    EXPECT_GT(comeback.InkRows(g.rects["comeback_amount"], Gold), 20) << "the amount, large and gold";

    Screenshot turning;
    ASSERT_TRUE(turning.Load(g.png["spin_turning"]));
    EXPECT_NEAR(g.spin_speed, Menu_Spin::kRotateSpeed, 0.01f) << "photographed in the free spin";
    const ScreenRect hub = g.rects["hub"];
    EXPECT_TRUE(Gold(turning.At(hub.cx(), hub.cy() + 20))) << "the hub";
    const ScreenRect wheel = g.rects["wheel"];
    int coloured = 0;  // segments: saturated colours around the hub
    for (float f : {0.2f, 0.35f, 0.65f, 0.8f}) {
        const Rgb p = turning.At(wheel.x0 + (wheel.x1 - wheel.x0) * f, wheel.cy());
        coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
    }
    EXPECT_GE(coloured, 3);

    Screenshot filling;
    ASSERT_TRUE(filling.Load(g.png["gimmick_filling"]));
    const ScreenRect gauge = g.rects["gauge"];
    EXPECT_TRUE(Gold(filling.At(gauge.x0 + 20, gauge.cy()))) << "filled on the left";
    EXPECT_FALSE(Gold(filling.At(gauge.x1 - 20, gauge.cy()))) << "empty on the right";

    Screenshot gift_opened;
    ASSERT_TRUE(gift_opened.Load(g.png["gift_opened"]));
    EXPECT_GT(gift_opened.InkRows(g.rects["gift_coins"], Gold), 15) << "the coins won";
    Screenshot chest_closed;
    ASSERT_TRUE(chest_closed.Load(g.png["chest_closed"]));
    const ScreenRect chest = g.rects["chest1"];
    EXPECT_FALSE(NearRgb(chest_closed.At(chest.cx(), chest.cy() - 40), 0x0A, 0x0F, 0x1C, 30))
        << "a chest, not the dim";

    // The best prize's runner, dark while locked, in its colours once the first chest gave it;
    // the won runner stands in the opened chest.
    for (const char* face : {"best_locked", "best_won", "chest_won", "gift"}) ASSERT_TRUE(g.faces.count(face)) << face;
    Screenshot chest_opened;
    ASSERT_TRUE(chest_opened.Load(g.png["chest_opened"]));
    const int locked = MedianSum(chest_closed, g.faces["best_locked"]);
    EXPECT_LT(locked, 120) << "a locked skin is shown dark";
    EXPECT_GT(MedianSum(chest_opened, g.faces["best_won"]), locked + 120);
    EXPECT_GT(MedianSum(chest_opened, g.faces["chest_won"]), locked + 120);

    // The gift's runner in its colours, and its bonuses lit pip by pip.
    Screenshot gift_skin;
    ASSERT_TRUE(gift_skin.Load(g.png["gift_skin"]));
    EXPECT_GT(MedianSum(gift_skin, g.faces["gift"]), locked + 120);
    EXPECT_GT(g.gift_bonuses[0] + g.gift_bonuses[1] + g.gift_bonuses[2], 0) << "a skin with bonuses";
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 5; ++i) {
            const ScreenRect pip = g.rects[fmt::format("{}{}", kBonusRows[row], i)];
            EXPECT_EQ(Lit(gift_skin, pip), i < g.gift_bonuses[row]) << kBonusRows[row] << " pip " << i;
        }
}

}  // namespace
