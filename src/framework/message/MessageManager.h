#pragma once
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include "framework/message/ControlCodeStore.h"
#include "framework/routine/IRoutine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace NUK {

/// The message catalogue: every player-visible text by number, in the current language.
class MessageManager final : public hd::Component {
public:
    enum class eLanguage : int { JP = 0, US = 1, KO = 2, TW = 3, Max = 4 };
    enum class eResourceType : int { Game = 0, Max = 1 };

    static constexpr std::string_view RESOURCES_PATH = "AssetBundles/InApp/Message";

    /// The registered manager; else the first one in the loaded scenes; else a new scene object
    /// "MessageManager" with one.
    static MessageManager* instance();

    eLanguage language() const { return _language; }
    void set_language(eLanguage language) { _language = language; }

    /// "<code>_msg_game" for Game, empty for any other type.
    static std::string GetResourceFileName(eLanguage language, eResourceType resource_type);
    /// "JP", "US", "KO", "TW"; empty outside them.
    static std::string_view GetLanguageCode(eLanguage language);

    /// Empties the table and starts loading the game messages; wait on waitLoading().
    void LoadAll();
    /// Loads one message file of the current language into the table.
    Routine Load(eResourceType resource_type);
    /// Parses a message file's text into the table (the first line of an id wins).
    void AddTable(std::string_view text);
    void Clear() { _message_table.clear(); }

    /// The text of the id (empty if unknown); with is_replace_control_code the user codes it uses
    /// are filled in (and consumed), then the global ones.
    std::string GetMessage(int message_id, bool is_replace_control_code);

    bool isLoading() const { return _loading_count > 0; }
    /// A wait that runs while messages are loading (a new one each call, so it can be waited on again).
    Routine waitLoading();
    std::size_t count() const { return _message_table.size(); }

    ControlCodeStore& userControlCode() { return _user_control_code; }
    ControlCodeStore& globalControlCode() { return _global_control_code; }

    /// The parsing rules of message files, for any table.
    static void ConvertMessageData(std::string_view text, absl::flat_hash_map<int, std::string>& table);

private:
    static inline hd::Ref<MessageManager> _instance;
    eLanguage _language = eLanguage::US;
    absl::flat_hash_map<int, std::string> _message_table;
    ControlCodeStore _user_control_code;
    ControlCodeStore _global_control_code;
    int _loading_count = 0;
};

}  // namespace NUK
