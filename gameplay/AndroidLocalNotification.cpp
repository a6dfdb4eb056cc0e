/*
 * Builds local notifications from a delay, a text, a colour and an icon and hands them to the
 * engine's notification service. Both ScheduleNotification overloads end in Schedule, which adds
 * the common title. Share looks the component up and keeps it in a static reference until
 * Reset_Share clears it.
 */
#include "gameplay/AndroidLocalNotification.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/Services.h"
#include "foundation/Common_Valuable.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kYellow{1, 0.9215686f, 0.0156863f, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr double kOneDaySeconds = 24.0 * 60 * 60;

void Schedule(double sec, std::string text, engine::Color color, engine::NotificationIcon icon) {
    engine::LocalNotification notification;
    notification.delaySeconds = sec;
    notification.title = std::string(AndroidLocalNotification::Title);
    notification.text = std::move(text);
    notification.color = color;
    notification.smallIcon = icon;
    // A negative result counts as a refusal. It is logged and not passed on, so callers cannot
    // tell that nothing was scheduled.
    if (engine::Services::notifications().schedule(notification) < 0)
        engine::Log::warning("local notification: the device refused '" + notification.text + "'");
}

}  // namespace

AndroidLocalNotification* AndroidLocalNotification::Share() {
    auto& stored = _Share;
    // An empty reference triggers a new search, so a failed search is repeated on the next call;
    // the result can be null.
    if (!stored) stored.reset(engine::FindObjectOfType<AndroidLocalNotification>());
    return stored.get();
}

void AndroidLocalNotification::Reset_Share() { _Share.reset(); }

AndroidLocalNotification::Look AndroidLocalNotification::LookOf(LocalNotificationType type) {
    using Icon = engine::NotificationIcon;
    switch (type) {
        case 0: return {kYellow, Icon::Bell};
        case 1: return {kWhite, Icon::Clock};
        case 2: return {kBlue, Icon::Event};
        case 3: return {kRed, Icon::Heart};
        case 4: return {kBlue, Icon::Message};
        case 5: return {kYellow, Icon::Star};
        default: return {kWhite, Icon::Message};
    }
}

void AndroidLocalNotification::ScheduleNotification(double sec, std::string_view contentkey,
                                                    LocalNotificationType type) {
    const Look look = LookOf(type);
    // The text is looked up now, not at delivery, so a later language change does not reach a
    // notification already scheduled.
    Schedule(sec, Common_Valuable::GetTextByKey(contentkey), look.color, look.icon);
}

void AndroidLocalNotification::ScheduleNotification() {
    // Literal text instead of a key, and a red message icon, a pairing LookOf gives for no type.
    Schedule(kOneDaySeconds, "你係唔係收埋左200萬係手機到！", kRed, engine::NotificationIcon::Message);
}

void AndroidLocalNotification::CleanNotification() { engine::Services::notifications().cancelAll(); }
