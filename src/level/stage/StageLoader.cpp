/*
 * Turns a level's stage choice into a live stage object. Choose maps the progress number to an
 * asset, and Load fetches that asset's text from the bundle, parses it into a template, retries
 * with normal stage 1 if that fails, and hands an instance of the template to the callback.
 * Problems are passed to Report and not thrown. A stage that fails CheckRaceable is reported too,
 * yet it is still delivered.
 */
#include "level/stage/StageLoader.h"

#include <fmt/format.h>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "level/stage/StageController.h"
#include "platform/app/EventLog.h"
#include "platform/content/AssetText.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/ScopeExit.h"

std::string StageChoice::AssetName() const {
    return StageLoader::AssetName(number, is_bonus && !is_stand_in);
}

// The number is padded to at least three digits: 7 gives "Stage_007" and 1234 gives "Stage_1234".
std::string StageLoader::AssetName(int number, bool is_bonus) {
    return fmt::format("{}_{:03}", is_bonus ? "Bonus" : "Stage", number);
}

StageChoice StageLoader::Choose(int stage, bool is_bonus, const MasterData_BonusLevelData* bonus_table) {
    StageChoice choice;
    choice.is_bonus = is_bonus;
    if (!is_bonus) {
        choice.number = stage;
        return choice;
    }
    // Without a table, or without a matching row, a bonus choice stays at number 1 with a null
    // bonus_row.
    if (!bonus_table) return choice;
    // The scan does not stop at the first match. For stage 6 it looks for level 5, and if two such
    // rows hold bonus_level 2 and then 4, the choice ends at 4.
    for (const auto& row : bonus_table->bonusLevelData)
        if (row.level == stage - 1) {
            choice.number = row.bonus_level;
            // The row is copied into an object of its own, so the choice stays valid after the
            // table is gone.
            choice.bonus_row = std::make_shared<const MasterData_BonusLevelData::BonusLevelData>(row);
        }
    return choice;
}

void StageLoader::Report(std::string_view stage_name, std::string_view reason) {
    hd::Log::Error("stage", "{}: {}", stage_name, reason);
    hd::EventLog::Emit("error", {{"source", "stage"}, {"asset", stage_name}, {"message", reason}});
}

std::string StageLoader::CheckRaceable(const StageController& stage) {
    hd::Vector3 position;
    hd::Quaternion rotation;
    std::vector<hd::Transform*> starts;
    if (!stage.TryGetPlayerStartPosition(position, rotation)) return "it has no player start point";
    if (!stage.TryGetNPCStartPosition(starts)) return "it has no start points for the computer runners";
    // Both calls share this vector and its contents are dropped: only their success matters here.
    std::vector<hd::Vector3> assemble;
    if (!stage.TryGetNPCBeforeAssemblePosition(assemble) || !stage.TryGetNPCAssemblePosition(assemble))
        return "the settings give no assemble offsets for the computer runners";
    return {};
}

namespace {

// The stage template of one asset, or the reason there is none.
std::unique_ptr<hd::GameObject> Parse(const std::shared_ptr<const hd::TextAsset>& asset,
                                      const std::string& name, std::string& reason) {
    if (!asset) {
        reason = fmt::format("there is no such stage in \"{}\"", StageLoader::kBundlePath);
        return nullptr;
    }
    hd::LayoutResult layout =
        hd::LayoutLoader::LoadFromText(asset->text(), std::string(StageLoader::kBundlePath) + "/" + name);
    if (!layout) {
        reason = layout.error;
        return nullptr;
    }
    // Load depends on this check, since it dereferences the instance's controller without testing
    // it.
    if (!layout.root->GetComponent<StageController>()) {
        reason = "its root has no StageController";
        return nullptr;
    }
    return std::move(layout.root);
}

}  // namespace

NUK::Routine StageLoader::Load(StageChoice choice, hd::Transform* parent,
                               std::function<void(StageController*, const StageChoice&)> done) {
    // The parent may be destroyed while the routine is suspended. The Ref then tests as null,
    // where the raw pointer would dangle.
    hd::Ref<hd::Transform> parent_ref = parent;
    auto loader = NUK::AssetBundleLoader::Create(kBundlePath);
    // Covers the ways out that never reach the explicit Run below, such as the routine being
    // destroyed while it waits at a co_yield.
    hd::ScopeExit release([loader] { loader->Dispose(); });
    co_yield loader->waitReady();

    std::unique_ptr<hd::GameObject> original;
    for (int attempt = 0; attempt < 2 && !original; ++attempt) {
        const std::string name = choice.AssetName();
        std::shared_ptr<const hd::TextAsset> asset;
        co_yield loader->LoadAssetRoutine<hd::TextAsset>(name, [&asset](auto a) { asset = std::move(a); });
        std::string reason;
        original = Parse(asset, name, reason);
        if (original) break;
        Report(name, reason);
        // Bonus stage 1 still gets its second pass, because "Bonus_001" and "Stage_001" are
        // different assets.
        if (choice.is_stand_in || (choice.number == 1 && !choice.is_bonus))
            break;  // stage 1 itself is broken
        // Normal stage 1 stands in, also for a bonus stage.
        choice.number = 1;
        choice.is_stand_in = true;
    }
    release.Run();
    // A null parent from the start is allowed. Only a parent that was given and has since gone
    // counts as a failure.
    if (!original || (parent && !parent_ref)) {
        done(nullptr, choice);
        co_return;
    }
    original->setName(choice.AssetName());
    hd::GameObject* go = hd::Instantiate(*original, parent_ref.get());
    auto* stage = go->GetComponent<StageController>();
    if (std::string reason = CheckRaceable(*stage); !reason.empty()) Report(choice.AssetName(), reason);
    done(stage, choice);
}
