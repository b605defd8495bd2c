/*
 * Sets up the skin list and the new-skin offer on a known table, so tests can name exact ids,
 * prices and model numbers. SetUp loads the table, builds the pack, rents the screens and hands
 * the list a runner to dress, in that order. A test of the list then calls OpenList, acts by taps
 * or direct calls, and calls Leave; the two share the routine kept in opening. The remaining
 * helpers read what the list, its pages and the preview show, apart from FinishVideoAction, which
 * advances frames.
 */
#pragma once
// The skin list and the new-skin offer on a small skin table: coin skins 1 (free, owned from the
// start), 2 (500), 3 (300) and 4 (300); advertisement skins 5, 6 and 7; prize skin 8. Skins wear
// models 1 to 3 of the shipped rigs; the preview dresses a runner of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopFixture.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/PlayerCharacter.h"
#include "level/runner/RunnerBody.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "rewards/skin/Item_BaseSkinPage.h"
#include "rewards/skin/Item_Parameterview.h"
#include "rewards/skin/Item_SkinItem.h"
#include "rewards/skin/Menu_NewSkin.h"
#include "rewards/skin/Menu_SkinList.h"

class SkinScreensFixture : public ShopFixture {
protected:
    static constexpr int kRunnerLayer = 20;

    void SetUp() override {
        ShopFixture::SetUp();
        // The rows cover the edges the tests need: 3 and 4 tie at 300, 7 has bonuses outside the
        // pip range, and 2, 4, 6 and 8 share model 2, so a model number alone does not tell the
        // skin.
        LoadTables({{"skin", R"({"skin":[
            {"id":1,"reward_as":1,"resource_id":1,"release_count":0},
            {"id":2,"reward_as":1,"resource_id":2,"release_count":500,"skin_power":1},
            {"id":3,"reward_as":1,"resource_id":3,"release_count":300,"skin_speed":2},
            {"id":4,"reward_as":1,"resource_id":2,"release_count":300,"skin_technique":3},
            {"id":5,"reward_as":0,"resource_id":3,"skin_power":1,"skin_speed":1,"skin_technique":1},
            {"id":6,"reward_as":0,"resource_id":2},
            {"id":7,"reward_as":0,"resource_id":3,"skin_power":99,"skin_speed":-4},
            {"id":8,"reward_as":2,"resource_id":2}]})"}});
        BuildPack({"layouts/Canvas_Ads.json", "layouts/Canvas_Coin.json", "layouts/Canvas_CoinEffect.json",
                   "layouts/Item_Confetti.json", "layouts/Canvas_SkinList.json", "layouts/Canvas_NewSkin.json",
                   "layouts/SkinListBackGround.json", "anim/rigs/skin/Skin_01.json", "anim/rigs/skin/Skin_02.json",
                   "anim/rigs/skin/Skin_03.json"});
        error = LoadErrorDialog();
        coins = RentInitialized<Menu_Coin>(Menu_Coin::kFileName);
        RentInitialized<Menu_CoinEffect>(Menu_CoinEffect::kFileName);
        list = RentInitialized<Menu_SkinList>(Menu_SkinList::kFileName);
        offer = RentInitialized<Menu_NewSkin>(Menu_NewSkin::kFileName);
        ASSERT_TRUE(error && coins && list && offer);
        player = RunnerBody::Create("Player", {}, kRunnerLayer)->AddComponent<PlayerCharacter>();
        runner = player->transform();
        list->SetPreviewRunner(player);
        // errors().front() is evaluated only when the assertion fails, which means there is an
        // entry, so an empty list is never read.
        ASSERT_TRUE(errors().empty()) << errors().front();
    }

    /// Opens the skin list and lets it settle; the routine runs until the player leaves.
    void OpenList() {
        // Run starts the routine and returns; waiting for its end here would never finish, since
        // the Back tap comes only in Leave.
        opening = NUK::Co::Run(list->Open());
        Settle(list);
        Frame();
    }
    void Leave() {
        Tap(list->gameObject(), "Back");
        for (int n = 0; n < 120 && NUK::Co::IsRun(opening); ++n) Frame();
        ASSERT_FALSE(NUK::Co::IsRun(opening)) << "Open ends once the player has left";
        ASSERT_FALSE(list->isOpen());
    }
    Item_BaseSkinPage* Page(eSkinReward page) const { return list->Page(page); }
    Item_SkinItem* Item(int skin_id) const {
        // An id on no page gives null, and Shown follows the pointer unchecked, so pass only ids
        // from the table.
        for (const auto& page : list->pages())
            if (Item_SkinItem* item = page->Find(skin_id)) return item;
        return nullptr;
    }
    static bool Shown(const Item_SkinItem* item, const char* path) {
        return item->transform()->Find(path)->gameObject()->activeSelf();
    }
    /// The preview's model resource number (0 without one) and whether it is dark.
    int PreviewModel() { return list->previewLoader()->rig() ? list->previewLoader()->rig()->GetResourceId() : 0; }
    // Needs a rig in place. The first mesh renderer not named Shadow decides for the whole model;
    // inactive ones count too.
    bool PreviewDark() {
        auto* rig = list->previewLoader()->rig();
        std::vector<hd::MeshRenderer*> renderers;
        rig->gameObject()->GetComponentsInChildren<hd::MeshRenderer>(renderers, true);
        for (hd::MeshRenderer* r : renderers)
            if (r->gameObject()->name() != "Shadow")
                return r->sharedMaterial()->color() == GameConstant::settings().SkinDarkColor;
        return false;
    }
    /// Runs frames until the skin list's video action has ended.
    void FinishVideoAction() {
        // The limit of 600 frames turns a video action that never ends into a failed test instead
        // of a hang.
        for (int n = 0; n < 600 && list->isVideoActionRunning(); ++n) Frame();
        ASSERT_FALSE(list->isVideoActionRunning());
    }
    int OwnedOf(eSkinReward page) const {
        int n = 0;
        for (const auto& item : Page(page)->items()) n += item->isOpen();
        return n;
    }

    Menu_Error* error = nullptr;
    Menu_Coin* coins = nullptr;
    Menu_SkinList* list = nullptr;
    Menu_NewSkin* offer = nullptr;
    PlayerCharacter* player = nullptr;
    hd::Transform* runner = nullptr;
    NUK::Routine opening;
};
