/*
 * Looks up messages through the shared MessageManager, after putting the given texts into its user
 * code store with their index as the code number. The store must be filled before the final
 * GetMessage, which consumes the codes it uses.
 */
#include "framework/message/MessegeManagerUtility.h"

#include "framework/message/MessageManager.h"

namespace NUK {

std::string MessegeManagerUtility::ToMessage(int message_id) {
    return MessageManager::instance()->GetMessage(message_id, true);
}

// With {"Sword", "3"} the message "[%0001] x [%0000]" becomes "3 x Sword".
std::string MessegeManagerUtility::ToMessage(int message_id, const std::vector<std::string>& caset_messages) {
    MessageManager* manager = MessageManager::instance();
    for (std::size_t i = 0; i < caset_messages.size(); ++i)
        manager->userControlCode().Add(static_cast<int>(i), caset_messages[i]);
    return manager->GetMessage(message_id, true);
}

std::string MessegeManagerUtility::ToMessage(int message_id, const std::vector<int>& caset_message_ids) {
    MessageManager* manager = MessageManager::instance();
    for (std::size_t i = 0; i < caset_message_ids.size(); ++i)
        manager->userControlCode().Add(static_cast<int>(i), ToMessage(caset_message_ids[i]));
    return manager->GetMessage(message_id, true);
}

}  // namespace NUK
