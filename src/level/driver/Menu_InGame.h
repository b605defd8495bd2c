#pragma once
#include <vector>

#include "framework/menu/MenuBase.h"
#include "level/camera/MainCameraController.h"
#include "level/driver/InGameLevel.h"
#include "level/driver/InGameRace.h"
#include "level/driver/InGameRules.h"
#include "level/gimmick/IGimmickLevel.h"
#include "level/runner/PlayerCharacter.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLoader.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class Character;
class Hellicopter;
class IInGameCrowd;
class IInGameNpcs;
class IInGameScreens;
class Item_InGameCharacterName;
class Item_IngameDialog;
class Item_StartCount;
class Item_Tap;
namespace hd {
class Slider;
class Text;
class Transform;
}  // namespace hd

/// The in-game screen ("Canvas_InGame"): owns one level from loading its stage under the title
/// screen through the matching, the start count and the race to the goal scene and the hand-over
/// to the result or failure screen; offers the level-wide gimmick effects. Rented and initialised
/// once, opened again before every level. Main-thread only.
class Menu_InGame : public hd::ComponentT<Menu_InGame, NUK::MenuBase>, public IGimmickLevel {
public:
    static constexpr const char* kFileName = "Canvas_InGame";
    static constexpr float MAX_TIME_LIMIT = InGameRules::MAX_TIME_LIMIT;

    Menu_InGame() = default;
    Menu_InGame(const Menu_InGame&) = default;

    /// The screen of the resource pack; null when the pack has none.
    static Menu_InGame* Rent();

    /// The systems above the stage the level drives; each may be null (then left out, and a
    /// missing screen hands over to the title screen).
    void SetSystems(IInGameNpcs* npcs, IInGameCrowd* crowd, IInGameScreens* screens);
    /// The runner the player steers and the camera; Initialize finds them when not given.
    void SetPlayer(PlayerCharacter* player) { _player = player; }
    void SetCamera(MainCameraController* camera) { _camera_controller = camera; }

    NUK::Routine Initialize() override;
    /// Loads the level's stage under the title screen.
    NUK::Routine Open() override;
    /// Takes a loaded stage for the level: sets it up, places the player for the title view and
    /// the computer runners and zombies, and builds the runner list (the player first).
    NUK::Routine SetUpStage(StageController& stage, StageChoice choice);
    /// The pre-race show (matching, count, camera sweep), then the race.
    NUK::Routine InGameStart();
    /// The boost gimmick at the player's start (a watched advertisement's reward).
    void SpawnBoost();
    /// Shows a congratulation line: `flavor_id`, or a random one for a negative id.
    void ShowFlavor(int flavor_id) override;
    void SpeedDown(Character& ignore_character) override { _level.SpeedDown(&ignore_character); }
    void Thunder(Character& ignore_character) override { _level.Thunder(&ignore_character); }
    void Invisible(Character& target_character, bool enable) { _level.Invisible(target_character, enable); }
    /// Whether a runner is at the goal, and which (the player before the computer runners).
    bool IsInGameEnd(Character*& winner) const;

    StageController* stageController() const { return _stage_controller.get(); }
    PlayerCharacter* player() const { return _player.get(); }
    const std::vector<Character*>& characterList() const { return _character_list; }
    const InGameRace& race() const { return _race; }
    bool isBonus() const { return _is_bonus; }
    int stageNumber() const { return _stage_number; }
    int lastFlavorId() const { return _last_flavor_id; }
    /// Whether a race (or its goal scene) is running.
    bool isRacing() const;
    /// The level's end as decided: winner slot (-1 none), whether it has been handed over.
    int winnerSlot() const { return _winner_slot; }
    bool isLevelEnded() const { return _level_ended; }

    // From the canvas.
    hd::Ref<hd::Text> _level_text;
    hd::Color _danger_time_color = hd::Color::white();
    hd::Ref<hd::Text> _flavor_text;
    hd::Ref<hd::Text> _gameover_text;
    hd::Ref<hd::Text> _bonus_remained_time_text;
    std::vector<hd::Ref<hd::Slider>> _character_position_sliders;
    hd::Ref<Item_InGameCharacterName> _player_name;
    std::vector<hd::Ref<Item_InGameCharacterName>> _npc_names;
    hd::Ref<Item_StartCount> _item_start_count;
    hd::Ref<Item_Tap> _item_tap;
    hd::Ref<Item_IngameDialog> _item_ingame_dialog;

    void OnCloned(const hd::CloneMap& map) override;

private:
    NUK::Routine StageSetUp();
    NUK::Routine InGameSetUp();
    NUK::Routine InGameRoutine();
    NUK::Routine ClearStage(Character* winner);
    /// Stops every routine of the pre-race show and opens the title screen, once.
    void AbortPreRace(const char* reason);
    NUK::Routine Track(NUK::Routine routine);
    void OpenTitle();
    void ShowRace();
    void SetNameTagsFirst(int leader);
    void EmitLevelEnd(Character* winner, int coins) const;
    void DestroyStage();

    hd::Ref<MainCameraController> _camera_controller;
    hd::Ref<StageController> _stage_controller;
    hd::Ref<PlayerCharacter> _player;
    hd::Ref<Hellicopter> _hellicopter;
    IInGameNpcs* _npcs = nullptr;
    IInGameCrowd* _crowd = nullptr;
    IInGameScreens* _screens = nullptr;
    std::vector<Character*> _character_list;
    InGameLevel _level;
    InGameRace _race;
    NUK::Routine _ingame_routine;
    std::vector<NUK::Routine> _pre_race;
    bool _pre_race_aborted = false;
    bool _is_bonus = false;
    int _stage_number = 1;
    int _last_flavor_id = 0;
    int _winner_slot = -1;
    int _keys_at_start = 0;
    bool _level_ended = false;
};
