#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "foundation/FlurryLogEvent.h"

// The game's one road to the analytics service. The operations are static and work without an
// instance; the first instance found serves the whole run and a later copy destroys itself. The app
// key is a setting (settings/analytics.json) and never reaches a log.
class CustomFlurryAnalyticsManager : public engine::Behaviour {
public:
    static CustomFlurryAnalyticsManager* Share();
    static void Reset_Share();

    // The analytics app key: 20 upper-case letters and digits, read once from the settings.
    static const std::string& apiKey();

    // `enableLogging` does not change the session: the service's own logging is always verbose.
    static void startSession(std::string_view apiKey, bool enableLogging);
    static void logEvent(std::string_view eventName, bool isTimed);
    static void logEvent(std::string_view eventName, const std::map<std::string, std::string>& parameters,
                         bool isTimed);
    // An event sent by value goes by its name.
    static void logEvent(FlurryLogEvent event, bool isTimed);

    static bool isFlurryOn() { return true; }
    // The service's other operations; the game uses none of them.
    static void onEndSession() {}
    static void addUserCookie(std::string_view, std::string_view) {}
    static void clearUserCookies() {}
    static void setContinueSessionMillis(long) {}
    static void onPageView() {}
    static void onError(std::string_view, std::string_view, std::string_view) {}
    static void setLogEnabled(bool) {}
    static void endTimedEvent(std::string_view) {}
    static void endTimedEvent(std::string_view, const std::map<std::string, std::string>&) {}
    static void setUserID(std::string_view) {}
    static void setAge(int) {}

    void Awake() override;
    void OnDestroy() override;
};

ENGINE_REGISTER_COMPONENT(CustomFlurryAnalyticsManager);
