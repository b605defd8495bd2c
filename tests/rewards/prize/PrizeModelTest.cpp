// Won and offered skins on runner models over the reward screens: where the model stands and
// what draws it, how it looks and turns, when it hides, and that every model goes back to the pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../RewardFixture.h"
#include "RigPool.h"
#include "data/masterdata/MasterData_Skin.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/PlayerSkinLoader.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "rewards/chest/Item_Chest.h"
#include "rewards/chest/Menu_Chest.h"
#include "rewards/gift/Item_Gift.h"
#include "rewards/gift/Menu_GiftBox.h"
#include "rewards/prize/Item_SkinModel.h"
#include "rewards/skin/Item_Parameterview.h"
#include "rewards/skin/Menu_NewSkin.h"

using NUK::Co;
using eRewardType = Item_PrizeBase::PrizeData::eRewardType;

namespace {

// A plain int, because the tests use it both as a layer number to compare with and as the shift
// count for a camera's layer mask.
constexpr int kUILayer = static_cast<int>(GameConstant::eLayer::UI);

class PrizeModelTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        RegisterRunnerLayoutTypes();
        BuildScreens({"Canvas_Chest", "Canvas_GiftBox", "Canvas_NewSkin"});
        auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
        ASSERT_TRUE(skins && !skins->rows().empty());
        std::vector<int> resources;
        for (const auto& row : skins->rows()) resources.push_back(Record().GetReourceIdFromMasterData(row.id));
        std::sort(resources.begin(), resources.end());
        // Skins may share a model, and one pool per model is enough. unique removes only
        // neighbouring repeats, hence the sort first: 3, 2, 3 becomes 2, 3, 3 and then 2, 3.
        resources.erase(std::unique(resources.begin(), resources.end()), resources.end());
        for (int resource : resources) {
            const std::string name = PlayerSkinLoader::ModelName(resource);
            AddRigPool(*NUK::ResourcePack::instance(), name, "anim/rigs/skin/" + name + ".json");
        }
        chest = Menu_Chest::Rent();
        gift = Menu_GiftBox::Rent();
        ASSERT_TRUE(chest && gift);
    }
    Item_SkinModel* BestModel() { return chest->transform()->Find("Window/Best/Skin/Model")->gameObject()->GetComponent<Item_SkinModel>(); }
    Item_SkinModel* ChestModel(int i) { return chest->chest(i)->skinModel(); }
    /// The widget's rectangle on the screen, as the camera's pixels.
    static hd::Rect WidgetRect(const Item_SkinModel* model) {
        // Corners 0 and 2 are diagonal opposites, so their difference is the size: (100, 200) and
        // (300, 500) give x 100, y 200, width 200 and height 300.
        const auto c = dynamic_cast<const hd::RectTransform*>(model->transform())->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    /// Every ragdoll-free part of the rig is on the UI layer and drawn.
    static bool AllOnTheUILayer(const Item_SkinModel* model) {
        std::vector<hd::Renderer*> parts;
        model->rig()->gameObject()->GetComponentsInChildren<hd::Renderer>(parts);
        // all_of is true for an empty range, so without the first check a rig with no renderers
        // would pass as drawn on the right layer.
        return !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const hd::Renderer* r) {
            return r->gameObject()->layer() == kUILayer;
        });
    }
    /// Opens the chests on a first visit ever (skin 13 is the best prize) and lets the screen settle.
    void OpenFirstChestVisit() {
        Record().setRareCoinNum(GameConstant::settings().MaxRareCoinNum);
        Co::Run(chest->Open());
        ASSERT_TRUE(Settled(chest));
    }

    Menu_Chest* chest = nullptr;
    Menu_GiftBox* gift = nullptr;
};

TEST_F(PrizeModelTest, ChestSkinsStandOnRunnersDrawnOverTheInterfaceEachInItsOwnRectangle) {
    const int first = GameConstant::settings().ChestFirstSkinId;
    OpenFirstChestVisit();
    Item_SkinModel* best = BestModel();
    ASSERT_TRUE(best->isShown());
    EXPECT_EQ(best->skinId(), first);
    EXPECT_EQ(best->rig()->GetResourceId(), Record().GetReourceIdFromMasterData(first));
    EXPECT_TRUE(best->isDark()) << "not won yet: dark, as the skin list shows a locked skin";
    EXPECT_TRUE(AllOnTheUILayer(best));
    hd::Camera* eye = best->camera();
    EXPECT_TRUE(eye->overInterface);
    // The layer is a number and the mask a set of bits, so equality with a single shifted bit
    // means the camera sees this layer and no other.
    EXPECT_EQ(eye->cullingMask, 1u << kUILayer);
    const hd::Rect want = WidgetRect(best), got = eye->pixelRect();
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
    EXPECT_NEAR(got.width, want.width, 0.5f);
    EXPECT_NEAR(got.height, want.height, 0.5f);

    // The first chest opened holds that skin: won, lit in the chest and in the best prize too.
    TapNextFrame(chest->gameObject(), "Window/Chests/Chest1");
    ASSERT_TRUE(FrameUntil([&] { return chest->chest(1)->isOpened(); }));
    Frame(2);
    Item_SkinModel* won = ChestModel(1);
    ASSERT_TRUE(won->isShown());
    EXPECT_EQ(won->skinId(), first);
    EXPECT_FALSE(won->isDark());
    EXPECT_FALSE(best->isDark());
    // Both show the same skin and so the same model resource; they must still hold separate
    // instances, since one rig cannot stand on two stages at once.
    EXPECT_NE(won->rig(), best->rig()) << "one rig each";

    // Two stages apart: each camera draws its own model only, after the interface's pass.
    EXPECT_GE(hd::Vector3::Distance(won->camera()->transform()->position(), eye->transform()->position()),
              Item_SkinModel::kStageSpacing * 0.9f);
    const hd::FramePlan& plan = renderer().lastPlan();
    std::vector<const hd::CameraPass*> models;
    // The two flags turn the order of plan.cameras into a result: a model pass met while
    // interface_drawn is still false marks the order as wrong for good.
    bool interface_drawn = false, model_before_interface = false;
    for (const hd::CameraPass& pass : plan.cameras) {
        // A pass counts as a model's when its camera lies below half the stage origin's height.
        // This needs an origin well under zero: with a y of -1000, for example, the cut is at -500
        // and a camera near 0 stays out.
        const bool model = pass.position.y < Item_SkinModel::kStageOrigin.y * 0.5f;
        if (model) {
            models.push_back(&pass);
            model_before_interface |= !interface_drawn;
        }
        // Raised after the model check, so a pass never counts as having come after itself.
        interface_drawn |= pass.clearFlags == hd::eCameraClearFlags::Nothing;
    }
    EXPECT_TRUE(interface_drawn);
    EXPECT_FALSE(model_before_interface);
    ASSERT_EQ(models.size(), 2u);
    for (const hd::CameraPass* pass : models) {
        // A pass with no calls would let the loop below succeed without checking anything. Of each
        // call, only the first instance's position is compared.
        ASSERT_FALSE(pass->calls.empty());
        for (const hd::DrawCall& call : pass->calls)
            EXPECT_LT(hd::Vector3::Distance(plan.instances[call.first].model.GetPosition(), pass->position), 10.0f);
    }
}

TEST_F(PrizeModelTest, TheModelTurnsSlowlyAndHidesUnderADialogOrAFadeButNotUnderConfetti) {
    OpenFirstChestVisit();
    Item_SkinModel* best = BestModel();
    const float before = best->angle();
    Frame(30);
    // The angle may wrap at 360, so the difference is brought back to a positive turn: from 350 to
    // 20 gives 20 - 350 + 360 = 30, and from 10 to 40 gives 390, which fmod reduces to 30. This
    // holds for turns of less than a full circle.
    const float turned = std::fmod(best->angle() - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, Item_SkinModel::kTurnSpeed * 30 * hd::Time::unscaledDeltaTime(), 0.5f);

    // The later rows each change one property of the first: the dialog takes touches and sorts at
    // 150, the second row takes no touches, the third sorts at 10. Only the two properties
    // together hide the model.
    struct Case {
        const char* what;
        bool raycast_target;
        int sorting_order;
        bool shown;
    } cases[] = {{"a dialog above", true, 150, false},
                 {"a glitter layer above that takes no touch", false, 150, true},
                 {"a panel below the chests", true, 10, true}};
    for (const Case& c : cases) {
        hd::GameObject* canvas = hd::GameObject::Create("Over");
        canvas->UseTransform<hd::RectTransform>();
        canvas->AddComponent<hd::Canvas>()->setSortingOrder(c.sorting_order);
        hd::GameObject* cover = hd::GameObject::Create("Cover", canvas->transform());
        auto* rt = cover->UseTransform<hd::RectTransform>();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({1, 1});
        rt->setSizeDelta({0, 0});
        cover->AddComponent<hd::Image>()->setRaycastTarget(c.raycast_target);
        Frame(2);
        EXPECT_EQ(best->isShown(), c.shown) << c.what;
        // The cover goes and the model must return before the next row, so each row starts from a
        // shown model and a lasting hide is caught here.
        hd::Destroy(canvas);
        Frame(2);
        EXPECT_TRUE(best->isShown()) << "after " << c.what;
    }

    auto* window = chest->transform()->Find("Window")->gameObject()->GetComponent<hd::CanvasGroup>();
    ASSERT_NE(window, nullptr);
    window->setAlpha(0.3f);
    Frame(2);
    EXPECT_FALSE(best->isShown()) << "faded below half";
    window->setAlpha(1.0f);
    Frame(2);
    EXPECT_TRUE(best->isShown());
}

TEST_F(PrizeModelTest, AGiftedSkinShowsOnTheRunnerWithItsBonusesAsPipsAndCoinsShowNeither) {
    Record().stage = 5;
    Co::Run(gift->Open());
    ASSERT_TRUE(Settled(gift));
    EXPECT_FALSE(gift->isParameterShown());
    RunToEnd(gift->GetItem(0));
    ASSERT_EQ(gift->prize().type, eRewardType::Skin);
    // For a skin prize, count holds the skin's id rather than a quantity, which is why the type is
    // asserted first.
    const int skin = gift->prize().count;
    Frame(2);
    Item_SkinModel* model = gift->gift()->skinModel();
    ASSERT_TRUE(model->isShown());
    EXPECT_EQ(model->skinId(), skin);
    EXPECT_FALSE(model->isDark()) << "given before it is shown";
    EXPECT_TRUE(AllOnTheUILayer(model));
    ASSERT_TRUE(gift->isParameterShown());
    const auto* row = MasterDataManager::instance()->Get<MasterData_Skin>()->Find(skin);
    ASSERT_NE(row, nullptr);
    Item_Parameterview* pips = gift->parameterView();
    using eParameter = Item_Parameterview::eParameter;
    // The row's values can be compared directly only while they lie within 0 to 5, the range to
    // which the pips are held.
    EXPECT_EQ(pips->LitCount(eParameter::Power), row->skin_power);
    EXPECT_EQ(pips->LitCount(eParameter::Speed), row->skin_speed);
    EXPECT_EQ(pips->LitCount(eParameter::Technique), row->skin_technique);
    // Taken before Close, since model->rig() is null afterwards and the test could no longer reach
    // the pooled object through it.
    CharacterRagdollAnimatorController* rig = model->rig();
    RunToEnd(gift->Close());
    EXPECT_FALSE(gift->isParameterShown());
    EXPECT_EQ(model->rig(), nullptr);
    EXPECT_FALSE(rig->gameObject()->activeSelf()) << "back in its pool";

    // The same screen is opened again, so anything left over from the skin prize, model or pips,
    // would show beside the coins.
    Record().stage = 1;
    Co::Run(gift->Open());
    ASSERT_TRUE(Settled(gift));
    RunToEnd(gift->GetFirstGift());
    EXPECT_EQ(gift->prize().type, eRewardType::Coin);
    EXPECT_FALSE(model->isShown());
    EXPECT_FALSE(gift->isParameterShown());
}

TEST_F(PrizeModelTest, EveryModelGoesBackToThePackWhenItsScreenCloses) {
    // Counts the idle instances waiting for one model; a pool without a list and a model without a
    // pool both give 0. Writing std::size_t{0} keeps the lambda's return type the same in both
    // returns.
    auto pooled = [](int resource) {
        for (const auto& pool : NUK::ResourcePack::instance()->pools())
            if (pool.original && pool.original->name() == PlayerSkinLoader::ModelName(resource))
                return pool.list ? pool.list->size() : std::size_t{0};
        return std::size_t{0};
    };
    const int first = GameConstant::settings().ChestFirstSkinId;
    const int resource = Record().GetReourceIdFromMasterData(first);
    const std::size_t idle = pooled(resource);
    OpenFirstChestVisit();
    TapNextFrame(chest->gameObject(), "Window/Chests/Chest0");
    ASSERT_TRUE(FrameUntil([&] { return chest->chest(0)->isOpened(); }));
    EXPECT_TRUE(ChestModel(0)->isShown());
    RunToEnd(chest->Close());
    EXPECT_EQ(BestModel()->rig(), nullptr);
    EXPECT_EQ(ChestModel(0)->rig(), nullptr);
    // The best prize and chest 0 held one rig each. With idle at 0, both were newly made for the
    // screen, so 2 are left after the close.
    EXPECT_EQ(pooled(resource), idle + 2) << "both instances wait in the pool";

    // The new-skin offer: the cheapest affordable coin skin, dark until bought.
    auto* offer = NUK::ResourcePack::instance()->Rent<Menu_NewSkin>(Menu_NewSkin::kFileName);
    Record().stage = 6;
    Record().setCoinNum(9999);
    Co::Run(offer->Open(false));
    ASSERT_TRUE(Settled(offer));
    Item_SkinModel* offered = offer->skinModel();
    ASSERT_TRUE(offered->isShown());
    EXPECT_EQ(offered->skinId(), offer->target()->id);
    EXPECT_TRUE(offered->isDark());
    offer->OnClickGet();
    ASSERT_TRUE(FrameUntil([&] { return !offer->isOpen(); }));
    EXPECT_EQ(offered->rig(), nullptr);
}

}  // namespace
