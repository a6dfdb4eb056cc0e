// The analytics wrapper: the event names, the one instance of the run, and the local service that
// records what it is sent in memory and in the data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/AltDebug.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "tests/support/EngineFixture.h"

namespace {

// Puts a local recording service in place of the analytics service for each test, and keeps a hold
// on it to read back what the wrapper sent.
class AnalyticsEventsTest : public support::EngineFixture {
protected:
    void SetUp() override {
        AltDebug::Debug::Enable = true;  // the wrapper's own lines pass, so a leak of the key would show
        sink = std::make_shared<engine::LocalAnalytics>();
        engine::Services::setAnalytics(sink);
    }
    // The switch is static and would otherwise stay on for the tests that follow.
    void TearDown() override { AltDebug::Debug::Enable = false; }

    // Opens the file anew on each call, so it shows what is on disk at that moment. A file that
    // cannot be opened reads as an empty string.
    static std::string FileText() {
        std::ifstream in(engine::LocalAnalytics::File());
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::shared_ptr<engine::LocalAnalytics> sink;
};

// Pins the spelling, including the uneven parts: DiamondChoose(2, 14) puts the chapter after C and
// the 14 after P, while SelectTips(2, 21, 5) writes c2b21t5 without the S1. The casts from 14 and
// 20 pin the numbering too: 14 must keep its name, and a value without a name gives an empty
// string instead of failing.
TEST_F(AnalyticsEventsTest, ComposedAndEnumeratedNamesAreSpelledAsSent) {
    const std::pair<std::string, std::string> cases[] = {
        {AnalyticsEventName::ChapterStart(2), "S1C2Start"},
        {AnalyticsEventName::ChapterClear(2), "S1C2Clear"},
        {AnalyticsEventName::ChapterEnd(2), "S1C2End"},
        {AnalyticsEventName::DiamondChoose(2, 14), "DiamondchooseS1C2P14"},
        {AnalyticsEventName::DiamondChooseAnswer(2, 14), "DiamondchooseAnsS1C2P14"},
        {AnalyticsEventName::RewardVideoGamePlay(2), "PlayRewardVideoGamePlayEventS1C2"},
        {AnalyticsEventName::SelectTips(2, 21, 5), "SelectTipsc2b21t5"},
        {AnalyticsEventName::ClickItem(7), "clickitem_7"},
        {std::string(FlurryLogEventName(FlurryLogEvent::Login)), "Login"},
        {std::string(FlurryLogEventName(FlurryLogEvent::WatchAdsTORevival)), "WatchAdsTORevival"},
        {std::string(FlurryLogEventName(static_cast<FlurryLogEvent>(14))), "DuskcleaverPrologue"},
        {std::string(FlurryLogEventName(FlurryLogEvent::TenDraws)), "TenDraws"},
        {std::string(FlurryLogEventName(static_cast<FlurryLogEvent>(20))), ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(name, expected);
}

TEST_F(AnalyticsEventsTest, TheLocalServiceRecordsSessionsAndEventsInOrderAndNeverTheKey) {
    const std::string& key = CustomFlurryAnalyticsManager::apiKey();
    // The length is checked first, so the search of the log further down looks for a full key.
    ASSERT_EQ(key.size(), 20u) << "the shipped setting";
    CustomFlurryAnalyticsManager::startSession(key, false);
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::Login, false);
    CustomFlurryAnalyticsManager::logEvent("FirstPlay_S1C0Start", false);
    CustomFlurryAnalyticsManager::logEvent("clickitem_7", {{"shop", "title"}}, false);
    // The second session differs only in its flag, and both are recorded with the same line.
    CustomFlurryAnalyticsManager::startSession(key, true);

    std::vector<std::string> lines;
    for (const auto& record : sink->records()) lines.push_back(record.line());
    const std::vector<std::string> expected{"session started", "event Login", "event FirstPlay_S1C0Start",
                                            "event clickitem_7 shop=title", "session started"};
    EXPECT_EQ(lines, expected);
    // The list of names leaves out the two sessions and the parameters of clickitem_7.
    EXPECT_EQ(sink->eventNames(), (std::vector<std::string>{"Login", "FirstPlay_S1C0Start", "clickitem_7"}));
    // The whole file is compared while the service is still alive, so each record must already be
    // written, one to a line, with nothing left from an earlier run.
    EXPECT_EQ(FileText(),
              "session started\nevent Login\nevent FirstPlay_S1C0Start\nevent clickitem_7 shop=title\n"
              "session started\n");
    EXPECT_FALSE(engine::Log::contains(key)) << "the key stays out of the log";
    // Shows that the wrapper did write to the log, so the absence of the key above means
    // something.
    EXPECT_TRUE(engine::Log::contains("Flurry logEvent: Login"));
}

// The frame between the two creations lets the first component claim the shared place before the
// second one starts.
TEST_F(AnalyticsEventsTest, TheFirstInstanceServesTheRunAndALaterCopyDestroysItself) {
    auto* first = engine::GameObject::Create("Analytics")->AddComponent<CustomFlurryAnalyticsManager>();
    stepFrames(1);
    auto* second = engine::GameObject::Create("Analytics")->AddComponent<CustomFlurryAnalyticsManager>();
    // A raw pointer could not tell that its object was destroyed; the reference turns false when
    // that happens.
    const engine::Ref<CustomFlurryAnalyticsManager> copy(second);
    stepFrames(1);
    EXPECT_EQ(CustomFlurryAnalyticsManager::Share(), first);
    // The object was created as "Analytics", so the instance that stays also renames its object.
    EXPECT_EQ(first->gameObject()->name, "CustomFlurryAnalyticsManager");
    EXPECT_FALSE(copy) << "the later copy is gone";
    // The shared instance is static, so it is cleared before this test's engine goes away.
    CustomFlurryAnalyticsManager::Reset_Share();
}

}  // namespace
