#pragma once
#include <string>
#include <vector>

namespace NUK {

/// Message lookups that fill the placeholders "[%0000]", "[%0001]", ... with the given texts.
class MessegeManagerUtility {
public:
    static std::string ToMessage(int message_id);
    /// Placeholder i takes caset_messages[i].
    static std::string ToMessage(int message_id, const std::vector<std::string>& caset_messages);
    /// Placeholder i takes the message caset_message_ids[i].
    static std::string ToMessage(int message_id, const std::vector<int>& caset_message_ids);
};

}  // namespace NUK
