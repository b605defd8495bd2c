// Settings files: any text gives a record in which every field holds its default or a value of
// its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include "level/settings/GameSettings.h"
#include "platform/core/Log.h"

namespace {

template <class Record>
bool InRange(const Record& record) {
    bool ok = true;
    Record::VisitFields(record, [&](const char*, const auto& field, const SettingRange& range) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, ZombieSetting>)
            ok = ok && InRange(field);
        else
            ok = ok && range.Outside(field).empty();
    });
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = [] {
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)silenced;
    GameSettings settings;
    GameSettings::ReadJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", settings);
    if (!InRange(settings)) std::abort();
    return 0;
}
