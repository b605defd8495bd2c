/*
 * Drives the skin screen from its opening to the return to the title. Initialize binds the layout
 * and copies the page and dot templates; Open then fills the pages, stages the background and
 * camera, and stays in Execute until the menu is no longer open. Execute works out the current
 * page from the strip's position in each frame, so a drag and an arrow both change pages merely by
 * moving the strip. The previewed skin lives in _skin_id, apart from the worn skin in the record,
 * and purchases, draws and taps all bring the pages, the runner model, the bonus view and the
 * buttons back in line with it.
 */
#include "rewards/skin/Menu_SkinList.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/save/SystemSaveData.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/camera/MainCameraController.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/CoinDisplay.h"
#include "rewards/CoinPurchase.h"
#include "rewards/skin/Item_Parameterview.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

namespace {
// Strip order, left to right. It must follow the numeric values of eSkinReward:
// FindSelectPageIndex returns a page's reward value, and PageX, the dots and the arrows use that
// number as a position in the strip.
constexpr eSkinReward kPages[] = {eSkinReward::Ads, eSkinReward::Coin, eSkinReward::Prize};
// Must equal the length of kPages, since Create indexes that array up to this count and the right
// arrow stops at the last page by it.
constexpr int kPageCount = 3;

void Show(const hd::Ref<hd::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

// Later code tests the references bound here before using them, so a layout without one of these
// children loses that part of the screen and keeps the rest.
void Menu_SkinList::Bind() {
    hd::GameObject* root = gameObject();
    _page_parent_rect = hd::BindChild<hd::RectTransform>(root, "Window/Pages/Strip");
    _page_origin = hd::BindChild<Item_BaseSkinPage>(root, "Window/Pages/Strip/Page");
    _rewardTypeText = hd::BindChild<hd::Text>(root, "Window/Header/RewardType");
    _pagebar_origin = hd::BindChild<hd::GameObject>(root, "Window/Bar/Dot");
    _item_parameter = hd::BindChild<Item_Parameterview>(root, "Parameter");
    _coinRewardObj = hd::BindChild<hd::GameObject>(root, "Window/Footer/Coin");
    _adsRewardObj = hd::BindChild<hd::GameObject>(root, "Window/Footer/Ads");
    _chestRewardObj = hd::BindChild<hd::GameObject>(root, "Window/Footer/Prize");
    _buyButton = hd::BindChild<hd::Button>(root, "Window/Footer/Coin/Buy");
    _drawButton = hd::BindChild<hd::Button>(root, "Window/Footer/Ads/Draw");
    _GetCoinText = hd::BindChild<hd::Text>(root, "Window/GetCoin/Face/Amount");
    _leftArrow = hd::BindChild<hd::Button>(root, "Window/Arrows/Left");
    _rightArrow = hd::BindChild<hd::Button>(root, "Window/Arrows/Right");
    auto bind = [root](const char* path, std::function<void()> handler) {
        if (auto* button = hd::BindChild<hd::Button>(root, path)) button->onClick().AddListener(std::move(handler));
    };
    if (_buyButton) _buyButton->onClick().AddListener([this] { OnClickBuy(); });
    if (_drawButton) _drawButton->onClick().AddListener([this] { OnClickRandomSkin(); });
    if (_leftArrow) _leftArrow->onClick().AddListener([this] { OnClickLeftArrowButton(); });
    if (_rightArrow) _rightArrow->onClick().AddListener([this] { OnClickRigthArrowButton(); });
    bind("Window/GetCoin", [this] { OnClickGetCoin(); });
    bind("Back", [this] { OnClickTitleBack(); });
}

Routine Menu_SkinList::Initialize() {
    // Set before the work, so a repeated Initialize neither adds the click handlers a second time
    // nor builds a second set of pages.
    if (!_created) {
        _created = true;
        Bind();
        Create();
    }
    co_yield MenuBase::Initialize();
}

void Menu_SkinList::Create() {
    if (_page_origin) {
        auto* origin_rect = dynamic_cast<hd::RectTransform*>(_page_origin->transform());
        // Without a RectTransform on the template the width counts as 0 and the pages stand only
        // _page_spacing apart.
        const float width = origin_rect ? origin_rect->sizeDelta().x : 0.0f;
        for (int i = 0; i < kPageCount; ++i) {
            hd::GameObject* copy = hd::Instantiate(*_page_origin->gameObject(), _page_origin->transform()->parent());
            copy->SetActive(true);
            auto* page = copy->GetComponent<Item_BaseSkinPage>();
            // A tap on a cell comes back through this callback with the skin's id, so the page
            // itself needs no knowledge of the menu.
            page->Initialize(kPages[i], [this](int id) { OnClickSkinItem(id); });
            // Pages are laid out from x = 0 to the right: with a width of 600 and the default
            // spacing of 40 they stand at 0, 640 and 1280. Bringing page i into view therefore
            // means moving the strip to minus its x.
            if (auto* rt = dynamic_cast<hd::RectTransform*>(copy->transform()))
                rt->setAnchoredPosition({i * (width + _page_spacing), rt->anchoredPosition().y});
            _page_list.emplace_back(page);
        }
        // Only the copies are shown; a template left active would lie over the first page.
        _page_origin->gameObject()->SetActive(false);
    }
    if (_pagebar_origin) {
        for (int i = 0; i < kPageCount; ++i) {
            hd::GameObject* dot = hd::Instantiate(*_pagebar_origin, _pagebar_origin->transform()->parent());
            dot->SetActive(true);
            _pagebar_list.emplace_back(dot);
        }
        _pagebar_origin->SetActive(false);
    }
}

void Menu_SkinList::SetCamera(MainCameraController* camera) {
    _camera = camera;
}

void Menu_SkinList::SetPreviewRunner(PlayerCharacter* runner) {
    _preview_runner = runner;
}

Item_BaseSkinPage* Menu_SkinList::Page(eSkinReward page) const {
    for (const auto& p : _page_list)
        if (p && p->rewardIndex() == page) return p.get();
    return nullptr;
}

// Starts again from the worn skin, so a preview left over from an earlier visit is dropped.
// _pageindex is kept instead, because the strip also stays where it was; Execute corrects it if
// the two disagree.
void Menu_SkinList::Setup() {
    for (const auto& page : _page_list)
        if (page) page->SetUp();
    if (_GetCoinText) _GetCoinText->setText(fmt::format("+{}", _AdsGetCoinNum));
    _skin_id = CoinPurchase::Record().chara_skinId;
    SelectSkin(_skin_id, false);
    SelectSkin(_skin_id, true);
    if (_item_parameter) _item_parameter->SetSkinParameter(_skin_id);
    ChangePreview(_skin_id, false);
    UpdateRewardType();
    UpdateView();
    UpdateButtons();
}

Routine Menu_SkinList::Open() {
    if (isOpen()) co_return;
    // The screen can be destroyed while this routine waits, so the reference is tested after the
    // waits before members are touched again.
    const hd::Ref<Menu_SkinList> self(this);
    SetBlockInput(true);
    // Cleared before Setup, because UpdateView inside Setup already enters the page shown first.
    _looked_page_indicies.clear();
    Setup();
    NUK::TweenUtility::Play(tweens(), "notice");
    if (NUK::ResourcePack* pack = NUK::ResourcePack::instance()) _skin_list_background = pack->Rent<hd::GameObject>(kBackgroundName);
    if (_skin_list_background) {
        // The background is placed where the runner stands, so the model appears in front of its
        // own scenery wherever the title has put it.
        if (_preview_runner) _skin_list_background->transform()->setPosition(_preview_runner->transform()->position());
        _skin_list_background->SetActive(true);
        NUK::TweenUtility::Play(NUK::TweenUtility::GetTweens(_skin_list_background.get()));
    }
    if (_camera) _camera->TitleToSkinSelect();
    co_yield CoinDisplay::Open();
    co_yield MenuBase::Open();
    if (!self) co_return;
    // Input is given back only after the coin display and the menu have finished opening; until
    // then a tap could start a purchase or a video on a half-open screen.
    SetBlockInput(false);
    co_yield Execute();
}

bool Menu_SkinList::SelectSkin(int skin_id, bool is_reset) {
    bool selected = false;
    // The call stands left of the || so that each page receives it; the other way round, the pages
    // after the first success would be skipped and keep their old selection.
    for (const auto& page : _page_list)
        if (page) selected = page->SelectSkin(skin_id, is_reset) || selected;
    return selected;
}

bool Menu_SkinList::IsBuy() const {
    const Item_BaseSkinPage* coin = Page(eSkinReward::Coin);
    return coin && coin->IsBuySkin(0);
}

float Menu_SkinList::PageX(int index) const {
    // A bad index or an empty slot gives 0, the same position as the first page.
    if (index < 0 || index >= static_cast<int>(_page_list.size()) || !_page_list[index]) return 0.0f;
    auto* rt = dynamic_cast<hd::RectTransform*>(_page_list[index]->transform());
    return rt ? rt->anchoredPosition().x : 0.0f;
}

float Menu_SkinList::StripX() const {
    return _page_parent_rect ? _page_parent_rect->anchoredPosition().x : 0.0f;
}

void Menu_SkinList::SetStripX(float x) {
    if (_page_parent_rect) _page_parent_rect->setAnchoredPosition({x, _page_parent_rect->anchoredPosition().y});
}

// Walks the boundaries halfway between neighbouring pages and returns the first page whose right
// boundary has not yet passed the origin. With pages 600 wide and a spacing of 40 the boundaries
// lie at strip positions -320 and -960: at -700 the sum is -380 after page 0 and 260 after page 1,
// so page 1 is current.
int Menu_SkinList::FindSelectPageIndex() const {
    if (_page_list.empty()) return 0;
    float pos = StripX() + PageX(0);
    for (int i = 0; i < static_cast<int>(_page_list.size()); ++i) {
        auto* rt = _page_list[i] ? dynamic_cast<hd::RectTransform*>(_page_list[i]->transform()) : nullptr;
        const float w = (rt ? rt->sizeDelta().x : 0.0f) + _page_spacing;
        pos += i == 0 ? w * 0.5f : w;
        if (pos >= 0.0f) return static_cast<int>(_page_list[i]->rewardIndex());
    }
    // A strip dragged beyond the last boundary still counts as the last page.
    return static_cast<int>(_page_list.back()->rewardIndex());
}

void Menu_SkinList::UpdateView() {
    for (int i = 0; i < static_cast<int>(_pagebar_list.size()); ++i) {
        hd::GameObject* dot = _pagebar_list[i].get();
        if (!dot) continue;
        if (hd::Transform* s = dot->transform()->Find("select")) s->gameObject()->SetActive(i == _pageindex);
        if (hd::Transform* d = dot->transform()->Find("default")) d->gameObject()->SetActive(i != _pageindex);
    }
    if (_leftArrow) _leftArrow->gameObject()->SetActive(_pageindex > 0);
    if (_rightArrow) _rightArrow->gameObject()->SetActive(_pageindex < kPageCount - 1);
    // Each page is entered once per visit; TitleBack clears the new marks of just these pages, so
    // a page the player never reached keeps its own.
    if (std::find(_looked_page_indicies.begin(), _looked_page_indicies.end(), _pageindex) == _looked_page_indicies.end())
        _looked_page_indicies.push_back(_pageindex);
}

void Menu_SkinList::UpdateRewardType() {
    Show(_coinRewardObj, _pageindex == static_cast<int>(eSkinReward::Coin));
    Show(_adsRewardObj, _pageindex == static_cast<int>(eSkinReward::Ads));
    Show(_chestRewardObj, _pageindex == static_cast<int>(eSkinReward::Prize));
    // The clamp keeps the lookup inside the three messages whatever the page index is.
    if (_rewardTypeText)
        _rewardTypeText->setText(NUK::MessegeManagerUtility::ToMessage(kRewardTypeMessages[std::clamp(_pageindex, 0, 2)]));
}

// Dims or restores all graphics under the target from colours remembered in the table. A red of
// 0.8 becomes 0.4 when disabled and 0.8 again when enabled; dimming also sets alpha to 1, and
// enabling brings the remembered alpha back.
void Menu_SkinList::ValidateUIColor(bool is_enable, hd::GameObject* target, ColorTable& table) {
    if (!target) return;
    // The colours are taken on the first call only, while they are still undimmed. Reading them
    // anew each time would halve an already halved colour, and graphics added under the target
    // later are not covered.
    if (table.empty()) {
        std::vector<hd::Graphic*> graphics;
        target->GetComponentsInChildren<hd::Graphic>(graphics, true);
        for (hd::Graphic* g : graphics) table.emplace_back(g, g->color());
    }
    for (const auto& [graphic, color] : table) {
        if (!graphic) continue;
        graphic->setColor(is_enable ? color : hd::Color{color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1.0f});
    }
}

// Buying depends on the previewed skin, drawing on the advertisement page alone. To be called
// after anything that changes the preview, the coins or the unlocked skins.
void Menu_SkinList::UpdateButtons() {
    const Item_BaseSkinPage* coin = Page(eSkinReward::Coin);
    const Item_BaseSkinPage* ads = Page(eSkinReward::Ads);
    const bool can_buy = coin && coin->IsBuySkin(_skin_id);
    const bool can_draw = ads && ads->IsRandomUnLock();
    if (_buyButton) {
        _buyButton->setInteractable(can_buy);
        // Only the button's first child is recoloured; a button without children still changes its
        // interactable state.
        hd::Transform* face = _buyButton->transform()->childCount() > 0 ? _buyButton->transform()->GetChild(0) : nullptr;
        ValidateUIColor(can_buy, face ? face->gameObject() : nullptr, buy_button_ui_color_table);
    }
    if (_drawButton) {
        _drawButton->setInteractable(can_draw);
        ValidateUIColor(can_draw, _adsRewardObj.get(), random_button_ui_color_table);
    }
}

// Lets the player drag freely and pulls the strip to the current page once it has been left alone
// for _reposition_time. Each frame covers the fraction _reposition_power of what remains: at 0.1,
// a distance of 100 shrinks to 90, then 81.
void Menu_SkinList::UpdatePagePos() {
    if (hd::Input::GetMouseButton(0)) {
        _untouched_time = 0.0f;
        return;
    }
    if (_untouched_time < _reposition_time) {
        _untouched_time += hd::Time::unscaledDeltaTime();
        return;
    }
    SetStripX(hd::Mathf::Lerp(StripX(), -PageX(_pageindex), _reposition_power));
}

Routine Menu_SkinList::Execute() {
    const hd::Ref<Menu_SkinList> self(this);
    while (self && isOpen()) {
        co_yield nullptr;
        // The screen may have been closed or destroyed during the frame just waited for.
        if (!self || !isOpen()) co_return;
        const int index = FindSelectPageIndex();
        // Dots, arrows, footer and title are rebuilt only when a page boundary is crossed, not in
        // every frame.
        if (index != _pageindex) {
            _pageindex = index;
            UpdateView();
            UpdateRewardType();
        }
        // The arrows move the strip themselves.
        if (!Co::IsRun(_arrow_action)) UpdatePagePos();
    }
}

// Changes what is shown, not what is worn. The mark is set on the cells of all pages, so the one
// previewed before loses it even when it lies on another page.
void Menu_SkinList::ChangePreview(int skin_id, bool play_effect) {
    if (_preview_runner) Co::Run(_preview_runner->ChangeSkinUI(skin_id, play_effect));
    for (const auto& page : _page_list)
        if (page)
            for (const auto& item : page->items())
                if (item) item->SetPreviewed(item->skinID() == skin_id);
}

void Menu_SkinList::OnClickSkinItem(int skin_id) {
    // Tapping the skin already previewed does nothing, so it does not count towards the asset
    // release below either.
    if (skin_id == _skin_id) return;
    // Whether or not a page accepts the selection, the skin becomes the preview: a locked one must
    // reach _skin_id, since OnClickBuy buys whatever stands there.
    if (SelectSkin(skin_id, false)) SelectSkin(skin_id, true);
    _skin_id = skin_id;
    if (_item_parameter) _item_parameter->SetSkinParameter(skin_id);
    ChangePreview(skin_id, true);
    // Models loaded for earlier previews would otherwise pile up; with kReleaseEvery at 5 the
    // release comes on the 5th, 10th and 15th change.
    if (++_skin_changed_count % kReleaseEvery == 0) hd::Resources::UnloadUnusedAssets();
    UpdateButtons();
}

void Menu_SkinList::OnClickBuy() {
    SetBlockInput(true);
    // Lifts the block on leaving the function, whichever way it ends.
    const hd::ScopeExit unblock([this] { SetBlockInput(false); });
    bool bought = false;
    // The skin is offered to every page, with the call left of the || so that a success does not
    // cut the loop short.
    for (const auto& page : _page_list)
        if (page) bought = page->BuySkin(_skin_id) || bought;
    if (bought) {
        CoinDisplay::PlayConfetti();
        // Counts to the total already in the record after the purchase; the animation runs on its
        // own and nothing here waits for it.
        Co::Run(CoinDisplay::CountTo(CoinPurchase::Record().coinNum(), true), Co::eType::Update, gameObject());
    }
    if (Item_BaseSkinPage* coin = Page(eSkinReward::Coin)) coin->UpdataPageView();
    if (_item_parameter) _item_parameter->SetSkinParameter(_skin_id);
    ChangePreview(_skin_id, false);
    UpdateButtons();
}

void Menu_SkinList::OnClickRigthArrowButton() {
    // One slide at a time: a second one would pull the strip towards another page in the same
    // frames.
    if (Co::IsRun(_arrow_action) || _pageindex >= kPageCount - 1) return;
    _arrow_action = Co::Run(OnClickArrowButton(_pageindex + 1), Co::eType::Update, gameObject());
}

void Menu_SkinList::OnClickLeftArrowButton() {
    if (Co::IsRun(_arrow_action) || _pageindex <= 0) return;
    _arrow_action = Co::Run(OnClickArrowButton(_pageindex - 1), Co::eType::Update, gameObject());
}

// Slides the strip in two stages: first until the wanted page counts as current, then until it is
// within half a unit of its place. Execute goes on meanwhile, so dots and footer change as the
// boundary is crossed, and its own repositioning covers the last remainder afterwards.
Routine Menu_SkinList::OnClickArrowButton(int page) {
    SetBlockInput(true);
    const hd::ScopeExit unblock([this] { SetBlockInput(false); });
    // Faster than the idle pull: with the default 0.1 this gives 0.2, so 100 units shrink to 80,
    // then 64.
    const float power = _reposition_power + 0.1f;
    while (FindSelectPageIndex() != page) {
        SetStripX(hd::Mathf::Lerp(StripX(), -PageX(page), power));
        co_yield nullptr;
    }
    // The strip moves to the negative of the page's x, so the magnitudes are compared: -640
    // against 640 is a match.
    while (std::fabs(std::fabs(StripX()) - std::fabs(PageX(page))) > 0.5f) {
        SetStripX(hd::Mathf::Lerp(StripX(), -PageX(page), power));
        co_yield nullptr;
    }
}

bool Menu_SkinList::isVideoActionRunning() const {
    return Co::IsRun(_video_action);
}

// An action handed in here has to lift the input block itself when it ends, as RandomSkinAction
// and GetCoinAction do; one that did not would leave the screen blocked.
void Menu_SkinList::StartVideoAction(Routine action) {
    if (isVideoActionRunning()) return;
    // Blocked from the tap: a second tap while the video starts must not start a second reward.
    SetBlockInput(true);
    _video_action = Co::Run(std::move(action), Co::eType::Update, gameObject());
}

void Menu_SkinList::OnClickRandomSkin() {
    StartVideoAction(RandomSkinAction());
}

void Menu_SkinList::OnClickGetCoin() {
    StartVideoAction(GetCoinAction());
}

Routine Menu_SkinList::RandomSkinAction() {
    const hd::Ref<Menu_SkinList> self(this);
    // Built before the first co_return, so the early exit lifts the block too. It holds a
    // reference instead of the bare pointer because the screen may be gone when the routine ends.
    const hd::ScopeExit unblock([self] {
        if (self) self->SetBlockInput(false);
    });
    const Item_BaseSkinPage* ads = Page(eSkinReward::Ads);
    // Nothing left to draw: no video is asked for.
    if (!ads || !ads->IsRandomUnLock()) co_return;
    bool rewarded = false;
    // The callback writes to a local of this routine, which stays alive while the routine waits
    // here. A video that ends without the callback leaves it false and nothing is given.
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (self && rewarded) co_yield GetRandomSkin();
}

Routine Menu_SkinList::GetCoinAction() {
    const hd::Ref<Menu_SkinList> self(this);
    const hd::ScopeExit unblock([self] {
        if (self) self->SetBlockInput(false);
    });
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (self && rewarded) co_yield GetAdsCoin();
}

Routine Menu_SkinList::GetRandomSkin() {
    const hd::Ref<Menu_SkinList> self(this);
    Item_BaseSkinPage* ads = Page(eSkinReward::Ads);
    if (!ads || !ads->IsRandomUnLock()) co_return;
    // The draw animation takes several seconds, and the page could be destroyed meanwhile; a plain
    // pointer could not tell.
    const hd::Ref<Item_BaseSkinPage> page(ads);
    SetBlockInput(true);
    SelectSkin(0, true);
    co_yield ads->RandomUnLock(production_time, select_wait_time);
    if (!self || !page) co_return;
    // Without a selected item after the draw the old preview stays and only the buttons are
    // refreshed.
    if (Item_SkinItem* won = page->selectedItem()) {
        CoinDisplay::PlayConfetti();
        _skin_id = won->skinID();
        if (_item_parameter) _item_parameter->SetSkinParameter(_skin_id);
        ChangePreview(_skin_id, false);
    }
    UpdateButtons();
}

Routine Menu_SkinList::GetAdsCoin() {
    const hd::Ref<Menu_SkinList> self(this);
    // The coins fly from the amount on the button, or from the menu's own position when the layout
    // has no such text.
    const hd::Vector3 from = _GetCoinText ? _GetCoinText->transform()->position() : transform()->position();
    // The gain reaches the record in the routine's first step; it is saved before the coins fly.
    Routine gain =
        Co::Run(CoinDisplay::Gain(from, std::max(_AdsGetCoinNum, 0), "skin_list_video"), Co::eType::Update, gameObject());
    CoinPurchase::Save();
    while (Co::IsRun(gain)) co_yield nullptr;
    if (!self) co_return;
    // The new coins may bring a skin within reach, so the coin page and the buy button are
    // evaluated again.
    if (Item_BaseSkinPage* coin = Page(eSkinReward::Coin)) coin->UpdataPageView();
    UpdateButtons();
}

void Menu_SkinList::OnClickTitleBack() {
    // Leaving is refused while the menu is already closing and while a video action runs, so the
    // screen does not close in the middle of a reward.
    if (!isOpenWithoutClosing() || isVideoActionRunning()) return;
    Co::Run(TitleBack(), Co::eType::Update, gameObject());
}

Routine Menu_SkinList::TitleBack() {
    if (_skin_list_background) {
        NUK::TweenUtility::Play(NUK::TweenUtility::GetTweens(_skin_list_background.get()), "", true);
        _skin_list_background->SetActive(false);
    }
    // A skin that was only previewed is taken off again; the worn one comes from the record, which
    // a purchase or a tap on an owned skin may have changed during the visit.
    const int worn = CoinPurchase::Record().chara_skinId;
    if (_skin_id != worn) ChangePreview(worn, false);
    // The race reads the worn skin's bonuses, not only its model.
    if (_preview_runner)
        Co::Run(_preview_runner->ChangeSkin(worn, false), Co::eType::Update, _preview_runner->gameObject());
    for (int index : _looked_page_indicies)
        if (Item_BaseSkinPage* page = Page(static_cast<eSkinReward>(index))) page->CloseNewFlag();
    if (_camera) _camera->SkinSelectToTitle();
    // Once the menu is no longer open, the loop in Execute ends and with it the Open routine its
    // caller waits for.
    co_yield MenuBase::Close();
}
