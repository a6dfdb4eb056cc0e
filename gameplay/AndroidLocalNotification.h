#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/services/LocalNotifications.h"

// The game's wrapper over the device's local notifications: the story's delayed notifications, a
// fixed one-day reminder, and cancelling all. The first instance found serves the whole run (scene
// loads do not forget it).
// The type of a story notification, which picks its small icon and the icon's colour.
using LocalNotificationType = int;

class AndroidLocalNotification : public engine::Behaviour {
public:
    // The series name, the title of every notification in every language.
    static constexpr std::string_view Title = "Sallowmark";

    static AndroidLocalNotification* Share();
    static void Reset_Share();

    // The small icon's colour and picture of a story notification type; outside 0..5 white, message.
    struct Look {
        engine::Color color;
        engine::NotificationIcon icon;
    };
    static Look LookOf(LocalNotificationType type);

    // One notification `sec` seconds ahead with the text of `contentkey` in the current language.
    // Never replaces one scheduled earlier.
    void ScheduleNotification(double sec, std::string_view contentkey, LocalNotificationType type);
    // The fixed reminder, one day ahead.
    void ScheduleNotification();
    void CleanNotification();

private:
    static inline engine::Ref<AndroidLocalNotification> _Share;
};

ENGINE_REGISTER_COMPONENT(AndroidLocalNotification);
