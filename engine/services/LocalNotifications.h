#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class NotificationIcon { Bell, Clock, Event, Heart, Message, Star };

struct LocalNotification {
    double delaySeconds = 0;
    std::string title;
    std::string text;
    Color color = Color::white();
    NotificationIcon smallIcon = NotificationIcon::Message;
};

// The device's notification service. The app's own icon is always the large picture.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    // Returns an id, or -1 when the service refused.
    virtual int schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
};

// Without a device service: keeps what was scheduled, in memory, and logs it.
class LocalNotificationsInMemory final : public LocalNotifications {
public:
    int schedule(const LocalNotification& notification) override;
    void cancelAll() override { pending.clear(); }
    std::vector<LocalNotification> pending;
};

class ScriptedLocalNotifications final : public LocalNotifications {
public:
    bool refuse = false;
    std::vector<LocalNotification> scheduled;
    int cancelAllCount = 0;

    int schedule(const LocalNotification& notification) override;
    void cancelAll() override;
};

}  // namespace engine
