// The Main scene carries the notification wrapper: branch 12's reminder reaches the device's service.
#include <gtest/gtest.h>

#include "engine/services/LocalNotifications.h"
#include "engine/services/Services.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/AndroidLocalNotification.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/HostFixture.h"

namespace {

// Enters branch 12 with a recording double standing in for the notification service, fires one
// story trigger by its ID and checks the single request that arrives: its delay, text and icon.
// The destructor resets the services, so the double does not stay installed for the next test.
class MainSceneNotification : public MainSceneFixture {
protected:
    ~MainSceneNotification() override { engine::Services::resetAll(); }
};

TEST_F(MainSceneNotification, TheStorysReminderIsScheduledOnTheDevice) {
    // Installed before Enter, so both the scene load and the trigger run with the double already
    // in place.
    auto device = engine::Services::installDouble<engine::ScriptedLocalNotifications>();
    Enter(12);
    ASSERT_NE(AndroidLocalNotification::Share(), nullptr);
    GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1209");
    ASSERT_EQ(device->scheduled.size(), 1u);
    EXPECT_DOUBLE_EQ(device->scheduled[0].delaySeconds, 3600);
    EXPECT_EQ(device->scheduled[0].text, Common_Valuable::GetTextByKey("Notify_Ch1_Return"));
    EXPECT_EQ(device->scheduled[0].smallIcon, engine::NotificationIcon::Clock);
}

}  // namespace
