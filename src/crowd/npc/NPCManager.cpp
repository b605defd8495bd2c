/*
 * Takes the opponents from hidden child objects through set-up, walk-in and placing to the end of
 * the race. Awake collects the runners into a list, and the index in that list ties each one to
 * its position, skin, layer and thought. Set-up, walk-in and placing are routines that suspend
 * between steps, so the shared _show count tells a suspended walk-in that a later call has ended
 * it. In the race, FillThoughtSnapshot copies the state of the runners, the player and the stage
 * out, and TakeThoughts carries the decisions back by the same index.
 */
#include "crowd/npc/NPCManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "crowd/npc/NPCStage.h"
#include "crowd/npc/NPCThoughtSystem.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace {

constexpr std::string_view kLogTag = "npc";
using Motion = GameConstant::eCharacterMotion;
// The walk-ins begin this long after the call, and follow one another at this interval.
constexpr float kWalkInDelay = 0.25f;

bool Taken(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Only direct children with a NonPlayerCharacter count, so a slot can differ from the child index
// when other objects lie between them. The list is filled before Initialize receives this manager,
// so ThoughtOpponentCount is already right by then.
void NPCManager::Awake() {
    _non_player_characters.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* npc = transform()->GetChild(i)->gameObject()->GetComponent<NonPlayerCharacter>())
            _non_player_characters.push_back(npc);
    auto* thought = GetComponent<NPCThoughtSystem>();
    _thought = thought ? thought : gameObject()->AddComponent<NPCThoughtSystem>();
    _thought->Initialize(this);
}

std::vector<NonPlayerCharacter*> NPCManager::GetCharacters() const {
    std::vector<NonPlayerCharacter*> all;
    for (const auto& npc : _non_player_characters) all.push_back(npc.get());
    return all;
}

NPCThoughtSystem* NPCManager::thoughtSystem() const {
    return _thought.get();
}

// The stage is kept as a plain pointer and not owned: it must outlive its use here or be replaced
// through another call. Null is accepted by this class and means no goal or gimmicks in the
// snapshots.
void NPCManager::SetStage(const NPCStage* stage) {
    _stage = stage;
    for (NonPlayerCharacter* npc : GetCharacters()) npc->SetStage(stage);
}

void NPCManager::StageSetup() {
    for (NonPlayerCharacter* npc : GetCharacters()) npc->gameObject()->SetActive(false);
}

std::vector<int> NPCManager::GetNPCSkinId() const {
    const SystemSaveData& record = SaveDataHolder::instance()->system_data;
    // A worn id of 0 or less counts as skin 1: 0 excludes 1, and 5 excludes 5.
    const int excluded = record.chara_skinId > 1 ? record.chara_skinId : 1;
    // The limit is inclusive: stage 10 still leaves the late skins out, stage 11 lets them in.
    const bool early = record.stage <= kLateSkinLevel;
    std::vector<int> candidates;
    if (const auto skins = MasterDataManager::IsAvailable()
                               ? MasterDataManager::instance()->Get<MasterData_Skin>()
                               : nullptr) {
        for (const auto& row : skins->rows()) {
            // An id of 0 or less stands for the player's worn skin.
            if (row.id <= 0 || row.id == excluded) continue;
            if (early && std::find(kLateSkins.begin(), kLateSkins.end(), row.id) != kLateSkins.end())
                continue;
            candidates.push_back(row.id);
        }
    }
    // The draw below removes entries from candidates, so the full list is kept for refilling. With
    // two skins and three runners, slots 0 and 1 take both, and slot 2 draws from the refilled
    // list and repeats one. With no skin data, each slot gets skin 1.
    const std::vector<int> all = candidates;
    std::vector<int> ids;
    for (size_t slot = 0; slot < _non_player_characters.size(); ++slot) {
        if (candidates.empty()) {
            // Fewer skins than runners: they have to share.
            hd::Log::Warning(kLogTag, "only {} skins for {} opponents; opponents share skins", all.size(),
                             _non_player_characters.size());
            candidates = all.empty() ? std::vector<int>{1} : all;
        }
        // The upper bound is exclusive, so the index stays inside the list. Erasing the drawn
        // entry is what prevents repeats until a refill.
        const int index = hd::Random::Range(0, static_cast<int>(candidates.size()));
        ids.push_back(candidates[static_cast<size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    return ids;
}

std::string NPCManager::DrawName(const std::vector<std::string>& taken) {
    NUK::MessageManager* messages = NUK::MessageManager::instance();
    for (int attempt = 0; attempt < kNameDrawTries; ++attempt) {
        std::string name = messages->GetMessage(hd::Random::Range(kNameFirstId, kNameEndId), true);
        if (!name.empty() && !Taken(taken, name)) return name;
    }
    std::string name;
    // Counting starts at the number of taken names. With only the player's name taken the result
    // is Runner1, or Runner2 if the player is already called Runner1. The search ends because the
    // taken list is finite.
    for (size_t n = taken.size();; ++n) {
        name = fmt::format("Runner{}", n);
        if (!Taken(taken, name)) break;
    }
    hd::Log::Warning(kLogTag, "no free name among messages {} to {}; an opponent is named {}", kNameFirstId,
                     kNameEndId - 1, name);
    return name;
}

NUK::Routine NPCManager::InGameSetUp(std::vector<hd::Vector3> start_positions, bool is_title) {
    // The player's name goes in first, so no opponent can draw it; each drawn name is then added
    // for the next draw.
    std::vector<std::string> names{SaveDataHolder::instance()->system_data.username};
    const std::vector<int> skins = GetNPCSkinId();
    if (start_positions.size() != _non_player_characters.size()) co_return;
    for (size_t i = 0; i < _non_player_characters.size(); ++i) {
        NonPlayerCharacter* npc = &Slot(i);
        names.push_back(DrawName(names));
        npc->Setup(start_positions[i], hd::Quaternion::identity(),
                   layer_index_list[i % layer_index_list.size()], names.back(), is_title);
        co_yield npc->ChangeSkin(skins[i], false);
        npc->PlayMotion(Motion::Idle);
    }
    co_yield nullptr;
}

NUK::Routine NPCManager::MatchingProduction(std::vector<hd::Vector3> assemble_positions) {
    if (assemble_positions.size() != _non_player_characters.size()) co_return;
    // This must come before the count is copied: it raises _show, so a copy taken earlier would
    // make this show end itself at its first check.
    StopWalkIns();
    // A later show or the placing ends this one: it starts no walk after them.
    const int show = _show;
    co_yield NUK::Wait::Seconds(kWalkInDelay);
    for (size_t i = 0; i < _non_player_characters.size(); ++i) {
        // Together with the wait before the loop, this starts the walks 0.5, 0.75 and 1.0 seconds
        // after the call.
        co_yield NUK::Wait::Seconds(kWalkInDelay);
        // The count can change only while this routine is suspended, so it is checked after the
        // wait and before the walk starts.
        if (show != _show) co_return;
        NonPlayerCharacter* npc = &Slot(i);
        // The walk is started without being waited for, so walks overlap. Its handle is kept so
        // that StopWalkIns or MatchingComplete can end it.
        _matching_production_routines.push_back(NUK::Co::Run(npc->MatchingProduction(assemble_positions[i]),
                                                             NUK::Co::eType::Update, npc->gameObject()));
    }
    co_yield nullptr;
}

void NPCManager::StopWalkIns() {
    ++_show;
    for (NUK::Routine& walk : _matching_production_routines)
        if (NUK::Co::IsRun(walk)) NUK::Co::End(walk);
    _matching_production_routines.clear();
}

NUK::Routine NPCManager::MatchingComplete(std::vector<hd::Transform*> start_points) {
    // Raising the count first stops a suspended show from adding walks to the list while the loop
    // below goes through it across yields.
    ++_show;
    for (NUK::Routine& walk : _matching_production_routines) {
        // Each walk is waited for until it no longer runs, so none of them can move a runner after
        // it has been placed on its start point.
        NUK::Co::End(walk);
        while (NUK::Co::IsRun(walk)) co_yield nullptr;
    }
    _matching_production_routines.clear();
    // A shorter list leaves the remaining runners where they are, and a null point skips its
    // runner, motion included.
    const size_t n = std::min(start_points.size(), _non_player_characters.size());
    for (size_t j = 0; j < n; ++j) {
        if (!start_points[j]) continue;
        Slot(j).SetTransform(start_points[j]->position(), start_points[j]->rotation());
        Slot(j).PlayMotion(Motion::Idle);
    }
    co_yield nullptr;
}

void NPCManager::IngameStart(Character* player) {
    for (NonPlayerCharacter* npc : GetCharacters()) npc->IngameStart();
    // Set before the thought system starts, so the player is there for its snapshots.
    _player = player;
    if (_thought) _thought->SetUp();
}

void NPCManager::IngameEnd(Character* winner) {
    // When the winner is null or not one of the runners, such as the player, nothing matches and
    // all of them end their race.
    for (NonPlayerCharacter* npc : GetCharacters())
        if (npc != winner) npc->IngameEnd();
    if (_thought) _thought->TearDown();
}

bool NPCManager::IsSomeoneGoal(Character*& winner) const {
    // Cleared first, so the caller's earlier value is lost even when the result is false. If
    // several runners are at the goal, the lowest slot wins.
    winner = nullptr;
    for (NonPlayerCharacter* npc : GetCharacters()) {
        if (npc->isGoal()) {
            winner = npc;
            return true;
        }
    }
    return false;
}

void NPCManager::FillThoughtSnapshot(NPCThoughtSnapshot& snapshot) {
    // The smaller count bounds the loop, so a snapshot of another size is neither overrun nor
    // filled past the last runner.
    const int n = std::min(snapshot.opponentCount(), ThoughtOpponentCount());
    for (int k = 0; k < n; ++k) snapshot.opponent(k) = Slot(static_cast<size_t>(k)).ThoughtInput();
    Character* player = _player.get();
    snapshot.player_present = player != nullptr;
    // Without a player the position is only a filler; player_present tells the two cases apart.
    snapshot.player_position = player ? player->GetPosition() : hd::Vector3{};
    if (_stage) {
        snapshot.goal_position = _stage->goalPosition();
        _stage->FillGimmicks(snapshot);
    }
}

void NPCManager::TakeThoughts(const NPCThoughtSnapshot& snapshot) {
    // Thought k belongs to the runner whose input was written at k, so the slot order must not
    // change between the two calls.
    const int n = std::min(snapshot.opponentCount(), ThoughtOpponentCount());
    for (int k = 0; k < n; ++k) Slot(static_cast<size_t>(k)).TakeThought(snapshot.thought(k));
}
