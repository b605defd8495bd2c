/*
 * Turns a skin id into a model on the runner. An id is first checked against the skin table, then
 * mapped through the save record to a resource id, which names the model rented from the pack. The
 * loader holds one rented rig at a time and hands it back only once its replacement is in hand, so
 * a failed load leaves the runner with its old model.
 */
#include "level/runner/PlayerSkinLoader.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SystemSaveData.h"
#include "framework/menu/ResourcePack.h"
#include "level/runner/RunnerEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
constexpr std::string_view kLogTag = "skin";
constexpr int kFallbackSkin = 1;

// A skin that is listed but not open counts as not owned.
bool Owns(const SystemSaveData& record, int skin_id) {
    // Looked up without FindSkin, which would add the skin to the record.
    return std::any_of(record.skinList.begin(), record.skinList.end(),
                       [&](const SaveData_Skin& s) { return s.id == skin_id && s.isOpen; });
}
}  // namespace

std::string PlayerSkinLoader::ModelName(int resource_id) {
    // Pads to at least two digits: 7 gives "Skin_07", 123 gives "Skin_123".
    return fmt::format("Skin_{:02}", resource_id);
}

int PlayerSkinLoader::KnownSkin(int skin_id) {
    if (!MasterDataManager::IsAvailable()) return skin_id;
    const auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
    // With no table, or an empty one, there is nothing to check against, so the id passes
    // unchanged.
    if (!skins || skins->rows().empty() || skins->Find(skin_id)) return skin_id;
    hd::Log::Warning(kLogTag, "skin {} is not in the skin table; skin {} is worn instead", skin_id,
                     kFallbackSkin);
    return kFallbackSkin;
}

int PlayerSkinLoader::RaceSkinId(int skin_id, SystemSaveData& record) {
    if (skin_id <= 0) {
        // This writes to the caller's record, so the default becomes the worn skin there too.
        if (record.chara_skinId <= 0) record.chara_skinId = kFallbackSkin;
        skin_id = record.chara_skinId;
    }
    return KnownSkin(skin_id);
}

bool PlayerSkinLoader::LoadModel(int skin_id, const SystemSaveData& record) {
    const int resource_id = record.GetReourceIdFromMasterData(skin_id);
    // Compares resource ids, not skin ids: two skins that share a model cause no swap.
    if (_rig && _rig->GetResourceId() == resource_id) return false;
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    const std::string name = ModelName(resource_id);
    hd::GameObject* model = pack ? pack->Rent<hd::GameObject>(name) : nullptr;
    auto* next = model ? model->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
    if (!next) {
        // A rented object without the controller is still on loan and has to go back before giving
        // up.
        if (model) pack->Return(model);
        hd::Log::Error(kLogTag, "no runner model {} for skin {}; the runner keeps its model", name, skin_id);
        return false;
    }
    if (_rig) {
        // The tint is cleared before the return, or the next renter of this pooled model would get
        // it dark.
        _rig->SetColorDark(false);
        pack->Return(_rig->gameObject());
    }
    _rig = next;
    model->SetActive(true);
    next->SetupPlayable(_runner.get(), _layer);
    return true;
}

bool PlayerSkinLoader::ChangeSkinUI(int skin_id, bool play_effect, const SystemSaveData& record) {
    // The record is const here, so unlike RaceSkinId nothing is stored when its worn id is 0 or
    // less.
    skin_id = KnownSkin(skin_id > 0 ? skin_id : record.chara_skinId);
    const bool swapped = LoadModel(skin_id, record);
    if (swapped && play_effect) RunnerEffect::PlayAttached(kSwapEffect, _runner.get(), kSwapEffectOffset);
    // Set even without a swap, since the new skin may share the model yet differ in ownership.
    if (_rig) _rig->SetColorDark(!Owns(record, skin_id));
    return swapped;
}
