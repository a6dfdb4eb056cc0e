/*
 * Covers the catalogue members that choose a server by hand, report the device, and hold a
 * listening coroutine open. The fixture supplies a client with a port range, and the tests read
 * the resulting host, port and timeout directly from it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "tests/support/RunnerFixture.h"

namespace {

class CatalogueDeveloperLinks : public runnertest::RunnerFixture {
protected:
    // The platform is a process-wide setting, so it is put back here for whichever test follows.
    ~CatalogueDeveloperLinks() override { engine::Application::setPlatform(nullptr); }
};

TEST_F(CatalogueDeveloperLinks, SetUpsPointTheCatalogueAtAServerAndInitialize1DrawsTheStartPortAgain) {
    startClient(15000, 15030);
    // Current() is copied, changed and handed back through Use; this has to happen before
    // Config_Ambrel, which takes its host from these settings.
    auto link = ServerLinkSettings::Current();
    link.developerHost = "10.0.0.7";
    ServerLinkSettings::Use(link);

    api->Config("10.1.2.3", 17000, 900);
    EXPECT_EQ(api->_Host, "10.1.2.3");
    EXPECT_EQ(api->_CurrentPort, 17000);
    EXPECT_EQ(api->_Timeout, 900);
    api->Initialize1();
    EXPECT_EQ(api->_CurrentPort, 15000);

    api->Config_Ambrel();
    EXPECT_EQ(api->_Host, "10.0.0.7");
    EXPECT_EQ(api->_CurrentPort, 5000);
    EXPECT_EQ(api->_Timeout, 120000);
    EXPECT_FALSE(api->localhost);

    api->Config_LocalHost();
    EXPECT_EQ(api->_Host, "127.0.0.1");
    EXPECT_TRUE(api->localhost);
    api->SetupPort(15001);  // a login reply's port no longer moves it
    EXPECT_EQ(api->_CurrentPort, 5000);
}

TEST_F(CatalogueDeveloperLinks, DeviceTextsComeFromThePlatform) {
    // These are the answers with no platform installed; the scripted one below replaces all three.
    EXPECT_EQ(API_Vantor2::CurrentOS(), "");
    EXPECT_EQ(API_Vantor2::CurrentModel(), "headless");
    EXPECT_EQ(API_Vantor2::DeviceId(), "Unknown");

    auto phone = std::make_shared<engine::ScriptedApplicationPlatform>();
    phone->system = "Android";
    phone->model = "Pixel";
    phone->uniqueId = "a1b2";
    engine::Application::setPlatform(phone);
    EXPECT_EQ(API_Vantor2::CurrentOS(), "Android");
    EXPECT_EQ(API_Vantor2::CurrentModel(), "Pixel");
    EXPECT_EQ(API_Vantor2::DeviceId(), "a1b2");
}

TEST_F(CatalogueDeveloperLinks, CloseListenSendsNothingAndWaitsUntilStopped) {
    startClient(15000, 15030);
    auto listen = api->StartCoroutine(api->CloseListen());
    harness.stepFrames(30);
    EXPECT_FALSE(listen.done());
    api->StopCoroutine(listen);
    EXPECT_TRUE(listen.done());
    // A stopped coroutine counts as done but not as finished, which tells it apart from one that
    // ran to its end.
    EXPECT_FALSE(listen.finished());
}

}  // namespace
