/*
 * Keeps scheduled notifications in plain vectors; nothing here waits for the delay or displays
 * anything.
 */
#include "engine/services/LocalNotifications.h"

#include "engine/Log.h"

namespace engine {

int LocalNotificationsInMemory::schedule(const LocalNotification& notification) {
    pending.push_back(notification);
    Log::info("notification in " + std::to_string(notification.delaySeconds) + " s: " + notification.title);
    // The id is the list's new size, so the first is 1, and numbering restarts there after
    // cancelAll.
    return static_cast<int>(pending.size());
}

int ScriptedLocalNotifications::schedule(const LocalNotification& notification) {
    if (refuse) return -1;
    scheduled.push_back(notification);
    return static_cast<int>(scheduled.size());
}

void ScriptedLocalNotifications::cancelAll() {
    ++cancelAllCount;
    scheduled.clear();
}

}  // namespace engine
