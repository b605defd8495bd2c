/*
 * Holds a stage's points and answers the level's questions about them, passing gimmick calls on to
 * the stage's spawner. The Setup that takes the stage number resolves the start and goal, which
 * the logo, the assemble positions and the progress rate then read. The spawner is looked up on
 * first need and the coins are gathered on the first question about them. Missing pieces are
 * tolerated: position queries fall back to the world origin or return false, progress is 0 and
 * gimmick calls do nothing.
 */
#include "level/stage/StageController.h"

#include "data/masterdata/MasterDataManager.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "level/stage/CoinObject.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {

constexpr const char* kGimmickManagerName = "GimmickManager";

// The start point plus each offset; false when there are none.
bool OffsetsFrom(const hd::Transform* start, const std::vector<hd::Vector3>& offsets,
                 std::vector<hd::Vector3>& positions) {
    positions.clear();
    if (offsets.empty()) return false;
    // Without a start point the offsets count from the world origin and the call still succeeds.
    // The start's rotation is not applied.
    const hd::Vector3 origin = start ? start->position() : hd::Vector3::zero();
    for (const hd::Vector3& offset : offsets) positions.push_back(origin + offset);
    return true;
}

}  // namespace

hd::Transform* StageController::FindPoint(const char* name) const {
    // A stage's own point first; a scene object of that name otherwise.
    if (hd::Transform* t = transform()->FindDescendant(name)) return t;
    hd::GameObject* go = hd::GameObject::Find(name);
    return go ? go->transform() : nullptr;
}

void StageController::Setup(int stage_id, bool is_bonus, const BonusLevelData* bonus_row) {
    // Points wired in the asset win over the lookup by name. Both must be settled before
    // ShowTitleLogo, which places the logo from the start point.
    if (!_start_transform) _start_transform = FindPoint(kStartName);
    if (!_goal_transform) _goal_transform = FindPoint(kGoalName);
    ShowTitleLogo();

    // Cleared first, so a repeated set-up without a matching row does not keep the previous
    // stage's factor or row.
    _result_coin_correction = 1.0f;
    _stage_data.reset();
    if (is_bonus) {
        if (bonus_row) _result_coin_correction = bonus_row->result_coin_correction;
        return;
    }
    auto table = MasterDataManager::instance()->Get<MasterData_StageData>();
    if (const StageData* row = table ? table->Find(stage_id) : nullptr) {
        // This pointer aims at the row but shares ownership of the whole table, so the row stays
        // valid as long as the stage holds it.
        _stage_data = std::shared_ptr<const StageData>(table, row);
        _result_coin_correction = row->result_coin_correction;
    }
}

void StageController::ShowTitleLogo() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    hd::GameObject* logo = pack ? pack->Rent<hd::GameObject>(kTitleLogoName) : nullptr;
    _title_logo = logo;
    if (!logo) {
        hd::Log::Warning("stage", "no title logo \"{}\" to show", kTitleLogoName);
        return;
    }
    _logo_tweens = NUK::TweenUtility::GetTweens(logo);
    logo->SetActive(true);
    const hd::Vector3 start = _start_transform ? _start_transform->position() : hd::Vector3::zero();
    logo->transform()->setPosition(start + hd::Vector3(0, 0, kLogoDistance));
    // The tweens are reset before "in" plays, as a logo shown before may still stand where its
    // "out" left it.
    NUK::TweenUtility::Reset(_logo_tweens, "", false, true);
    NUK::TweenUtility::Play(_logo_tweens, "in", true);
}

hd::GameObject* StageController::titleLogo() const {
    return _title_logo.get();
}

NUK::Routine StageController::TitleLogoOut() {
    co_yield NUK::TweenUtility::PlayWhileEnd(_logo_tweens, "out");
    // The handle is checked after the wait because the logo may have gone while the tween ran.
    if (_title_logo) _title_logo->SetActive(false);
}

void StageController::Setup(const std::vector<Character*>& characters) {
    if (GimmickManager* g = gimmicks()) g->Setup(characters);
}

// A spawner once found is kept; a failed search is repeated on the next call.
GimmickManager* StageController::gimmicks() {
    if (!_gimmick_manager)
        if (hd::Transform* node = transform()->FindDescendant(kGimmickManagerName))
            _gimmick_manager = node->gameObject()->GetComponent<GimmickManager>();
    return _gimmick_manager.get();
}

bool StageController::TryGetPlayerStartPosition(hd::Vector3& position, hd::Quaternion& rotation) const {
    // Both outputs are filled even on failure, and SpawnBoost relies on that: it ignores the
    // result and then uses the world origin.
    if (!_player_start_potision) {
        position = hd::Vector3::zero();
        rotation = hd::Quaternion::identity();
        return false;
    }
    position = _player_start_potision->position();
    rotation = _player_start_potision->rotation();
    return true;
}

bool StageController::TryGetNPCStartPosition(std::vector<hd::Transform*>& points) const {
    points.clear();
    // Unset entries are skipped, so a point's place in the result can differ from its index in
    // _npc_start_potision.
    for (const auto& p : _npc_start_potision)
        if (p) points.push_back(p.get());
    return !points.empty();
}

bool StageController::TryGetNPCBeforeAssemblePosition(std::vector<hd::Vector3>& positions) const {
    return OffsetsFrom(_start_transform.get(), GameConstant::settings().NpcBeforeAssembleOffset, positions);
}

bool StageController::TryGetNPCAssemblePosition(std::vector<hd::Vector3>& positions) const {
    return OffsetsFrom(_start_transform.get(), GameConstant::settings().NpcAssembleOffset, positions);
}

float StageController::GetProgressRate(const Character& character, int index) const {
    const hd::Vector3 position = character.GetPosition();
    const hd::Transform* start = nullptr;
    // Index 0 is the player and the computer runners follow shifted by one, so index 3 reads
    // _npc_start_potision[2]. An index out of range leaves no start and gives 0.
    if (index == 0)
        start = _player_start_potision.get();
    else if (index > 0 && index - 1 < static_cast<int>(_npc_start_potision.size()))
        start = _npc_start_potision[index - 1].get();
    if (!start || !_goal_transform) return 0.0f;
    // The rate is the share of the start distance in both distances: 30 from the start and 90 from
    // the goal give 30 / 120 = 0.25. That keeps it within 0 and 1 even off the straight line,
    // though a runner past the goal drops below 1 again.
    const float a = hd::Vector3::Distance(start->position(), position);
    const float b = hd::Vector3::Distance(_goal_transform->position(), position);
    // A start point on the goal itself leaves nothing to measure.
    return a + b > 0.0f ? a / (a + b) : 0.0f;
}

MainCameraController::ProductionPoints StageController::productionPoints() const {
    return {_start_transform, _goal_transform, _production_start_offset, _production_goal_offset};
}

int StageController::GetEnvironmentId() const {
    return _environtment_id < 1 ? 1 : _environtment_id;
}

void StageController::SpawnBoost() {
    hd::Vector3 position;
    hd::Quaternion rotation;
    TryGetPlayerStartPosition(position, rotation);
    if (GimmickManager* g = gimmicks()) g->SpawnBoost(position);
}

void StageController::StartInGame() {
    if (GimmickManager* g = gimmicks()) g->StartInGame();
}

void StageController::EndInGame() {
    if (GimmickManager* g = gimmicks()) g->EndInGame();
}

const GimmickManager::GimmickList& StageController::GetGimmickList() const {
    // Static, so the reference returned without a spawner stays valid after the call.
    static const GimmickManager::GimmickList kNone;
    // Uses only a spawner already wired or found; being const, this call does not search for one.
    return _gimmick_manager ? _gimmick_manager->GetGimmickList() : kNone;
}

bool StageController::IsAnyCoinRemained() {
    // The search through the stage runs once; coins added afterwards are not seen.
    if (!_coins_collected) {
        std::vector<CoinObject*> found;
        gameObject()->GetComponentsInChildren<CoinObject>(found, true);
        _coins.assign(found.begin(), found.end());
        _coins_collected = true;
    }
    // A coin counts as gone when its object no longer exists or its component is disabled.
    for (const auto& coin : _coins)
        if (coin && coin->enabled()) return true;
    return false;
}

void StageController::OnCloned(const hd::CloneMap& map) {
    map.Remap(_player_start_potision);
    for (auto& p : _npc_start_potision) map.Remap(p);
    map.Remap(_gimmick_manager);
    map.Remap(_start_transform);
    map.Remap(_goal_transform);
    // The logo and coins were gathered at run time for the source stage, so the clone drops them
    // and finds its own; otherwise it would report on the source's coins.
    _title_logo = nullptr;
    _coins.clear();
    _coins_collected = false;
}
