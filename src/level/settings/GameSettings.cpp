/*
 * Loads a GameSettings record from JSON, keeping the default of each field whose value is missing
 * or refused. LoadFile reads the bytes and hands the text to ReadJson, which checks the document's
 * outer shape and passes its root object to ReadObject. ReadObject follows the record's own
 * VisitFields list and calls itself for the nested zombie record. Problems go through Report and
 * are counted, but do not stop the remaining fields from being read.
 */
#include "level/settings/GameSettings.h"

#include <algorithm>
#include <type_traits>

#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/JsonValue.h"
#include "platform/io/Paths.h"

namespace {

using hd::json_value::Json;
constexpr std::string_view kTag = "GameSettings";
constexpr int kMaxDepth = 8;

void Report(std::string_view source, std::string_view field, const std::string& problem) {
    hd::Log::Error(kTag, "{}: {}: {}; the default is kept", source, field, problem);
    hd::EventLog::Emit("settings_error", {{"source", source}, {"field", field}, {"problem", problem}});
}

// Reads the fields of one JSON object into a record with VisitFields, reporting per field.
template <class Record>
int ReadObject(const Json& object, std::string_view source, const std::string& prefix, Record& record) {
    // Includes the problems found in nested records, so the outermost call returns the total.
    int problems = 0;
    std::vector<std::string> known;
    Record::VisitFields(record, [&](const char* name, auto& field, const SettingRange& range) {
        // Noted before the lookup, so the list holds the names of absent fields too; the
        // unknown-key pass below depends on it being complete.
        known.emplace_back(name);
        const std::string full = prefix + name;
        auto it = object.find(name);
        // Leaves the visitor for this field only; the walk goes on with the next one.
        if (it == object.end()) return;
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, ZombieSetting>) {
            if (!it->is_object()) {
                Report(source, full, "expected an object");
                ++problems;
                return;
            }
            // The longer prefix makes reports read like "zombieSettings.clingRange".
            problems += ReadObject(*it, source, full + ".", field);
        } else {
            // Read into a copy, so a failed or out-of-range read leaves the default whole. With
            // GimmickSpawnRate at 1.5 the report says "1.5 is out of range, expected from 0 to 1"
            // and the field stays 0.5.
            Field value = field;
            if (std::string expected = hd::json_value::Read(*it, value); !expected.empty()) {
                Report(source, full, "expected " + expected);
                ++problems;
            } else if (std::string outside = range.Outside(value); !outside.empty()) {
                Report(source, full, outside + " is out of range, expected " + range.Describe());
                ++problems;
            } else {
                field = std::move(value);
            }
        }
    });
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
            Report(source, prefix + it.key(), "unknown key");
            ++problems;
        }
    }
    return problems;
}

}  // namespace

int GameSettings::ClampParameterLevel(int level) const {
    // The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when the
    // bounds cross. With the default maximum of 30, level 45 gives 30 and level 0 gives 1.
    return std::clamp(level, 1, std::max(1, PameterLevelMax));
}

int GameSettings::ReadJson(std::string_view text, std::string_view source, GameSettings& out) {
    auto doc = hd::json_value::Parse(text, kMaxDepth);
    if (!doc) {
        Report(source, "(file)", "not valid JSON: " + doc.error());
        // A document that fails as a whole counts as one problem, and `out` is left untouched.
        return 1;
    }
    if (!doc.value().is_object()) {
        Report(source, "(file)", "expected a JSON object");
        return 1;
    }
    return ReadObject(doc.value(), source, "", out);
}

std::shared_ptr<const GameSettings> GameSettings::LoadFile(const std::string& path) {
    auto settings = std::make_shared<GameSettings>();
    auto bytes = hd::Files::ReadAll(path, 1u << 20);
    if (!bytes) {
        Report(path, "(file)", bytes.error());
        // A failed read still returns a full record of defaults, so callers get no null pointer.
        return settings;
    }
    // The count is dropped because each problem has already been reported.
    ReadJson(hd::ToText(bytes.value()), path, *settings);
    return settings;
}

std::string GameSettings::DefaultPath() {
    return hd::Paths::assetsPath() + "/settings/GameSettings.json";
}
