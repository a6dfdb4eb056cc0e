/*
 * Runs a permission request through the four modes and checks both the answer and what the file
 * holds afterwards. A request answers through callbacks queued on the main thread, so `ask` drains
 * that queue and hands back the names of the callbacks that ran. A second object on the same file
 * then stands for the next launch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/MainThreadQueue.h"
#include "engine/services/PhoneRuntimePermissions.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PhoneRuntimePermissions;
using Mode = PhoneRuntimePermissions::Mode;

class PhoneRuntimePermissionsTest : public support::EngineFixture {
protected:
    std::filesystem::path file() const { return dataDir() / "permissions.txt"; }

    // Asks for `permission` and returns the answers, by name of the callback.
    static std::vector<std::string> ask(PhoneRuntimePermissions& phone, const std::string& permission) {
        std::vector<std::string> answers;
        // The callbacks hold `answers` by reference, so the queue has to be drained before this
        // function returns.
        engine::PermissionCallbacks callbacks{[&](const std::string&) { answers.push_back("granted"); },
                                              [&](const std::string&) { answers.push_back("denied"); },
                                              [&](const std::string&) { answers.push_back("forever"); }};
        const std::vector<std::string> list{permission};
        phone.request(list, callbacks);
        EXPECT_TRUE(answers.empty()) << "answers come later, on the main thread";
        engine::MainThreadQueue::drain();
        return answers;
    }
};

TEST_F(PhoneRuntimePermissionsTest, EachModeAnswersAsAPhoneAndOnlyAGrantIsKept) {
    struct Case {
        const char* text;
        bool grantedBefore;
        const char* answer;
        bool keptForNextLaunch;
    };
    for (const Case c : {Case{"granted", true, "granted", true}, Case{"ask", false, "granted", true},
                         Case{"deny", false, "denied", false}, Case{"forever", false, "forever", false}}) {
        SCOPED_TRACE(c.text);
        // A grant kept by an earlier case would make the next one start out granted, so each case
        // begins without the file.
        std::filesystem::remove(file());
        Mode mode{};
        ASSERT_TRUE(PhoneRuntimePermissions::ParseMode(c.text, mode));
        auto phone = std::make_shared<PhoneRuntimePermissions>(mode, file());
        EXPECT_EQ(phone->isGranted("storage"), c.grantedBefore);
        EXPECT_EQ(ask(*phone, "storage"), std::vector<std::string>{c.answer});
        // The next launch asks nothing when the grant was kept.
        PhoneRuntimePermissions next(Mode::Deny, file());
        // Only the "ask" case expects true. For "granted" the mode test turns the table's true
        // into false, as that grant comes from the mode and is not written down.
        EXPECT_EQ(next.isGranted("storage"), c.keptForNextLaunch && mode != Mode::Granted)
            << "the file keeps it";
    }
    Mode mode{};
    EXPECT_FALSE(PhoneRuntimePermissions::ParseMode("maybe", mode));
}

}  // namespace
