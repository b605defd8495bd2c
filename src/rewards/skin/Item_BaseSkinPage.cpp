/*
 * Builds a grid of skin cells from the table rows of one reward kind and passes page-wide actions
 * on to them. Initialize has to run first, since it fills _item_list, which the lookups and
 * page-wide calls loop over. Ownership is asked of the items, which read the save record, so the
 * page holds no copy that could go stale. RandomUnLock gathers the locked items, waits for the
 * roulette in RandomUnLockProduction and then picks the winner with the same lottery that moves
 * the highlight.
 */
#include "rewards/skin/Item_BaseSkinPage.h"

#include <algorithm>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "data/haptics/Haptics.h"
#include "level/settings/GameSounds.h"

using NUK::Routine;

void Item_BaseSkinPage::Initialize(eSkinReward page, Item_SkinItem::OnClickSkinItem on_click) {
    _reward_index = page;
    auto* origin = hd::BindChild<Item_SkinItem>(gameObject(), "Scroll/Viewport/Content/Item");
    if (!origin) return;
    const auto skins = MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    if (skins) {
        for (const auto& row : skins->rows()) {
            if (row.reward_as != static_cast<int>(page)) continue;
            hd::GameObject* copy = hd::Instantiate(*origin->gameObject(), origin->transform()->parent());
            copy->SetActive(true);
            auto* item = copy->GetComponent<Item_SkinItem>();
            item->Initialize(page, row.id, row.release_count, on_click);
            _item_list.emplace_back(item);
        }
    }
    // The template stays under the content as a hidden child. It is not in _item_list, so it takes
    // up no grid cell.
    origin->gameObject()->SetActive(false);
    LayOut(dynamic_cast<hd::RectTransform*>(origin->transform()));
}

void Item_BaseSkinPage::LayOut(hd::RectTransform* item_template) {
    if (!item_template) return;
    const hd::Vector2 cell = item_template->sizeDelta();
    auto* content = dynamic_cast<hd::RectTransform*>(item_template->parent());
    int index = 0;
    for (const auto& item : _item_list) {
        auto* rt = dynamic_cast<hd::RectTransform*>(item->transform());
        const int col = index % kColumns, row = index / kColumns;
        // Cells hang from the content's top centre, the grid centred across it.
        const float x = (col - (kColumns - 1) * 0.5f) * (cell.x + kCellGap);
        // With cells 200 wide and 240 high, the columns sit at x -224, 0 and 224 and the first two
        // rows at y -144 and -408. The half cell height makes this the cell's centre, which
        // assumes a centred pivot.
        const float y = -kCellGap - row * (cell.y + kCellGap) - cell.y * 0.5f;
        rt->setAnchoredPosition({x, y});
        ++index;
    }
    // Rounds up so that a partly filled row gets its full height: 7 items give (7 + 2) / 3 = 3
    // rows and, with cells 240 high, a content height of 24 + 3 * 264 = 816. An empty page gets
    // 24.
    const int rows = (index + kColumns - 1) / kColumns;
    if (content) content->setSizeDelta({content->sizeDelta().x, kCellGap + rows * (cell.y + kCellGap)});
}

Item_SkinItem* Item_BaseSkinPage::Find(int skin_id) const {
    for (const auto& item : _item_list)
        if (item && item->skinID() == skin_id) return item.get();
    return nullptr;
}

void Item_BaseSkinPage::SetUp() {
    for (const auto& item : _item_list)
        if (item) item->SetUp();
}

void Item_BaseSkinPage::UpdataPageView() {
    for (const auto& item : _item_list)
        if (item) item->UpdateView();
}

bool Item_BaseSkinPage::BuySkin(int skin_id) {
    SelectSkin(0, true);
    Item_SkinItem* item = Find(skin_id);
    if (!item || !item->BuySkin()) return false;
    // The purchase has already made the skin owned and worn; this call adds the highlight, which
    // SelectSkin refuses to a locked skin.
    item->SelectSkin(false);
    return true;
}

bool Item_BaseSkinPage::IsBuySkin(int skin_id) const {
    if (skin_id != 0) {
        const Item_SkinItem* item = Find(skin_id);
        return item && item->IsBuyable();
    }
    return std::any_of(_item_list.begin(), _item_list.end(), [](const auto& i) { return i && i->IsBuyable(); });
}

bool Item_BaseSkinPage::SelectSkin(int skin_id, bool is_reset) {
    if (is_reset) {
        for (const auto& item : _item_list)
            if (item && item->skinID() != skin_id && item->isSelect()) item->SelectSkin(true);
        return false;
    }
    Item_SkinItem* item = Find(skin_id);
    return item && item->SelectSkin(false);
}

bool Item_BaseSkinPage::IsRandomUnLock() const {
    return std::any_of(_item_list.begin(), _item_list.end(), [](const auto& i) { return i && !i->isOpen(); });
}

// A single entry is returned even if it is skin_item itself. With two entries the result is the
// other one, so the roulette then simply alternates. An empty list gives null.
Item_SkinItem* Item_BaseSkinPage::LotterySkinItem(const std::vector<Item_SkinItem*>& list, const Item_SkinItem* skin_item) {
    if (list.size() == 1) return list.front();
    std::vector<Item_SkinItem*> others;
    for (Item_SkinItem* item : list)
        if (item != skin_item) others.push_back(item);
    if (others.empty()) return nullptr;
    return others[hd::Random::Range(0, static_cast<int>(others.size()))];
}

Routine Item_BaseSkinPage::RandomUnLock(float production_time, float select_wait_time) {
    const hd::Ref<Item_BaseSkinPage> self(this);
    // Cleared before anything else, so that selectedItem() does not report the previous draw's win
    // if this one ends early.
    _selected_item = nullptr;
    SelectSkin(0, true);
    std::vector<Item_SkinItem*> candidates;
    for (const auto& item : _item_list)
        if (item && !item->isOpen()) candidates.push_back(item.get());
    if (candidates.empty()) co_return;
    co_yield RandomUnLockProduction(candidates, production_time, select_wait_time);
    if (!self) co_return;
    // The items are children of this page, so they live as long as it does.
    Item_SkinItem* won = LotterySkinItem(candidates, candidates.front());
    // The unlock has to come before SelectSkin, which does nothing for an item that is not open.
    won->RandomUnLock();
    won->SelectSkin(false);
    _selected_item = won;
}

// The candidates are taken by value because the coroutine goes on using them after it has been
// suspended, when a caller's vector might be gone.
Routine Item_BaseSkinPage::RandomUnLockProduction(std::vector<Item_SkinItem*> candidates, float production_time,
                                                  float select_wait_time) {
    const hd::Ref<Item_BaseSkinPage> self(this);
    _production_steps = 0;
    if (candidates.empty()) co_return;
    Item_SkinItem* current = candidates.front();
    current->RandomProductionSelect(true);
    // A step time of 0 or less would never reach the roulette's length.
    if (candidates.size() < 2 || select_wait_time <= 0.0f) {
        current->RandomProductionSelect(false);
        co_return;
    }
    float elapsed = 0.0f, step = 0.0f;
    // Only full waits count towards elapsed: a production_time of 2 with a wait of 0.5 gives 4
    // jumps. The real time is a little longer, as each jump needs step to exceed the wait and the
    // frame of the jump adds nothing to step.
    while (elapsed < production_time) {
        co_yield nullptr;
        if (!self) co_return;
        if (step > select_wait_time) {
            current->RandomProductionSelect(false);
            current = LotterySkinItem(candidates, current);
            current->RandomProductionSelect(true);
            Haptics::Light();
            GameSounds::PlayRestart(GameSounds::kTick);
            ++_production_steps;
            step = 0.0f;
            elapsed += select_wait_time;
        } else {
            step += hd::Time::deltaTime();
        }
    }
    // The last highlight goes out before the caller lights the winner, which may be a different
    // cell.
    current->RandomProductionSelect(false);
}

void Item_BaseSkinPage::CloseNewFlag() {
    for (const auto& item : _item_list)
        if (item) item->CloseNewFlag();
}
