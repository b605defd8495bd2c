/*
 * Takes a level from loading its stage to the result, failure or title screen. Open loads a stage
 * and gathers the runners, InGameStart plays the lead-in and starts the race, InGameRoutine
 * advances _race frame by frame, and ClearStage plays the ending and picks the next screen. They
 * share _character_list, where the player comes first, and _is_bonus, which SetUpStage sets and
 * the later steps branch on. Anything that fails before the race goes through AbortPreRace, which
 * returns to the title.
 */
#include "level/driver/Menu_InGame.h"

#include <algorithm>
#include <cmath>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "framework/screen/CameraHolder.h"
#include "framework/sound/SoundManager.h"
#include "framework/tween/TweenUtility.h"
#include "level/camera/MainCameraController.h"
#include "level/driver/IInGameCrowd.h"
#include "level/driver/IInGameNpcs.h"
#include "level/driver/IInGameScreens.h"
#include "level/driver/Item_InGameCharacterName.h"
#include "level/driver/Item_IngameDialog.h"
#include "level/driver/Item_StartCount.h"
#include "level/driver/Item_Tap.h"
#include "level/runner/PlayerCharacter.h"
#include "level/settings/GameConstant.h"
#include "level/stage/Hellicopter.h"
#include "level/stage/MapEnvironment.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLoader.h"
#include "platform/app/Application.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Menu_Coin.h"
#include "services/ads/Menu_Ads.h"
#include "services/attribution/AdjustApp.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

namespace {

// Messages of the level caption, the game-over lines and the bonus stage's congratulation.
constexpr int kLevelMessage = 80;
constexpr int kLoseMessage = 82;
constexpr int kAllClearedLevelMessage = 90;
constexpr int kBonusLoseMessage = 95;
constexpr int kAllClearedMessage = 103;
constexpr int kWinBgm = 10;
// The player stands beside the start for the title view, turned towards the camera.
constexpr hd::Vector3 kTitleOffset{2.85f, 0.0f, 1.0f};
constexpr float kTitleYaw = 142.0f;
constexpr float kBonusCountPause = 1.0f;
constexpr float kCountLead = 0.5f;
// A normal stage races the player against exactly this many computer runners.
constexpr size_t kOpponents = 3;
constexpr const char* kCameraRig = "camera/MainCameraRoot.json";

std::string Message(int id) {
    return NUK::MessegeManagerUtility::ToMessage(id);
}

void SetText(const hd::Ref<hd::Text>& text, std::string value) {
    if (text) text->setText(std::move(value));
}

NUK::MenuBase* RentMenu(const char* name) {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<NUK::MenuBase>(name) : nullptr;
}

// A headless run (or one without an application, as in tests) has nobody to notice a stuck race.
bool EndsWhenStuck() {
    const hd::Application* app = hd::Application::current();
    return !app || app->isHeadless();
}

// The main camera's part in the winner's goal walk.
class GoalCamera final : public IGoalCamera {
public:
    // The controller may be null; the calls then do nothing and the goal walk runs without camera
    // work.
    explicit GoalCamera(MainCameraController* camera) : _camera(camera) {}
    void PlayNoramlGoalLookProduction(float time) override {
        if (_camera) _camera->PlayNoramlGoalLookProduction(time);
    }
    void PlayNormalGoalProduction() override {
        if (_camera) _camera->PlayNormalGoalProduction();
    }

private:
    MainCameraController* _camera;
};

}  // namespace

Menu_InGame* Menu_InGame::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_InGame>(kFileName) : nullptr;
}

void Menu_InGame::SetSystems(IInGameNpcs* npcs, IInGameCrowd* crowd, IInGameScreens* screens) {
    _npcs = npcs;
    _crowd = crowd;
    _screens = screens;
}

void Menu_InGame::OnCloned(const hd::CloneMap& map) {
    MenuBase::OnCloned(map);
    map.Remap(_level_text);
    map.Remap(_flavor_text);
    map.Remap(_gameover_text);
    map.Remap(_bonus_remained_time_text);
    for (auto& slider : _character_position_sliders) map.Remap(slider);
    map.Remap(_player_name);
    for (auto& name : _npc_names) map.Remap(name);
    map.Remap(_item_start_count);
    map.Remap(_item_tap);
    map.Remap(_item_ingame_dialog);
}

bool Menu_InGame::isRacing() const {
    // Stays true during the goal production as well, because InGameRoutine waits for ClearStage
    // before it ends.
    return Co::IsRun(_ingame_routine);
}

Routine Menu_InGame::Initialize() {
    co_yield MenuBase::Initialize();
    // The camera controller is looked for in three places in turn: the one already held, the
    // parents of the main camera, and last a rig created from the layout. A second call therefore
    // reuses what the first one found.
    if (!_camera_controller && NUK::CameraHolder::IsAvailable())
        if (hd::Camera* camera = NUK::CameraHolder::instance()->GetCamera("MainCamera"))
            _camera_controller = camera->gameObject()->GetComponentInParent<MainCameraController>();
    // The level brings the main camera's rig when the scene has none.
    if (!_camera_controller)
        if (hd::GameObject* rig = hd::LayoutLoader::Instantiate(kCameraRig))
            _camera_controller = rig->GetComponent<MainCameraController>();
    if (!_player)
        if (NUK::ResourcePack* pack = NUK::ResourcePack::instance())
            _player = pack->Rent<PlayerCharacter>("PlayerCharacter");
    if (_player_name) _player_name->Initialize();
    for (auto& name : _npc_names)
        if (name) name->Initialize();
}

Routine Menu_InGame::Open() {
    // Input stays blocked through the title and the lead-in until InGameStart lifts it as the race
    // begins.
    SetBlockInput(true);
    TweenUtility::Reset(tweens());
    // Must finish before the tweens below are chosen, since _is_bonus is only settled once the
    // stage is known.
    co_yield StageSetUp();
    if (_item_ingame_dialog) _item_ingame_dialog->SetUp();
    SetText(_bonus_remained_time_text, "30");
    // ShowRace paints the timer in the danger colour and does not paint it back, so the next level
    // has to start from black here.
    if (_bonus_remained_time_text) _bonus_remained_time_text->setColor(hd::Color::black());
    co_yield MenuBase::Open();
    TweenUtility::Play(tweens(), _is_bonus ? "bonus_in" : "normal_in");
    for (auto& slider : _character_position_sliders)
        if (slider) slider->setValue(0.0f);
}

void Menu_InGame::DestroyStage() {
    // The level lets go of the stage and its runners before the stage object is destroyed.
    _level.Setup(nullptr, {}, _crowd);
    _character_list.clear();
    if (_stage_controller) hd::Destroy(_stage_controller->gameObject());
    _stage_controller = nullptr;
}

Routine Menu_InGame::StageSetUp() {
    // A race still running is ended first: its routine works on the stage that DestroyStage is
    // about to remove.
    if (_ingame_routine) Co::End(_ingame_routine);
    if (_camera_controller) _camera_controller->StopGoalProduction();
    if (_crowd) _crowd->TearDown();
    DestroyStage();
    _winner_slot = -1;
    _level_ended = false;

    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    std::shared_ptr<const MasterData_BonusLevelData> bonus_table;
    if (MasterDataManager::IsAvailable())
        bonus_table = MasterDataManager::instance()->Get<MasterData_BonusLevelData>();
    StageChoice choice = StageLoader::Choose(record.stage, record.IsBonusLevel(), bonus_table.get());
    StageController* loaded = nullptr;
    StageChoice got;
    // Captures locals by reference, which holds across the waits below because they live in this
    // routine's frame until it ends.
    auto done = [&](StageController* stage, const StageChoice& c) {
        loaded = stage;
        got = c;
    };
    co_yield StageLoader::Load(choice, nullptr, done);
    if (got.is_bonus && got.is_stand_in) {
        // Stage 1 as a bonus stage has no coins, so it would be won and paid at once: the bonus
        // level is skipped and the normal stage played instead.
        StageLoader::Report(choice.AssetName(), "the bonus level is skipped");
        if (loaded) hd::Destroy(loaded->gameObject());
        loaded = nullptr;
        // The callback also replaces got, so SetUpStage receives the normal choice and _is_bonus
        // becomes false.
        co_yield StageLoader::Load(StageLoader::Choose(record.stage, false, nullptr), nullptr, done);
    }
    // DestroyStage has left _stage_controller null, so a later InGameStart stops at its first
    // check and goes back to the title.
    if (!loaded) {
        hd::Log::Error("ingame", "no stage could be loaded");
        co_return;
    }
    co_yield SetUpStage(*loaded, got);
}

// Takes choice by value, so it stays alive in the routine's frame while the skin change is
// awaited. The stage itself is a reference and must outlive the routine.
Routine Menu_InGame::SetUpStage(StageController& stage, StageChoice choice) {
    _character_list.clear();
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    _stage_controller = &stage;
    _stage_number = choice.number;
    _is_bonus = choice.is_bonus;
    stage.Setup(choice.number, choice.is_bonus, choice.bonus_row.get());

    if (_player) {
        hd::Vector3 position;
        hd::Quaternion rotation;
        // A missing start point does not stop the title view; InGameStart makes the same call and
        // refuses to race without one.
        stage.TryGetPlayerStartPosition(position, rotation);
        _player->Setup(position + kTitleOffset, hd::Quaternion::AngleAxis(kTitleYaw, hd::Vector3::up()),
                       static_cast<int>(GameConstant::eLayer::Player1), record.username, true);
        co_yield _player->ChangeSkin(record.chara_skinId, false);
        _player->PlayMotion(GameConstant::eCharacterMotion::LookAround);
    }
    if (!_is_bonus && _npcs) _npcs->StageSetup(stage);
    if (_crowd) _crowd->Setup(stage);
    MapEnvironment::Setup(stage.GetEnvironmentId());
    if (_camera_controller) _camera_controller->SetTitle(stage.startTransform());

    // The player has to be added first. Slot 0 is read as the player by the sliders, the name
    // tags, the level_end event and the failure screen, and computer runner i gets slot i + 1.
    if (_player) _character_list.push_back(_player.get());
    if (!_is_bonus && _npcs)
        for (Character* npc : _npcs->Characters()) _character_list.push_back(npc);
    _level.Setup(&stage, _character_list, _crowd);
    // The stage's second setup hands it the runners, so it has to wait until the list is complete.
    stage.Setup(_character_list);
    if (GimmickManager* gimmicks = stage._gimmick_manager.get()) gimmicks->SetLevel(this);

    if (_player_name) _player_name->Setup(_player.get());
    const std::vector<Character*> npcs = _npcs ? _npcs->Characters() : std::vector<Character*>{};
    for (size_t i = 0; i < _npc_names.size(); ++i) {
        if (!_npc_names[i]) continue;
        // Tags without a runner are hidden: all of them on a bonus stage, otherwise those beyond
        // the number of computer runners.
        if (_is_bonus || i >= npcs.size())
            _npc_names[i]->TearDown();
        else
            _npc_names[i]->Setup(npcs[i]);
    }
}

// Runs a routine and keeps its handle in _pre_race, so that AbortPreRace can end it. Lead-in steps
// started without this would carry on behind the title screen.
Routine Menu_InGame::Track(Routine routine) {
    Routine running = Co::Run(routine, Co::eType::Update, gameObject());
    _pre_race.push_back(running);
    return running;
}

// Prefers the screens system, then the rented title menu, and only logs when neither exists.
void Menu_InGame::OpenTitle() {
    if (_screens)
        _screens->OpenTitle();
    else if (NUK::MenuBase* title = RentMenu("Canvas_Title"))
        Co::Run(title->Open());
    else
        hd::Log::Error("ingame", "no title screen to return to");
}

// Ends the tracked routines, but InGameStart is not one of them. It therefore tests
// _pre_race_aborted after its waits and returns by itself; a new wait there needs the same test.
void Menu_InGame::AbortPreRace(const char* reason) {
    // InGameSetUp and InGameStart can both find a fault in the same stage. Only the first is
    // reported, so the title is opened once.
    if (_pre_race_aborted) return;
    _pre_race_aborted = true;
    hd::Log::Error("ingame", "the level cannot start: {}", reason);
    for (Routine& routine : _pre_race) Co::End(routine);
    _pre_race.clear();
    if (NUK::MenuBase* matching = RentMenu("Canvas_Matching"); matching && matching->isOpen())
        Co::Run(matching->Close());
    if (_npcs && !_is_bonus) _npcs->EndMatchingProduction();
    OpenTitle();
}

Routine Menu_InGame::InGameSetUp() {
    if (_npcs) _npcs->Activate();
    std::vector<hd::Vector3> positions;
    if (!_stage_controller || !_stage_controller->TryGetNPCBeforeAssemblePosition(positions)) {
        AbortPreRace("the stage has no points before the assembly");
        co_return;
    }
    // This can take several frames, during which InGameStart may abort, hence the test after it.
    if (!_is_bonus && _npcs) co_yield _npcs->InGameSetUp(positions);
    if (_pre_race_aborted) co_return;
    // Rented once and kept for later levels; only its goal position is set again for each stage.
    if (!_hellicopter)
        if (NUK::ResourcePack* pack = NUK::ResourcePack::instance())
            _hellicopter = pack->Rent<Hellicopter>("Hellicopter");
    if (_hellicopter && _stage_controller->goalTransform())
        _hellicopter->Setup(_stage_controller->goalTransform()->position());
}

Routine Menu_InGame::InGameStart() {
    // Clears what an earlier attempt left behind, otherwise the first test of the flag would end
    // this start too.
    _pre_race_aborted = false;
    _pre_race.clear();
    StageController* stage = _stage_controller.get();
    if (!stage || !_player) {
        AbortPreRace("no stage or no player runner");
        co_return;
    }
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    AdjustApp::TrackStageIn(record.stage, _is_bonus);
    std::vector<hd::Transform*> npc_starts;
    // The order of the tests matters: the call fills npc_starts before its size is read, and _npcs
    // is tested before it is used. Passing this check is also what allows the normal-stage code
    // further down to use _npcs without testing it again.
    if (!_is_bonus && (!stage->TryGetNPCStartPosition(npc_starts) || npc_starts.size() != kOpponents ||
                       !_npcs || _npcs->Characters().size() != kOpponents)) {
        StageLoader::Report(StageLoader::AssetName(_stage_number, false),
                            "a normal stage needs three computer runners and their three start points");
        AbortPreRace("the computer runners cannot start");
        co_return;
    }

    Track(InGameSetUp());
    std::vector<hd::Vector3> assemble;
    if (!stage->TryGetNPCAssemblePosition(assemble)) AbortPreRace("the stage has no assembly points");
    // Covers a failure just above and one InGameSetUp may already have met when it was started.
    if (_pre_race_aborted) co_return;

    if (Menu_Coin* coin = Menu_Coin::Rent(); coin && coin->isOpen()) Track(coin->Close());
    Track(stage->TitleLogoOut());
    if (!_is_bonus && _npcs) _npcs->MatchingProduction(assemble);
    // The matching screen stays closed on a bonus stage: wait for its open call, then while open.
    if (NUK::MenuBase* matching = RentMenu("Canvas_Matching")) {
        Routine open = Track(matching->Open());
        while (Co::IsRun(open) && !_pre_race_aborted) co_yield nullptr;
        // The camera leaves the title only after the matching screen's open call is over, so the
        // move does not start ahead of it. The branch without a matching screen moves it at once.
        if (!_is_bonus && _camera_controller) _camera_controller->TitleToMatching();
        while (matching->isOpen() && !_pre_race_aborted) co_yield nullptr;
    } else if (!_is_bonus && _camera_controller) {
        _camera_controller->TitleToMatching();
    }
    if (_pre_race_aborted) co_return;
    if (!_is_bonus && _npcs) _npcs->EndMatchingProduction();

    if (!_is_bonus) {
        // Stage 12 gives message 80 followed by " 12". Once allClearedLevel is above 0, the
        // caption is two messages without a number.
        SetText(_level_text, record.allClearedLevel <= 0
                                 ? Message(kLevelMessage) + " " + std::to_string(_stage_number)
                                 : Message(kAllClearedLevelMessage) + " " + Message(kAllClearedMessage));
        TweenUtility::Play(tweens(), "normal_start");
    } else {
        TweenUtility::Play(tweens(), "bonus_start");
    }
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);

    bool is_skip = false;
    if (_is_bonus) {
        co_yield NUK::Wait::Seconds(kBonusCountPause);
        // A bonus stage always takes the short count, so after this pause only "go" is played.
        is_skip = true;
    } else {
        is_skip = _screens && _screens->MatchingSkip();
    }
    if (_pre_race_aborted) co_return;
    Routine count = _item_start_count ? _item_start_count->StartCount(is_skip) : Routine{};
    // With a camera, the count is handed to its production and only the production is tracked.
    // Without one, the count is tracked directly, and with neither, show stays an empty routine.
    Routine show = _camera_controller
                       ? Track(_camera_controller->StartProduction(stage->productionPoints(), count, is_skip))
                       : (count ? Track(count) : Routine{});
    // With the full count the runners take their places half a second into it; with the short one
    // they do so at once.
    if (!is_skip) co_yield NUK::Wait::Seconds(kCountLead);
    if (_pre_race_aborted) co_return;

    hd::Vector3 position;
    hd::Quaternion rotation;
    if (!stage->TryGetPlayerStartPosition(position, rotation)) {
        AbortPreRace("the stage has no player start point");
        co_return;
    }
    // Moves the player from the title pose to the real start point. The last argument is true for
    // the title and false for the race.
    _player->Setup(position, rotation, static_cast<int>(GameConstant::eLayer::Player1), record.username,
                   false);
    _player->PlayMotion(GameConstant::eCharacterMotion::Idle);
    if (_player_name) _player_name->Show();
    if (_item_tap) _item_tap->Setup(_player.get());
    if (_item_ingame_dialog) _item_ingame_dialog->SetUp();
    if (!_is_bonus) {
        // The computer runners have to be in place before their tags are shown, and the start
        // production is waited for after that.
        Routine complete = Track(_npcs->MatchingComplete(npc_starts));
        while (Co::IsRun(complete) && !_pre_race_aborted) co_yield nullptr;
        for (auto& name : _npc_names)
            if (name) name->Show();
    }
    while (Co::IsRun(show) && !_pre_race_aborted) co_yield nullptr;
    if (_pre_race_aborted) co_return;
    // InGameStart does not abort beyond this point, so the handles are no longer needed.
    _pre_race.clear();

    if (_camera_controller) _camera_controller->FollowCamera(_player->lookAtOffset());
    _player->IngameStart();
    if (!_is_bonus) _npcs->IngameStart(*_player);
    if (_crowd) _crowd->StartIngame(_character_list);
    stage->StartInGame();
    SetBlockInput(false);
    // Remembered so that ClearStage can tell the failure screen how many were gained in this level
    // alone.
    _keys_at_start = record.rareCoinNum();
    hd::EventLog::Emit("level_start", {{"stage", _stage_number}, {"bonus", _is_bonus}});
    // Has to come before InGameRoutine is run, whose first step already updates _race. A bonus
    // stage passes no computer runners.
    _race.Start(*stage, _character_list, _is_bonus ? nullptr : _npcs, _is_bonus,
                InGameRace::StuckLimit(*stage), EndsWhenStuck());
    _ingame_routine = Co::Run(InGameRoutine(), Co::eType::Update, gameObject());
    if (_player_name) _player_name->StartInGame();
    if (!_is_bonus)
        for (auto& name : _npc_names)
            if (name) name->StartInGame();
}

void Menu_InGame::SpawnBoost() {
    if (_stage_controller) _stage_controller->SpawnBoost();
}

// The player is asked first, so if the player and a computer runner are both at the goal, the
// player wins. On a bonus stage the computer runners are not asked at all.
bool Menu_InGame::IsInGameEnd(Character*& winner) const {
    winner = nullptr;
    if (_player && _player->isGoal())
        winner = _player.get();
    else if (_npcs && !_is_bonus)
        winner = _npcs->IsSomeoneGoal();
    return winner != nullptr;
}

void Menu_InGame::SetNameTagsFirst(int leader) {
    if (_player_name) _player_name->SetFirst(leader == 0);
    // Tag i belongs to slot i + 1: leader 2 marks _npc_names[1], and leader 0 leaves all of these
    // unmarked.
    for (size_t i = 0; i < _npc_names.size(); ++i)
        if (_npc_names[i]) _npc_names[i]->SetFirst(static_cast<int>(i) + 1 == leader);
}

void Menu_InGame::ShowRace() {
    // Bounded by both lists, since a bonus stage has fewer runners than there may be sliders.
    for (size_t i = 0; i < _character_list.size() && i < _character_position_sliders.size(); ++i)
        if (_character_position_sliders[i])
            _character_position_sliders[i]->setValue(_race.progress(static_cast<int>(i)));
    // TakeBannerDue() stands first in the condition, so it is called on each pass even when there
    // is no dialog to play.
    if (_race.TakeBannerDue() && _item_ingame_dialog)
        Co::Run(_item_ingame_dialog->Play(), Co::eType::Update, gameObject());
    if (_is_bonus) {
        const InGameRules::TimerText timer = _race.timer();
        SetText(_bonus_remained_time_text, timer.text);
        if (timer.danger && _bonus_remained_time_text)
            _bonus_remained_time_text->setColor(_danger_time_color);
    } else {
        SetNameTagsFirst(_race.leader());
    }
}

Routine Menu_InGame::InGameRoutine() {
    while (true) {
        const InGameRace::Step step = _race.Update(hd::Time::deltaTime());
        if (step.ended) {
            // ClearStage calls IngameEnd only when the player has not won, so a bonus win is
            // covered here. On a normal stage a winning player goes on to the goal walk instead.
            if (_is_bonus && step.winner == _player.get()) _player->IngameEnd();
            // The step that ends the race skips the usual ShowRace below, so this brings the bonus
            // timer to its final value.
            if (_is_bonus) ShowRace();
            if (_item_tap) _item_tap->TearDown();
            co_yield ClearStage(step.winner);
            co_return;
        }
        ShowRace();
        co_yield nullptr;
    }
}

void Menu_InGame::ShowFlavor(int flavor_id) {
    const int drawn = hd::Random::Range(InGameRules::kFlavorFirst, InGameRules::kFlavorLast + 1);
    const int id = InGameRules::FlavorId(flavor_id, drawn, _last_flavor_id);
    SetText(_flavor_text, Message(id));
    _last_flavor_id = id;
    TweenUtility::Play(tweens(), "flavor");
}

void Menu_InGame::EmitLevelEnd(Character* winner, int coins) const {
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    const int slot = _race.SlotOf(winner);
    hd::EventLog::Emit("level_end",
                       {{"stage", _stage_number},
                        {"bonus", _is_bonus},
                        {"winner", slot >= 0 ? nlohmann::ordered_json(slot) : nlohmann::ordered_json()},
                        {"progress", _character_list.empty() ? 0.0f : _race.progress(0)},
                        {"in_stage_coins", record.inStageCoinNum()},
                        {"coins", coins}});
}

Routine Menu_InGame::ClearStage(Character* winner) {
    StageController* stage = _stage_controller.get();
    const GameSettings& settings = GameConstant::settings();
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    // The winner may be null, and then nobody has won; the null test keeps a missing winner from
    // counting as the player.
    const bool player_won = winner && winner == _player.get();
    _winner_slot = _race.SlotOf(winner);
    if (!player_won) {
        _player->IngameEnd();
        SetText(_gameover_text, Message(_is_bonus ? kBonusLoseMessage : kLoseMessage));
        TweenUtility::Play(tweens(), "gameover");
    } else {
        // The -1 asks ShowFlavor for a random line.
        ShowFlavor(_is_bonus ? InGameRules::kBonusFlavor : -1);
    }
    if (_npcs && !_is_bonus) _npcs->IngameEnd(winner);
    stage->EndInGame();
    if (_player_name) _player_name->TearDown();
    for (auto& name : _npc_names)
        if (name) name->TearDown();
    if (_crowd) _crowd->EndIngame();
    // A bonus stage pays even when it is lost, a normal one only when the player wins. With 12
    // coins picked up, a correction of 1.5 and a default of 100, the level pays 12 + 150 = 162.
    const bool pays = _is_bonus || player_won;
    const int coins = pays ? InGameRules::ResultCoins(record.inStageCoinNum(), stage->resultCoinCorrection(),
                                                      settings.DefaultResultCoinValue)
                           : 0;
    // Written before the goal walk, so the event is kept even if the routine is ended during the
    // production.
    EmitLevelEnd(winner, coins);

    // Replaced below only when the player wins a normal stage; a bonus stage keeps this wait
    // whether won or lost.
    float wait = settings.GoalProductionWaitAtLose;
    if (player_won) {
        if (NUK::SoundManager* sound = NUK::SoundManager::instance())
            Co::Run(sound->PlayBGM(kWinBgm, 0.0f, false, true));
        TweenUtility::Play(tweens(), "bgm_ticker_in");
    }
    if (!_is_bonus && winner) {
        // The camera follows the winner during the walk and turns to the goal once the walk is
        // over.
        if (_camera_controller) _camera_controller->FollowCamera(winner->lookAtOffset());
        hd::Transform* target =
            _hellicopter ? _hellicopter->GetCharacterTargetTransform() : stage->goalTransform();
        // A local is enough here, although its address is passed on: it stays in this routine's
        // frame while the walk is awaited.
        GoalCamera goal_camera(_camera_controller.get());
        co_yield winner->PlayGoalProduction(target, &goal_camera);
        if (_crowd && stage->goalTransform()) _crowd->PlayGoalProduction(stage->goalTransform()->position());
        if (_hellicopter) _hellicopter->PlayGoalProduction();
        if (_camera_controller) _camera_controller->FollowCamera(stage->goalTransform());
        if (player_won) {
            if (Item_Confetti* confetti = Item_Confetti::Rent()) Co::Run(confetti->PlayWhileEnd());
            wait = settings.GoalProductionWaitAtWin;
        }
    } else if (_is_bonus) {
        if (_camera_controller) {
            _camera_controller->FollowCamera(_player->lookAtOffset());
            _camera_controller->GoalProduction();
        }
        if (player_won)
            if (Item_Confetti* confetti = Item_Confetti::Rent()) Co::Run(confetti->PlayWhileEnd());
    }
    for (float t = 0.0f; t < wait; t += hd::Time::deltaTime()) {
        // A tap ends the wait early. It is tested before the frame is given up, so one made in the
        // first frame counts too.
        if (hd::Input::GetMouseButtonDown(0)) break;
        co_yield nullptr;
    }
    // Set before any screen opens; StageSetUp clears it for the next level.
    _level_ended = true;
    if (pays) {
        const auto type =
            _is_bonus ? IInGameScreens::eResultType::Bonus : IInGameScreens::eResultType::Normal;
        if (_screens)
            _screens->OpenResult(type, coins);
        else
            OpenTitle();
    } else if (_screens) {
        // Only a lost normal stage gets here. The difference is held at 0 or above: from 2 to 5
        // gives 3, while a count that fell below its start gives 0.
        co_yield _screens->OpenFailure(_race.progress(0), std::max(record.rareCoinNum() - _keys_at_start, 0));
    } else {
        OpenTitle();
    }
}
