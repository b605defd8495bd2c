/*
 * Picks the notification backend: Find is asked only when the desktop is wanted, and when it fails
 * the file-backed service is built instead, so the result is never null.
 */
#include "platform/device/NotificationService.h"

#include "platform/device/DesktopNotificationService.h"
#include "platform/device/FileNotificationService.h"

namespace hd {

std::unique_ptr<NotificationService> NotificationService::Create(const std::string& folder,
                                                                 bool use_desktop) {
    DesktopNotificationService::Programs programs;
    if (use_desktop && DesktopNotificationService::Find(programs))
        return std::make_unique<DesktopNotificationService>(folder, std::move(programs));
    return std::make_unique<FileNotificationService>(folder);
}

}  // namespace hd
