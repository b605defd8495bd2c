/*
 * Binds the two live records to their stored names and starts their loads and saves. Load
 * callbacks move the decoded record into the holder, while saves pass a pointer to the member,
 * which must outlive the routine.
 */
#include "data/save/SaveDataHolder.h"

#include "framework/routine/Co.h"
#include "platform/app/EventLog.h"

namespace {
constexpr std::string_view kSystem = "system";
constexpr std::string_view kWelcome = "welcome";
}  // namespace

NUK::Routine SaveDataHolder::SystemLoad() {
    return Load<SystemSaveData>(
        std::string(kSystem), [this](SystemSaveData&& data) { system_data = std::move(data); }, true);
}

NUK::Routine SaveDataHolder::WelcomeLoad() {
    return Load<WelcomeBackSaveData>(
        std::string(kWelcome), [this](WelcomeBackSaveData&& data) { welcom_data = std::move(data); }, true);
}

void SaveDataHolder::SystemSave() {
    // Without force_save a failed write is not repeated.
    NUK::Co::Run(Save<SystemSaveData>(std::string(kSystem), &system_data, false), NUK::Co::eType::Update,
                 gameObject());
}

void SaveDataHolder::WelcomeSave() {
    NUK::Co::Run(
        Save<WelcomeBackSaveData>(std::string(kWelcome), welcom_data ? &*welcom_data : nullptr, false),
        NUK::Co::eType::Update, gameObject());
}

void SaveDataHolder::Finish(std::string_view event, std::string_view path, eResult result) {
    _result = result;
    hd::EventLog::Emit(event, {{"name", path}, {"result", SaveDataBase::ResultName(result)}});
}
