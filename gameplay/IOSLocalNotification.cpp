/*
 * Answers which wrapper schedules local notifications, from one switchable platform value that
 * starts as Android. Scheduler hands out the Android wrapper or null, so its callers must be ready
 * for null.
 */
#include "gameplay/IOSLocalNotification.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/AndroidLocalNotification.h"

namespace {

NotificationPlatform& Platform() {
    static NotificationPlatform platform = NotificationPlatform::Android;
    return platform;
}

}  // namespace

IOSLocalNotification* IOSLocalNotification::Share() {
    auto& stored = _Share;
    // A failed search leaves the reference empty, so the next call searches the scene again. The
    // reset hook is registered with each search, whether or not it finds anything.
    if (!stored) {
        stored.reset(engine::FindObjectOfType<IOSLocalNotification>());
        Common_Valuable::SetShareReset(ShareHost::IOSLocalNotification, &IOSLocalNotification::Reset_Share);
    }
    return stored.get();
}

void IOSLocalNotification::Reset_Share() { _Share.reset(); }

NotificationPlatform LocalNotificationPlatform::Current() { return Platform(); }

void LocalNotificationPlatform::Use(NotificationPlatform platform) { Platform() = platform; }

AndroidLocalNotification* LocalNotificationPlatform::Scheduler() {
    if (Platform() == NotificationPlatform::Android) return AndroidLocalNotification::Share();
    // A missing wrapper only adds this warning; the answer is null either way.
    if (!IOSLocalNotification::Share()) engine::Log::warning("local notification: the scene has no wrapper");
    engine::Log::info("local notification: this platform's wrapper schedules nothing");
    return nullptr;
}
