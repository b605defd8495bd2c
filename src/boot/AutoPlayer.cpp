#include "boot/AutoPlayer.h"

#include <algorithm>

#include "framework/menu/MenuBase.h"
#include "framework/menu/ResourcePack.h"
#include "level/driver/Menu_InGame.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "rewards/skin/Item_BaseSkinPage.h"
#include "rewards/skin/Item_SkinItem.h"
#include "rewards/skin/Menu_SkinList.h"
#include "screens/parameter/Item_ParameterButton.h"
#include "screens/title/Menu_Title.h"

namespace {

// A person reads a dialog for a moment before tapping, and lifts the finger before the next one.
constexpr int kMinReactionFrames = 12;
constexpr int kMaxReactionFrames = 30;
constexpr int kCooldownFrames = 20;

std::string_view BaseName(std::string_view name) {
    if (name.ends_with("(Clone)")) name.remove_suffix(7);
    return name;
}

hd::Vector2 CentreOf(const hd::RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// A widget a person can press: shown, and its button (if it has one) taking taps.
bool Pressable(const hd::Transform* t) {
    const auto* rt = dynamic_cast<const hd::RectTransform*>(t);
    if (!rt || !rt->gameObject()->activeInHierarchy()) return false;
    const auto* button = rt->gameObject()->GetComponent<hd::Button>();
    return !button || button->interactable();
}

bool Shown(hd::GameObject* screen, const std::string& path) {
    hd::Transform* t = screen->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
}

}  // namespace

AutoPlayer::AutoPlayer(uint32_t seed, eMode mode)
    : _script(std::make_shared<hd::ScriptedInput>()), _random(seed ^ 0x5eedb07u), _mode(mode) {
    hd::Input::AddSource(_script);
}

AutoPlayer::~AutoPlayer() {
    hd::Input::RemoveSource(_script);
}

const std::vector<AutoPlayer::Choice>& AutoPlayer::Choices() {
    static const std::vector<Choice> choices = {
        {"Canvas_Error", {"Window/OK"}},
        {"Canvas_Common", {"Window/OnlyOk/OK", "Window/YesBack/Yes"}},
        {"Canvas_Policy", {"Window/Buttons/OK"}},
        {"Canvas_AppReview", {"Window/Buttons/Close"}},
        {"Canvas_License", {"Window/Close"}},
        {"Canvas_LevelUpDialog", {"Window/Buttons/Video"}},
        {"Canvas_NewSkin", {"Window/Buttons/Get"}},
        {"Canvas_SkinList", {"Back"}},
        // Watched, never touched: the wheel turns by itself; what lies beneath waits for it.
        {"Canvas_Spin", {}},
        // The reward screens: videos where they only add (a refused one ends the visit), else
        // the plain way on, so an offline run never asks for a video again and again.
        {"Canvas_ComeBack", {"Window/Buttons/Next"}},
        {"Canvas_NewGimmick", {"Window/Buttons/Next"}},
        {"Canvas_Chest",
         {"Window/Buttons/Next", "Window/Buttons/Get", "Window/Chests/Chest0/Closed",
          "Window/Chests/Chest1/Closed", "Window/Chests/Chest2/Closed"}},
        {"Canvas_GiftBox", {"Window/Buttons/GetFirst", "Window/Buttons/NextButton", "Window/Buttons/Next"}},
    };
    return choices;
}

bool AutoPlayer::Knows(std::string_view canvas) const {
    if (_mode == eMode::Play &&
        (canvas == "Canvas_Title" || canvas == "Canvas_Result" || canvas == "Canvas_LevelFailed"))
        return true;
    return std::any_of(Choices().begin(), Choices().end(),
                       [&](const Choice& c) { return c.canvas == canvas; });
}

hd::GameObject* AutoPlayer::SettledScreen() const {
    const std::vector<hd::Canvas*> canvases = hd::Canvas::ActiveRootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        hd::GameObject* go = (*it)->gameObject();
        const auto* menu = go->GetComponent<NUK::MenuBase>();
        if (!menu) continue;
        // A screen still moving is watched, not touched, as are the ones beneath it.
        if (menu->isOpening() || menu->isClosing() || menu->IsBlockInput()) return nullptr;
        if (Knows(BaseName(go->name()))) return go;
    }
    return nullptr;
}

std::optional<AutoPlayer::Target> AutoPlayer::Press(hd::GameObject* screen, hd::Transform* widget,
                                                    const std::string& what) {
    if (!Pressable(widget)) return std::nullopt;
    return Target{CentreOf(*static_cast<hd::RectTransform*>(widget)),
                  std::string(BaseName(screen->name())) + "/" + what};
}

std::optional<AutoPlayer::Target> AutoPlayer::Press(hd::GameObject* screen, const std::string& path) {
    return Press(screen, screen->transform()->Find(path), path);
}

std::optional<AutoPlayer::Target> AutoPlayer::Choose(hd::GameObject* screen) {
    const std::string_view name = BaseName(screen->name());
    auto press = [&](const std::string& path) { return Press(screen, path); };
    if (_mode == eMode::Play) {
        if (name == "Canvas_Title") return ChooseOnTitle(screen);
        if (name == "Canvas_SkinList") return ChooseInSkinList(screen);
        if (name == "Canvas_Result") {
            // The bonus spin now and then, when it is offered; a second look finds it gone.
            if (_visit_taps == 0 && _random.Range(0, 100) < kBonusSpinPercent)
                if (auto bonus = press("Window/Buttons/Bonus")) return bonus;
            return press("Window/Buttons/Next");
        }
        if (name == "Canvas_LevelFailed") {
            const bool retry = _random.Range(0, 100) < kRetryPercent;
            if (auto t = press(retry ? "Window/Buttons/Retry" : "Window/Buttons/Skip")) return t;
            return press(retry ? "Window/Buttons/Skip" : "Window/Buttons/Retry");
        }
    }
    for (const Choice& choice : Choices()) {
        if (choice.canvas != name) continue;
        for (const std::string& path : choice.buttons)
            if (auto t = press(path)) return t;
    }
    return std::nullopt;
}

std::optional<AutoPlayer::Target> AutoPlayer::ChooseOnTitle(hd::GameObject* title) {
    auto press = [&](hd::Transform* t, const std::string& path) { return Press(title, t, path); };
    hd::Transform* root = title->transform();
    const Menu_Title* menu = title->GetComponent<Menu_Title>();
    if (menu && menu->itemOption() && menu->itemOption()->isOpen()) {
        // The options were opened to read the licences; then they are folded away again.
        if (!_license_looked) {
            _license_looked = true;
            if (auto t = press(root->Find("Option/Panel/Links/License"), "Option/Panel/Links/License"))
                return t;
        }
        return press(root->Find("Top/OptionButton"), "Top/OptionButton");
    }
    if (_title_taps++ < kMaxTapsPerVisit) {
        // A free spin is due: its mark is lit.
        if (Shown(title, "Top/SpinButton/Notice"))
            if (auto t = press(root->Find("Top/SpinButton"), "Top/SpinButton")) return t;
        // A skin in the shop the coins pay: a look at the skin list, once a visit, before the
        // coins go on upgrades.
        auto* pack = NUK::ResourcePack::instance();
        const Menu_SkinList* list = pack ? pack->Rent<Menu_SkinList>(Menu_SkinList::kFileName) : nullptr;
        if (list && list->IsBuy() && !_skin_list_looked) {
            _skin_list_looked = true;
            if (auto t = press(root->Find("Top/SkinButton"), "Top/SkinButton")) return t;
        }
        // The lowest of the upgrades whose price is lit (the coins pay it); power, which shakes
        // zombies off, a level ahead of the others.
        std::vector<Item_ParameterButton*> buttons;
        title->GetComponentsInChildren<Item_ParameterButton>(buttons, false);
        auto rank = [](const Item_ParameterButton* b) {
            return b->level() - (b->parameterType() == eParameter::Power ? 1 : 0);
        };
        Item_ParameterButton* cheapest = nullptr;
        for (Item_ParameterButton* b : buttons)
            if (b->isLevelUp() && !b->IsLevelMax() && Pressable(b->transform()) &&
                (!cheapest || rank(b) < rank(cheapest)))
                cheapest = b;
        if (cheapest)
            if (auto t = press(cheapest->transform(), "Parameter/" + cheapest->gameObject()->name()))
                return t;
        // Now and then a look around before starting: another game's notice, the options, the
        // skins, or an upgrade the coins do not pay yet (offered for a video).
        if (!_looked_around) {
            _looked_around = true;
            const int r = _random.Range(0, 100);
            if (r < kOtherGamesPercent)
                if (auto t = press(root->Find("Top/OtherGameButton"), "Top/OtherGameButton")) return t;
            if (r >= kOtherGamesPercent && r < kOtherGamesPercent + kOptionsPercent) {
                _license_looked = false;
                if (auto t = press(root->Find("Top/OptionButton"), "Top/OptionButton")) return t;
            }
            if (r >= kOtherGamesPercent + kOptionsPercent &&
                r < kOtherGamesPercent + kOptionsPercent + kSkinsPercent)
                if (auto t = press(root->Find("Top/SkinButton"), "Top/SkinButton")) return t;
            if (r >= 100 - kVideoUpgradePercent)
                for (Item_ParameterButton* b : buttons)
                    if (!b->isLevelUp() && !b->IsLevelMax() && Pressable(b->transform()))
                        if (auto t = press(b->transform(), "Parameter/" + b->gameObject()->name())) return t;
        }
    }
    return press(root->Find("NextTap"), "NextTap");
}

std::optional<AutoPlayer::Target> AutoPlayer::ChooseInSkinList(hd::GameObject* screen) {
    auto* list = screen->GetComponent<Menu_SkinList>();
    auto press = [&](hd::Transform* t, const std::string& what) { return Press(screen, t, what); };
    hd::Transform* root = screen->transform();
    const int coin_page = static_cast<int>(eSkinReward::Coin);
    if (list && list->IsBuy() && _visit_taps < kMaxTapsPerVisit) {
        if (list->pageIndex() != coin_page) {
            const char* arrow = list->pageIndex() < coin_page ? "Window/Arrows/Right" : "Window/Arrows/Left";
            if (auto t = press(root->Find(arrow), arrow)) return t;
        } else if (auto buy = press(root->Find("Window/Footer/Coin/Buy"), "Window/Footer/Coin/Buy")) {
            return buy;
        } else if (Item_BaseSkinPage* page = list->Page(eSkinReward::Coin)) {
            // The first affordable cell in view: tried on first, then bought.
            const auto* view = dynamic_cast<hd::RectTransform*>(page->transform()->Find("Scroll/Viewport"));
            std::vector<Item_SkinItem*> items;
            page->gameObject()->GetComponentsInChildren<Item_SkinItem>(items, false);
            for (Item_SkinItem* item : items) {
                auto* rt = dynamic_cast<hd::RectTransform*>(item->transform());
                if (!rt || !item->IsBuyable() || item->skinID() == list->previewSkinId()) continue;
                if (view && !view->ContainsWorldPoint(hd::Vector3(CentreOf(*rt).x, CentreOf(*rt).y, 0.0f)))
                    continue;
                if (auto t = press(rt, "Item/" + std::to_string(item->skinID()))) return t;
            }
        }
    }
    return press(root->Find("Back"), "Back");
}

bool AutoPlayer::Race() {
    Menu_InGame* ingame = _mode == eMode::Play ? Menu_InGame::Rent() : nullptr;
    PlayerCharacter* player = ingame ? ingame->player() : nullptr;
    StageController* stage = ingame ? ingame->stageController() : nullptr;
    const bool racing = player && stage && ingame->isRacing() && !ingame->isLevelEnded() && !player->isGoal();
    const int64_t next_frame = hd::Time::frameCount() + 1;
    if (!racing) {
        if (_pilot) {
            _pilot->Finish(*_script, next_frame);
            _pilot.reset();
            ++_races;
        }
        return false;
    }
    if (!_pilot) {
        _pilot.emplace(*stage, ingame->isBonus(), _random);
        const RacePilot::Skill& s = _pilot->skill();
        hd::EventLog::Emit("autoplay", {{"race", ingame->stageNumber()},
                                        {"bonus", ingame->isBonus()},
                                        {"lapses_per_minute", s.lapse_per_second * 60.0f},
                                        {"shake_reaction", s.shake_reaction}});
    }
    const hd::Vector2 screen{static_cast<float>(hd::Screen::width()),
                             static_cast<float>(hd::Screen::height())};
    _pilot->Frame(*_script, next_frame, *player, screen, hd::Time::deltaTime());
    return true;
}

void AutoPlayer::Update() {
    if (Race()) return;
    if (_cooldown > 0) {
        --_cooldown;
        return;
    }
    // A visit lasts while its screen stays open; the next opening is a new one.
    if (hd::GameObject* visited = _visit_screen.get()) {
        const auto* menu = visited->GetComponent<NUK::MenuBase>();
        if (!menu || !menu->isOpen()) EndVisit();
    } else if (_visit_taps > 0) {
        EndVisit();
    }
    // The title's own visit spans the screens it opens over itself (skin list, spin).
    const Menu_Title* title = Menu_Title::Rent();
    if (!title || !title->isOpen()) {
        _title_taps = 0;
        _skin_list_looked = false;
        _looked_around = false;
        _license_looked = true;
    }
    hd::GameObject* screen = SettledScreen();
    if (!screen) {
        _wait_frames = -1;
        return;
    }
    if (_wait_frames < 0) _wait_frames = _random.Range(kMinReactionFrames, kMaxReactionFrames + 1);
    if (_wait_frames-- > 0) return;
    // Chosen when the finger comes down, so each choice is drawn once.
    const std::optional<Target> target = Choose(screen);
    _wait_frames = -1;
    if (!target) return;
    // The touch lands in the next frame, seen by the event system like any other.
    _script->Tap(hd::Time::frameCount() + 1, target->centre);
    hd::EventLog::Emit("autoplay", {{"tap", target->what}, {"x", target->centre.x}, {"y", target->centre.y}});
    if (_visit_screen.get() != screen) {
        EndVisit();
        _visit_screen = screen;
    }
    ++_visit_taps;
    ++_taps;
    _cooldown = kCooldownFrames;
}

void AutoPlayer::EndVisit() {
    _visit_screen = nullptr;
    _visit_taps = 0;
}
