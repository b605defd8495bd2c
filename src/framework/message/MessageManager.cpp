/*
 * Loads the message file of the current language from an asset bundle and answers lookups by id.
 * LoadAll empties the table and starts Load, which parses the file into it through AddTable and
 * ConvertMessageData. GetMessage then fills placeholders from the user codes and after them from
 * the global ones. A count of running loads is what isLoading and waitLoading look at.
 */
#include "framework/message/MessageManager.h"

#include <charconv>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/routine/Co.h"
#include "framework/routine/ConditionWait.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/World.h"

namespace NUK {
namespace {

// A decimal integer with optional surrounding white space and sign, as an id field allows.
bool ParseId(std::string_view field, int& id) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!field.empty() && space(field.front())) field.remove_prefix(1);
    while (!field.empty() && space(field.back())) field.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so one plus is dropped here: "+12" gives 12,
    // while "++12" is refused.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+') return false;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), id);
    // Requiring the end of the field refuses "12a", and the error code refuses numbers that do not
    // fit an int.
    return ec == std::errc() && end == field.data() + field.size();
}

}  // namespace

MessageManager* MessageManager::instance() {
    if (MessageManager* m = _instance.get()) return m;
    MessageManager* found = nullptr;
    if (hd::World* world = hd::World::currentOrNull()) found = world->FindObjectOfType<MessageManager>();
    if (!found) found = hd::GameObject::Create("MessageManager")->AddComponent<MessageManager>();
    _instance = found;
    return found;
}

Routine MessageManager::waitLoading() {
    // A destroyed manager loads nothing, so the wait ends with it.
    return ConditionWait::Make([self = hd::Ref<MessageManager>(this)] {
        // The Ref is captured instead of a plain pointer because the wait can outlive the manager.
        const MessageManager* m = self.get();
        return m != nullptr && m->_loading_count > 0;
    });
}

std::string_view MessageManager::GetLanguageCode(eLanguage language) {
    switch (language) {
        case eLanguage::JP: return "JP";
        case eLanguage::US: return "US";
        case eLanguage::KO: return "KO";
        case eLanguage::TW: return "TW";
        default: return "";
    }
}

std::string MessageManager::GetResourceFileName(eLanguage language, eResourceType resource_type) {
    if (resource_type != eResourceType::Game) return {};
    return std::string(GetLanguageCode(language)) + "_msg_game";
}

void MessageManager::LoadAll() {
    _message_table.clear();
    Co::Run(Load(eResourceType::Game), Co::eType::Update, gameObject());
}

Routine MessageManager::Load(eResourceType resource_type) {
    // Held from before the first co_yield, so that a wait begun while the bundle or the asset is
    // pending does not end early.
    auto loading = hd::HoldCount(this, _loading_count);
    auto loader = AssetBundleLoader::Create(std::string(RESOURCES_PATH));
    co_yield loader->waitReady();
    // The language is read after the bundle wait, so a set_language call made during that wait
    // still decides which file is loaded.
    const std::string file_name = GetResourceFileName(_language, resource_type);
    std::shared_ptr<const hd::TextAsset> asset;
    co_yield loader->LoadAssetRoutine<hd::TextAsset>(file_name, [&asset](auto loaded) { asset = std::move(loaded); });
    // No co_yield follows this release, so the table is filled within the same step of the
    // routine.
    loading.Run();
    if (asset) {
        const std::size_t before = _message_table.size();
        AddTable(asset->text());
        if (_message_table.size() == before) {
            // Every line was skipped: a damaged or wrong file, which would leave the screens blank.
            hd::Log::Error("Message", "the message file {} holds no message lines", file_name);
            hd::EventLog::Emit("error", {{"source", "messages"}, {"asset", file_name}, {"message", "no message lines"}});
        }
        hd::EventLog::Emit("messages", {{"count", _message_table.size()}});
    } else {
        // Every lookup then gives the empty string: the game runs on, without its texts.
        hd::Log::Error("Message", "the message file {} is missing from {}", file_name, RESOURCES_PATH);
        hd::EventLog::Emit("error", {{"source", "messages"}, {"asset", file_name}, {"message", "missing"}});
    }
    loader->Dispose();
}

void MessageManager::AddTable(std::string_view text) { ConvertMessageData(text, _message_table); }

void MessageManager::ConvertMessageData(std::string_view text, absl::flat_hash_map<int, std::string>& table) {
    if (text.empty()) return;
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    std::string_view rest = clean;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // For a last line without a newline, end is npos and substr takes all that remains.
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t bar = line.find('|');
        int id = 0;
        // Lines without a valid id, blank ones included, are skipped. A line with no bar is all
        // id: "42" stores an empty message under 42.
        if (!ParseId(line.substr(0, bar), id)) continue;
        std::string message;
        if (bar != std::string_view::npos) {
            // Only the first bar separates the id: "7|Hello|World" stores under 7 the words Hello
            // and World on two lines.
            message.assign(line.substr(bar + 1));
            for (char& c : message)
                if (c == '|') c = '\n';  // "|" inside a message is a line break
        }
        // An id already in the table keeps its text, also when it came from an earlier AddTable
        // call, so replacing texts needs a Clear first.
        table.try_emplace(id, std::move(message));
    }
}

std::string MessageManager::GetMessage(int message_id, bool is_replace_control_code) {
    auto it = _message_table.find(message_id);
    if (it == _message_table.end()) return {};
    if (!is_replace_control_code) return it->second;
    // Replace works on a copy, so the table keeps its placeholders for the next lookup. The user
    // store goes first and therefore wins for a number both stores hold; global codes inside a
    // user text are filled by the second pass.
    std::string text = _user_control_code.Replace(it->second, true);
    return _global_control_code.Replace(std::move(text), false);
}

}  // namespace NUK
