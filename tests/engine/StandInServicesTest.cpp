/*
 * Drives the local video-ad and store services through Services and compares what their listeners
 * heard with what each mode should report. The fixture's recorders turn ad events into strings and
 * keep purchase results in a list, both in order of arrival. A test attaches a recorder first,
 * then asks for a video or a purchase, and then moves things along: game time for ads, the
 * main-thread queue or the settling of outside calls for the store. A purchase that is to succeed
 * also needs an OutsideStandIn alive in the test. Orders it has charged come back through init
 * until they are acknowledged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OutsideStandIn.h"

namespace {

using namespace engine;
using Outcome = PurchaseResult::Outcome;

class StandInServices : public support::EngineFixture {
protected:
    // One list for all ad events, so comparing it with an expected list checks their order as well
    // as their presence.
    std::vector<std::string> events;

    void record(RewardedVideoAds& ads) {
        ads.opened.AddListener([this] { events.push_back("opened"); });
        ads.started.AddListener([this] { events.push_back("started"); });
        ads.ended.AddListener([this] { events.push_back("ended"); });
        // The placement name goes into the entry, which lets a test see that the reward belongs to
        // the placement it asked for.
        ads.rewarded.AddListener(
            [this](const AdPlacementInfo& p) { events.push_back("rewarded:" + p.placementName); });
        ads.closed.AddListener([this] { events.push_back("closed"); });
        ads.showFailed.AddListener([this](const AdError&) { events.push_back("failed"); });
    }

    std::vector<PurchaseResult> results;
    void record(StoreProducts& store) {
        store.purchaseFinished.AddListener([this](const PurchaseResult& r) { results.push_back(r); });
    }
};

TEST_F(StandInServices, VideoStandInPlaysEachModeOnTheGameClock) {
    // atOnce is the whole record after two frames; afterLength is what must be added to it once
    // the video's length has passed.
    struct Case {
        LocalRewardedVideoAds::Mode mode;
        bool available;
        std::vector<std::string> atOnce, afterLength;
    };
    // Skip closes without "ended" or a reward, so closing alone must not be taken for a watched
    // video. Fail and None record the same events and differ only in whether a video was said to
    // be available.
    const std::vector<Case> cases{
        {LocalRewardedVideoAds::Mode::Watch,
         true,
         {"opened", "started"},
         {"ended", "rewarded:free_key", "closed"}},
        {LocalRewardedVideoAds::Mode::Skip, true, {"opened", "started"}, {"closed"}},
        {LocalRewardedVideoAds::Mode::Fail, true, {"failed"}, {}},
        {LocalRewardedVideoAds::Mode::None, false, {"failed"}, {}},
    };
    for (const auto& c : cases) {
        // Starts from fresh services, so the recorder of the previous case does not write each
        // event a second time.
        Services::resetAll();
        LocalRewardedVideoAds::mode = c.mode;
        events.clear();
        record(Services::ads());
        EXPECT_EQ(Services::ads().isRewardedVideoAvailable(), c.available);
        Services::ads().showRewardedVideo("free_key");
        stepFrames(2);
        EXPECT_EQ(events, c.atOnce) << "mode " << static_cast<int>(c.mode);
        // Stops 0.5 short of the length, with the two frames already run on top; the step of 1.0
        // that follows carries the clock past the end.
        step(LocalRewardedVideoAds::length - 0.5);
        EXPECT_EQ(events, c.atOnce) << "nothing more before the video's length";
        step(1.0);
        std::vector<std::string> all = c.atOnce;
        all.insert(all.end(), c.afterLength.begin(), c.afterLength.end());
        EXPECT_EQ(events, all) << "mode " << static_cast<int>(c.mode);
    }
}

// The outside-services program signs for the buyer with the key whose public half the game server
// holds in its settings.
TEST_F(StandInServices, StoreStandInSignsOrdersForTheirBuyerTheServerAccepts) {
    // Has to outlive the purchase below, since it is what signs the order.
    support::OutsideStandIn outside;
    std::ifstream in(sourceDir() / "resources/server/settings.json");
    const auto serverKey = nlohmann::json::parse(in).at("store_public_key").get<std::string>();
    record(Services::store());
    Services::store().purchase("key_10", 123456789);
    ASSERT_TRUE(support::SettleOutsideCalls());
    ASSERT_EQ(results.size(), 1u);
    // Refers into results, so no further purchase may be recorded while it is in use: a growing
    // vector would move the element.
    const auto& order = results[0].order;
    EXPECT_EQ(results[0].outcome, Outcome::Purchased);
    EXPECT_EQ(order.productId, "key_10");
    EXPECT_FALSE(order.orderId.empty());
    EXPECT_TRUE(base::checkStoreReceipt(serverKey, order.orderId, "key_10", order.receipt));
    EXPECT_EQ(base::receiptBuyer(order.receipt), 123456789);
    // The order and receipt are unchanged and only the product differs, so a receipt for a cheap
    // product cannot be used for another.
    EXPECT_FALSE(base::checkStoreReceipt(serverKey, order.orderId, "key_280", order.receipt));
    // A receipt starts with the buyer's number up to the first dot. Only that part is swapped,
    // 123456789 for 123456788, and the rest keeps its signature for the real buyer, so the check
    // must fail.
    std::string otherBuyer = order.receipt;
    otherBuyer.replace(0, otherBuyer.find('.'), "123456788");
    EXPECT_FALSE(base::checkStoreReceipt(serverKey, order.orderId, "key_10", otherBuyer));

    Services::store().queryProduct("key_10");
    Services::store().queryProduct("chrismas_package");
    // Product queries are answered through the main-thread queue alone, with no outside call to
    // settle.
    MainThreadQueue::drain();
    ASSERT_EQ(Services::store().products().size(), 1u) << "the seasonal package has no store price";
    EXPECT_EQ(Services::store().products()[0].price, "HK$ 62.00");
}

// The outside-services program keeps what it charged, per buyer, in its own file: a fresh game
// store, or a restarted program, gets the order again until the game acknowledges it.
TEST_F(StandInServices, StoreStandInAnswersEachModeAndKeepsChargedOrdersUntilAcknowledged) {
    struct Case {
        LocalStoreProducts::Mode mode;
        std::vector<Outcome> answered;
        bool charged;
    };
    // Lose is the case that init exists for: the buyer is charged but no answer arrives, so
    // answered is empty while charged is true.
    const std::vector<Case> cases{{LocalStoreProducts::Mode::Buy, {Outcome::Purchased}, true},
                                  {LocalStoreProducts::Mode::Cancel, {Outcome::Cancelled}, false},
                                  {LocalStoreProducts::Mode::Fail, {Outcome::Failed}, false},
                                  {LocalStoreProducts::Mode::Lose, {}, true}};
    // The orders file goes into a folder of this test, which must exist before the first purchase,
    // or the order could not be kept and would be refused.
    auto settings = support::ShippedOutsideSettings();
    settings.ordersFile = dataDir() / "outside" / "orders.json";
    std::filesystem::create_directories(settings.ordersFile.parent_path());
    auto outside = std::make_unique<support::OutsideStandIn>(settings);
    // Acts as a restarted game for the given buyer. The recorder is attached before init, because
    // init is what brings kept orders back as results.
    auto startAgain = [&](std::int64_t buyer) {
        Services::resetAll();
        results.clear();
        record(Services::store());
        Services::store().init(buyer);
        ASSERT_TRUE(support::SettleOutsideCalls());
    };
    // Each charged case acknowledges its order before it ends, so the next one finds no leftovers
    // for buyer 5 and can expect exactly one order or none.
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
        Services::resetAll();
        LocalStoreProducts::mode = c.mode;
        results.clear();
        record(Services::store());
        Services::store().purchase("draw_5_times", 5);
        ASSERT_TRUE(support::SettleOutsideCalls());
        std::vector<Outcome> got;
        for (const auto& r : results) got.push_back(r.outcome);
        EXPECT_EQ(got, c.answered);
        EXPECT_FALSE(std::filesystem::exists(dataDir() / "store_orders.json"))
            << "the store's, not the game's";

        startAgain(6);
        EXPECT_TRUE(results.empty()) << "another buyer's orders are not handed out";
        // The old program is destroyed first, because a plain assignment would build the new one
        // while the old one still ran.
        outside.reset();  // the program itself stops and starts again on its file
        outside = std::make_unique<support::OutsideStandIn>(settings);
        startAgain(5);
        ASSERT_EQ(results.size(), c.charged ? 1u : 0u);
        if (!c.charged) continue;
        EXPECT_TRUE(results[0].redelivered);
        EXPECT_EQ(results[0].order.productId, "draw_5_times");
        EXPECT_EQ(std::filesystem::status(settings.ordersFile).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << "the kept receipts are the owner's alone";
        // Settled before the next start, so that the acknowledgement has been dealt with when
        // buyer 5 asks again.
        Services::store().acknowledge(results[0].order.orderId);
        ASSERT_TRUE(support::SettleOutsideCalls());
        startAgain(5);
        EXPECT_TRUE(results.empty()) << "an acknowledged order is not delivered again";
    }
}

// A store that cannot record an order charges nothing: it refuses before answering.
TEST_F(StandInServices, StoreStandInThatCannotKeepTheOrderChargesNothing) {
    auto settings = support::ShippedOutsideSettings();
    settings.ordersFile = dataDir() / "no such folder" / "orders.json";
    support::OutsideStandIn outside(settings);
    record(Services::store());
    Services::store().purchase("key_10", 5);
    ASSERT_TRUE(support::SettleOutsideCalls());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::Failed);
    Services::store().init(5);
    ASSERT_TRUE(support::SettleOutsideCalls());
    EXPECT_EQ(results.size(), 1u) << "no order kept, none delivered";
}

// Orders an older game kept in its own folder are still delivered, to whoever plays, until acknowledged.
TEST_F(StandInServices, StoreStandInDeliversTheOrdersAnOlderGameKeptInItsFolder) {
    support::OutsideStandIn outside;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store reads it. Its entries name no buyer, which is why even init(-1) gets them.
    std::ofstream(dataDir() / "store_orders.json")
        << R"([{"order":"OLD.1","product":"key_10","receipt":"r1"},{"order":"OLD.2","product":"key_1","receipt":"r2"}])";
    record(Services::store());
    Services::store().init(-1);
    ASSERT_TRUE(support::SettleOutsideCalls());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].order.receipt, "r2");
    Services::store().acknowledge("OLD.1");
    Services::store().acknowledge("OLD.2");
    ASSERT_TRUE(support::SettleOutsideCalls());
    // The old file goes away once both of its orders are acknowledged.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "store_orders.json"));
}

TEST_F(StandInServices, StoreStandInRefusesAProductItDoesNotSellOrWhenTheStoreIsAway) {
    record(Services::store());
    // An unknown product is refused without an outside call, so draining the queue is enough here;
    // the purchase of key_10 below has to be settled.
    Services::store().purchase("chrismas_package", 5);
    MainThreadQueue::drain();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::Failed);
    Services::store().purchase("key_10", 5);  // no outside-services program runs
    ASSERT_TRUE(support::SettleOutsideCalls());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].outcome, Outcome::Failed);
    Services::store().init(5);
    ASSERT_TRUE(support::SettleOutsideCalls());
    EXPECT_EQ(results.size(), 2u) << "nothing was charged";
}

}  // namespace
