#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

class AndroidLocalNotification;

// The local notifications of the other platform the game could be built for: an empty counterpart
// that holds only its instance. Unlike the Android wrapper it is forgotten before each scene load.
class IOSLocalNotification : public engine::Behaviour {
public:
    static IOSLocalNotification* Share();
    static void Reset_Share();

private:
    static inline engine::Ref<IOSLocalNotification> _Share;
};

// The platform the game runs on picks its notification wrapper.
enum class NotificationPlatform { Android, IOS };

struct LocalNotificationPlatform {
    // Android unless a build or test says otherwise.
    static NotificationPlatform Current();
    static void Use(NotificationPlatform platform);
    // The wrapper that schedules on this platform: the Android one, or none where the counterpart
    // schedules nothing (logged, once per ask).
    static AndroidLocalNotification* Scheduler();
};

ENGINE_REGISTER_COMPONENT(IOSLocalNotification);
