#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "engine/Application.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/services/SocialLogin.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;

// Records every ads event as text, in arrival order.
std::vector<std::string> recordAds(RewardedVideoAds& ads, std::vector<std::string>& out) {
    // The listeners keep writing to `out` after this function returns, so the caller's vector has
    // to outlive the last delivered event.
    ads.opened.AddListener([&] { out.push_back("opened"); });
    ads.started.AddListener([&] { out.push_back("started"); });
    ads.ended.AddListener([&] { out.push_back("ended"); });
    ads.rewarded.AddListener([&](const AdPlacementInfo& p) { out.push_back("rewarded:" + p.placementName); });
    ads.closed.AddListener([&] { out.push_back("closed"); });
    ads.showFailed.AddListener([&](const AdError& e) { out.push_back("failed:" + e.description); });
    ads.availabilityChanged.AddListener([&](bool a) { out.push_back(a ? "available" : "unavailable"); });
    return out;
}

TEST(ServicesAds, DoubleDeliversScriptedOrderOnTheMainThreadOnly) {
    auto ads = Services::installDouble<ScriptedRewardedVideoAds>();
    std::vector<std::string> events;
    recordAds(Services::ads(), events);

    // Not the order of a normal viewing, with a failure before the opening and two closings: the
    // double passes on the script as it stands, without sorting or dropping repeats.
    ads->script =
        std::vector<AdEvent>{AdEvent::showFailed({520, "no fill"}), AdEvent::opened(),
                             AdEvent::rewarded({"replay", "key", 1}), AdEvent::closed(), AdEvent::closed()};
    Services::ads().showRewardedVideo("replay");
    EXPECT_TRUE(events.empty()) << "events never arrive inside the call";
    MainThreadQueue::drain();
    EXPECT_EQ(events,
              (std::vector<std::string>{"failed:no fill", "opened", "rewarded:replay", "closed", "closed"}));
    ASSERT_EQ(ads->shows.size(), 1u);
    EXPECT_EQ(ads->shows[0], "replay");
}

TEST(ServicesAds, DefaultScriptIsAWatchedVideoAndDefaultPlacementHasNoName) {
    auto ads = Services::installDouble<ScriptedRewardedVideoAds>();
    std::vector<std::string> events;
    recordAds(*ads, events);
    // No placement given: the reward carries the default placement's name, while `shows` keeps the
    // empty request as it was made.
    ads->showRewardedVideo(std::nullopt);
    MainThreadQueue::drain();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "started", "ended", "rewarded:DefaultRewardedVideo",
                                                "closed"}));
    EXPECT_FALSE(ads->shows.at(0).has_value());

    ads->throwOnShow = true;
    EXPECT_THROW(ads->showRewardedVideo("event"), std::runtime_error);
}

TEST(ServicesAds, EventsForAReplacedProviderAreDropped) {
    auto ads = Services::installDouble<ScriptedRewardedVideoAds>();
    std::vector<std::string> events;
    recordAds(*ads, events);
    ads->showRewardedVideo("x");
    // The test's pointer and the registry's both have to go before the provider is destroyed; its
    // events are still in the queue at that point.
    ads.reset();
    Services::resetAll();
    // Runs the left-over events after their provider is gone; they must neither touch it nor reach
    // the listeners.
    EXPECT_NO_FATAL_FAILURE(MainThreadQueue::drain());
    EXPECT_TRUE(events.empty());
}

TEST(ServicesStore, AnswersCollectOnePerProduct) {
    auto store = Services::installDouble<ScriptedStoreProducts>();
    store->prices = {{"key_1", "HK$8.00"}, {"crystal_5", "HK$15.00"}};
    // Four queries, two products: `unknown` has no price and adds nothing, and the second key_1
    // does not add a second entry. Order follows the queries, so crystal_5 lands at index 1.
    for (const char* id : {"key_1", "unknown", "crystal_5", "key_1"}) Services::store().queryProduct(id);
    EXPECT_TRUE(store->products().empty());
    MainThreadQueue::drain();
    ASSERT_EQ(store->products().size(), 2u);
    EXPECT_EQ(store->products()[0].productId, "key_1");
    EXPECT_EQ(store->products()[1].price, "HK$15.00");

    store->clearProducts();
    store->unavailable = true;
    store->queryProduct("key_1");
    MainThreadQueue::drain();
    EXPECT_TRUE(store->products().empty());
    // The log of queries counts the unanswered one too and is not emptied by clearProducts: 4 + 1.
    EXPECT_EQ(store->queries.size(), 5u);
}

TEST(ServicesPermissions, EachPermissionGetsItsScriptedAnswer) {
    auto perms = Services::installDouble<ScriptedRuntimePermissions>();
    // The read permission is left unscripted and comes back granted, the answer for a permission
    // with no entry.
    perms->answers["android.permission.WRITE_EXTERNAL_STORAGE"] = PermissionAnswer::DeniedForGood;
    std::vector<std::string> got;
    const std::vector<std::string> asked{"android.permission.READ_EXTERNAL_STORAGE",
                                         "android.permission.WRITE_EXTERNAL_STORAGE"};
    // Three callbacks in a fixed order: granted, denied, denied for good. A permanent refusal goes
    // to the third alone, not to the second as well.
    Services::permissions().request(asked, {[&](const std::string& p) { got.push_back("granted " + p); },
                                            [&](const std::string& p) { got.push_back("denied " + p); },
                                            [&](const std::string& p) { got.push_back("never " + p); }});
    MainThreadQueue::drain();
    EXPECT_EQ(got, (std::vector<std::string>{"granted android.permission.READ_EXTERNAL_STORAGE",
                                             "never android.permission.WRITE_EXTERNAL_STORAGE"}));
    EXPECT_TRUE(perms->isGranted("android.permission.READ_EXTERNAL_STORAGE"));
    EXPECT_FALSE(perms->isGranted("android.permission.WRITE_EXTERNAL_STORAGE"));
}

TEST(ServicesSocialLogin, FailedInitLeavesLoginUnavailable) {
    auto social = Services::installDouble<ScriptedSocialLogin>();
    social->initSucceeds = false;
    int initDone = 0;
    std::vector<bool> shown;
    social->init([&] { ++initDone; }, [&](bool s) { shown.push_back(s); });
    MainThreadQueue::drain();
    // A failed start still calls back, so a caller must ask isInitialized() and not take the
    // callback for success.
    EXPECT_EQ(initDone, 1);
    EXPECT_FALSE(social->isInitialized());

    std::string error;
    const std::vector<std::string> perms{"public_profile", "email"};
    social->logIn(perms, [&](const SocialLoginResult& r) { error = r.error; });
    // Reaches the second callback given to init, which is in place although the start failed.
    social->showGame(false);
    MainThreadQueue::drain();
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(social->isLoggedIn());
    EXPECT_EQ(shown, std::vector<bool>{false});

    // The same object can be started again after a failure, and null callbacks are accepted.
    social->initSucceeds = true;
    social->init(nullptr, nullptr);
    social->logIn(perms, [&](const SocialLoginResult& r) { error = r.error; });
    MainThreadQueue::drain();
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(social->userId(), "10001");
}

TEST(ServicesSocialLogin, TheStandInCoversTheGameThenAnswersAsTheRunSays) {
    using Answer = StandInSocialLogin::Answer;
    struct Case {
        Answer answer;
        std::string userId, password;
        // Outcomes exclude one another: a cancelled login leaves `error` empty, a refused one
        // leaves `cancelled` false.
        bool loggedIn, cancelled, error;
    };
    auto settings = support::ShippedOutsideSettings();
    const std::string known = "fb.77";
    const std::string password = "its-password";
    settings.addUser(known, password);
    support::OutsideStandIn outside(settings);
    const std::vector<std::string> perms{"public_profile", "email"};
    // No user set: the device's own test user, signed up with the provider on its first log-in.
    for (const Case& c : {Case{Answer::User, "", "", true, false, false},
                          Case{Answer::User, known, password, true, false, false},
                          Case{Answer::User, known, "wrong", false, false, true},
                          Case{Answer::User, known, "", false, false, true},
                          Case{Answer::User, "nobody", password, false, false, true},
                          Case{Answer::Cancel, "", "", false, true, false},
                          Case{Answer::Refuse, "", "", false, false, true}}) {
        SCOPED_TRACE(c.userId + "/" + c.password);
        auto social = std::make_shared<StandInSocialLogin>(
            StandInSocialLogin::Config{c.answer, c.userId, c.password, {}, {}});
        std::vector<bool> shown;
        SocialLoginResult result;
        // Before init the answer is an error, still delivered through the queue and still given to
        // the callback.
        social->logIn(perms, [&](const SocialLoginResult& r) { result = r; });
        MainThreadQueue::drain();
        EXPECT_EQ(result.error, "not initialised") << "a log-in before the initialisation";

        social->init(nullptr, [&](bool s) { shown.push_back(s); });
        MainThreadQueue::drain();
        ASSERT_TRUE(social->isInitialized());
        social->logIn(perms, [&](const SocialLoginResult& r) { result = r; });
        MainThreadQueue::drain();
        ASSERT_TRUE(support::SettleOutsideCalls());
        EXPECT_EQ(shown, (std::vector<bool>{false, true})) << "covered, then uncovered before the answer";
        EXPECT_EQ(social->isLoggedIn(), c.loggedIn);
        EXPECT_EQ(result.cancelled, c.cancelled);
        EXPECT_EQ(!result.error.empty(), c.error);
        EXPECT_EQ(social->accessToken(), result.accessToken);
        if (c.loggedIn) {
            if (c.userId.empty())
                EXPECT_TRUE(result.userId.starts_with("device-")) << result.userId;
            else
                EXPECT_EQ(result.userId, c.userId);
            // The provider's token, for this user and the game server, checked with the public key
            // the game server holds.
            std::ifstream in(support::EngineHarness::sourceDir() / "resources" / "server" / "settings.json");
            // The key and audience come from the shipped server settings, so a mismatch between
            // those and the provider's settings fails here.
            const auto server = nlohmann::json::parse(in);
            const auto token = base::readLoginToken(server.at("outside_login_public_key").get<std::string>(),
                                                    result.accessToken);
            ASSERT_TRUE(token.has_value());
            EXPECT_EQ(token->userId, result.userId);
            EXPECT_EQ(token->audience, server.at("outside_login_audience").get<std::string>());
            EXPECT_EQ(social->grantedPermissions(), perms);
            social->logOut();
            EXPECT_EQ(social->accessToken(), "");
        } else {
            EXPECT_EQ(result.accessToken, "");
        }
    }
}

// Each device logs in as a test user of its own, kept in its data folder; a fresh token for the
// same user comes with a nonce of its own.
TEST(ServicesSocialLogin, EachDeviceHasItsOwnTestUserAndFreshTokens) {
    // Must live through the whole test: each login and the refresh below go out to it.
    support::OutsideStandIn outside;
    support::TempFolder folder;
    // Acts as one start of the app on the device whose data is `file`: a new login object,
    // initialised, logged in and settled. What two calls with one path have in common is the file,
    // not the object.
    auto logIn = [](const std::filesystem::path& file) {
        auto social = std::make_shared<StandInSocialLogin>(
            StandInSocialLogin::Config{StandInSocialLogin::Answer::User, "", "", {}, file});
        social->init(nullptr, nullptr);
        MainThreadQueue::drain();
        social->logIn(std::vector<std::string>{"public_profile"}, [](const SocialLoginResult&) {});
        MainThreadQueue::drain();
        EXPECT_TRUE(support::SettleOutsideCalls());
        EXPECT_TRUE(social->isLoggedIn());
        return social;
    };
    const auto phone = logIn(folder.path() / "phone.json");
    const auto tablet = logIn(folder.path() / "tablet.json");
    EXPECT_NE(phone->userId(), tablet->userId()) << "no shared test user";
    // Keeps the group and other bits and wants them all clear: the device's file is for its owner
    // alone. Mode 0600 gives 0, while 0644 would leave 0044.
    EXPECT_EQ(std::filesystem::status(folder.path() / "phone.json").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // A second object on the same file finds the same user, so the identity does not depend on the
    // object in memory.
    EXPECT_EQ(logIn(folder.path() / "phone.json")->userId(), phone->userId()) << "the same phone again";

    std::string fresh;
    phone->refreshAccessToken([&](const std::string& token) { fresh = token; });
    ASSERT_TRUE(support::SettleOutsideCalls());
    MainThreadQueue::drain();
    const auto key = outside.outsideLoginPublicKey();
    const auto first = base::readLoginToken(key, tablet->accessToken());
    const auto before = base::readLoginToken(key, phone->accessToken());
    ASSERT_TRUE(first && before);
    // The refreshed token goes to the callback and replaces the stored one, so both read the same.
    EXPECT_EQ(fresh, phone->accessToken());
    EXPECT_EQ(before->userId, phone->userId());
    EXPECT_NE(first->nonce, before->nonce);
}

TEST(ServicesApplication, ScriptedPlatformAndLocaleMapping) {
    auto app = std::make_shared<ScriptedApplicationPlatform>();
    app->language = SystemLanguage::ChineseSimplified;
    Application::setPlatform(app);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseSimplified);
    // The count runs on from earlier calls in the process, so the checks compare against this
    // starting value.
    const std::uint64_t opened = Application::openedURLCount();
    Application::OpenURL("market://details?id=x");
    Application::Quit();
    EXPECT_EQ(app->openedUrls, std::vector<std::string>{"market://details?id=x"});
    EXPECT_EQ(app->quitCount, 1);
    // With a platform set, Quit is handed to it and the application's own flag stays down; after
    // setPlatform(nullptr) below, Quit raises the flag. This check has to come before that.
    EXPECT_FALSE(Application::quitRequested());
    // The application keeps its own record of what it asked to open, whatever the platform.
    EXPECT_EQ(Application::openedURLCount(), opened + 1);
    EXPECT_EQ(Application::lastOpenedURL(), "market://details?id=x");

    Application::setPlatform(nullptr);
    Application::OpenURL("mailto:a@b.example");
    EXPECT_EQ(Application::openedURLCount(), opened + 2);
    EXPECT_EQ(Application::lastOpenedURL(), "mailto:a@b.example");
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());

    // clang-format off
    struct Case { const char* locale; SystemLanguage language; } cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese}, {"ja_JP", SystemLanguage::Japanese}, {"C", SystemLanguage::Unknown},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(systemLanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(ServicesVibration, RecordsAndCanFail) {
    auto vib = Services::installDouble<RecordedVibration>();
    EXPECT_TRUE(Services::vibration().vibrate());
    vib->fails = true;
    EXPECT_FALSE(Services::vibration().vibrate());
    // One and not two: the failed try is not counted.
    EXPECT_EQ(vib->count, 1);
}

}  // namespace

namespace {

class ServicesInTheFrame : public support::EngineFixture {};

TEST_F(ServicesInTheFrame, EventsArriveBeforeTheNextUpdate) {
    auto ads = engine::Services::installDouble<engine::ScriptedRewardedVideoAds>();
    int closed = 0;
    ads->closed.AddListener([&] { ++closed; });
    engine::Services::ads().showRewardedVideo("event");
    EXPECT_EQ(closed, 0);
    // No explicit drain here: stepping a frame empties the queue itself, which is how events reach
    // a running game.
    stepFrames(1);
    EXPECT_EQ(closed, 1);
}

}  // namespace
