// The shop and the card draw of the title scene as shipped, with the store and video doubles,
// against the real game server.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "base/OutsideProofs.h"
#include "base/Signature.h"
#include "engine/GameObject.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "foundation/PlayerData.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "net/catalogue/UnshownDraws.h"
#include "net/runner/StorePurchaseSteps.h"
#include "progression/RewardPanel_V2.h"
#include "progression/Season2_ShopPanel.h"
#include "server/Admin.h"
#include "server/LedgerCheck.h"
#include "server/Purchases.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/SharedState.h"
#include "tests/support/TitleFixture.h"

namespace {

using scenario::TitleFixture;
using Outcome = engine::PurchaseResult::Outcome;

#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

class ShopScenario : public TitleFixture {
protected:
    void SetUp() override {
        adjustServer = [](server::Settings& s) { support::UseShippedOutsideKeys(s); };
        TitleFixture::SetUp();
        store = engine::Services::installDouble<engine::ScriptedStoreProducts>();
        store->key = support::ShippedStoreSecretKey();
        ads = engine::Services::installDouble<engine::ScriptedRewardedVideoAds>();
    }

    // `accountMade`: the test made the device's account itself.
    void openMenu(bool accountMade = false) {
        if (!accountMade) returningDevice();
        Common_Valuable::logined = true;
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        shop = dynamic_cast<Season2_ShopPanel*>(title->S2_ShopPanel.get());
        draw = dynamic_cast<RewardPanel_V2*>(title->Reward_Panel.get());
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(draw, nullptr);
    }
    void openShop() {
        tap("Canvas/MainTitle_Panel/ShopButton");
        WAIT_FOR(shop->IsOpen() && !runner->busy());
    }
    void openDraw() {
        tap("Canvas/MainTitle_Panel/RouletteButton");
        WAIT_FOR(draw->IsOpen() && !runner->busy());
    }
    // An order the store signed for this device's player.
    engine::StoreOrder signedOrder(std::string orderId, std::string product) const {
        return engine::SignedStoreOrder(store->key, std::move(orderId), std::move(product),
                                        Common_Valuable::player().player_id);
    }
    void settle() { WAIT_FOR(!runner->busy() && engine::MainThreadQueue::pending() == 0); }

    std::int64_t paidKeysOnServer() {
        return scalar(
            "SELECT coalesce(sum(paid_change), 0) FROM ledger WHERE currency = 'key' AND request = 1405");
    }
    Season2_ShopPanelObject& row(std::size_t i) { return *shop->objects.at(i); }
    static std::string price(const Season2_ShopPanelObject& r) { return r.Itemprice_Text->text; }
    static bool shown(const engine::GameObject* o) { return o && o->activeSelf(); }
    void pressOk() {
        MessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        box->Middle_Button->Press();
        harness.stepFrames(1);
    }

    // The game killed and started again on the same device: the video service and the run's video
    // wrapper go with the process (a video on screen never reports), the title logs in afresh.
    void relaunch() {
        support::DropTheRunsVideoWrapper();
        UnshownDraws::Reset();
        ads = engine::Services::installDouble<engine::ScriptedRewardedVideoAds>();
        Common_Valuable::logined = false;
        openTitle();
        logIn();
    }
    // The title's tap and login, on to the main menu.
    void logIn() {
        WAIT_FOR(title->LoginButton->gameObject()->activeInHierarchy() &&
                 title->LoginButton->IsInteractable());
        title->LoginButton->Press();
        WAIT_FOR(menuShown() && !runner->busy());
        draw = dynamic_cast<RewardPanel_V2*>(title->Reward_Panel.get());
        ASSERT_NE(draw, nullptr);
    }
    // Started again while the store still holds a bought pack's order: the order's batch runs again
    // and a box says the cards come from an earlier purchase.
    void relaunchToThePreviouslyBoughtPack() {
        const std::size_t before = sentCount();
        relaunch();
        if (HasFatalFailure()) return;
        settle();
        WAIT_FOR(shownBox());
        EXPECT_EQ(boxText(), text("RetrieveInAppItem_PreviouslyPurchased"));
        EXPECT_EQ(orderBatch(before), (std::vector<int>{1405, 1612, 707}));
    }
    // The three requests of the store order's batch, from its purchase on (empty when not sent).
    static std::vector<int> orderBatch(std::size_t from) {
        const auto numbers = sentFrom(from);
        const auto at = std::find(numbers.begin(), numbers.end(), 1405);
        if (at == numbers.end()) return {};
        return {at, at + std::min<std::ptrdiff_t>(3, numbers.end() - at)};
    }
    std::int64_t ledgerRows() { return scalar("SELECT count(*) FROM ledger"); }
    std::int64_t packsHandedOut() { return scalar("SELECT count(*) FROM draw_packs WHERE handed_out = 1"); }
    std::int64_t drawsUsedOnServer() {
        return scalar("SELECT coalesce(sum(draws_used), 0) FROM daily_counters");
    }
    // The card's tap, once its lock is over and no loading box covers it, as a player waits for both.
    void closeTheCard() {
        WAIT_FOR(draw->blockButton && draw->blockButton->interactable && !runner->busy());
        tap("Canvas/RewardPanel_V2/BlockButton");
    }
    void expectLedgerClean() {
        server::Admin admin(server_->database(), server_->rules(), clock_);
        for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);
    }

    std::shared_ptr<engine::ScriptedStoreProducts> store;
    std::shared_ptr<engine::ScriptedRewardedVideoAds> ads;
    Season2_ShopPanel* shop = nullptr;
    RewardPanel_V2* draw = nullptr;
};

TEST_F(ShopScenario, TabsShowTheStorePricesOrTheFallbackAndOwnedPackagesDimmed) {
    store->prices = {{"key_1", "HK$ 8.00"}, {"key_10", "HK$ 62.00"}, {"special_package", "HK$ 38.00"}};
    openMenu();
    openShop();
    harness.step(5);  // the price request: 0.5 s and 0.15 s for each of the 26 products
    EXPECT_FALSE(shop->androidrequesting);
    EXPECT_EQ(store->queries.size(), 26u) << "the shop opened while the menu's request ran: none more";

    tap("Canvas/Season2_ShopPanel/Tabs/Keys");
    EXPECT_EQ(price(row(0)), "HK$ 8.00");
    EXPECT_EQ(price(row(1)), "HK$ 62.00");
    EXPECT_EQ(price(row(2)), "HKD$ 118") << "an id the store lacks shows the fallback price";
    for (std::size_t i = 0; i < 7; ++i) EXPECT_TRUE(shown(row(i).gameObject())) << i;
    EXPECT_FALSE(shown(row(7).gameObject())) << "seven key packs: the eighth row is hidden";
    EXPECT_TRUE(shown(shop->bestPriceTag.get()));

    tap("Canvas/Season2_ShopPanel/Tabs/Limited");
    EXPECT_TRUE(shown(shop->bestPriceTag.get())) << "the limited tab leaves the badge as it was";
    EXPECT_TRUE(shown(shop->seasonalObject->gameObject()));
    EXPECT_EQ(shop->seasonalObject->itemid, 151);
    EXPECT_EQ(price(row(0)), "HK$ 38.00");
    EXPECT_TRUE(shown(row(0).BlackArea.get())) << "one-time packages count as owned";
    tap("Canvas/Season2_ShopPanel/List/Row0/Buy");
    EXPECT_TRUE(support::EngineHarness::logged("Alreadybuy"));
    EXPECT_TRUE(store->purchases.empty());

    tap("Canvas/Season2_ShopPanel/Tabs/Diamonds");
    EXPECT_FALSE(shown(shop->bestPriceTag.get()));
    EXPECT_FALSE(shown(shop->seasonalObject->gameObject()));
    EXPECT_EQ(row(0).itemid, 201);

    // Out of range counts as the limited tab; a redraw after a currency refresh uses `index`.
    shop->index = 7;
    title->GetPlayerInformation_CallBack(true);
    EXPECT_EQ(row(0).itemid, 101);
    EXPECT_EQ(shop->Shown().size(), 8u);
    // A second request while one runs starts none.
    const auto asked = store->queries.size();
    shop->RequestStoreItemlist();
    shop->RequestStoreItemlist();
    harness.step(5);
    EXPECT_EQ(store->queries.size(), asked + 26) << "the redraw's request only";
}

TEST_F(ShopScenario, BoughtKeysAreGrantedByTheServerOnceAndThenAcknowledged) {
    openMenu();
    openShop();
    const int keys = account->Get_Key_Total();
    tap("Canvas/Season2_ShopPanel/Tabs/Keys");
    const std::size_t before = sentCount();
    tap("Canvas/Season2_ShopPanel/List/Row1/Buy");  // key_10
    settle();
    EXPECT_EQ(store->purchases, std::vector<std::string>{"key_10"});
    EXPECT_EQ(store->buyers, std::vector<std::int64_t>{Common_Valuable::player().player_id})
        << "bought for the player";
    EXPECT_EQ(sentFrom(before), (std::vector<int>{1405, 707}));
    EXPECT_EQ(account->Get_Key_Total(), keys + 10);
    EXPECT_EQ(paidKeysOnServer(), 10);
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"ORDER.1"});

    // Cancelled and failed purchases send nothing.
    store->outcomes = {Outcome::Cancelled, Outcome::Failed};
    const std::size_t later = sentCount();
    tap("Canvas/Season2_ShopPanel/List/Row1/Buy");
    tap("Canvas/Season2_ShopPanel/List/Row1/Buy");
    settle();
    EXPECT_EQ(sentFrom(later), std::vector<int>{});
    EXPECT_EQ(account->Get_Key_Total(), keys + 10);

    // The same order delivered again (the store's notice twice) grants nothing more; the server's
    // "granted before" lets the store forget it.
    harness.step(5);  // the price request the shop's opening started is over
    store->unacknowledged = {signedOrder("ORDER.1", "key_10")};
    shop->RequestStoreItemlist();
    settle();
    EXPECT_EQ(paidKeysOnServer(), 10);
    EXPECT_EQ(account->Get_Key_Total(), keys + 10);
    EXPECT_TRUE(store->unacknowledged.empty()) << "acknowledged after the server's success";
}

TEST_F(ShopScenario, AnOrderLostAtThePurchaseIsGrantedAtTheNextStart) {
    // Charged in an earlier run, never answered: the store's start delivers it.
    returningDevice();
    store->unacknowledged = {signedOrder("LOST.7", "key_10")};
    openMenu(true);
    settle();
    EXPECT_EQ(paidKeysOnServer(), 10);
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"LOST.7"});
    const std::size_t before = sentCount();
    shop->RequestStoreItemlist();
    settle();
    EXPECT_EQ(sentFrom(before), std::vector<int>{}) << "acknowledged: not delivered again";
}

TEST_F(ShopScenario, AnOrderDeliveredBeforeTheLoginWaitsForIt) {
    returningDevice();
    store->unacknowledged = {signedOrder("LOST.8", "key_10")};
    openTitle();
    WAIT_FOR(title->LoginButton->gameObject()->activeInHierarchy() && title->LoginButton->IsInteractable());
    title->LoginButton->Press();  // the store starts before the login is sent
    WAIT_FOR(menuShown());
    settle();
    EXPECT_TRUE(support::EngineHarness::logged("purchase of key_10 waits for the login"));
    EXPECT_FALSE(engine::Log::contains("LOST.8")) << "the order id is never logged";
    EXPECT_EQ(sent(1405), 1u) << "sent once, when the main menu asks for the prices";
    EXPECT_EQ(paidKeysOnServer(), 10);
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"LOST.8"});
}

TEST_F(ShopScenario, AForgedReceiptIsRefusedAndKeptForTheStore) {
    returningDevice();
    const std::int64_t me = Common_Valuable::player().player_id;
    store->unacknowledged = {
        {"FORGED.1", "key_280", std::to_string(me) + "." + std::string(128, '0')},
        {"FORGED.2", "key_280",
         base::signStoreReceipt(base::generateSigningKeys().secretKey, {"FORGED.2", "key_280", me})}};
    openMenu(true);
    settle();
    EXPECT_GE(sent(1405), 1u);
    EXPECT_EQ(paidKeysOnServer(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 0);
    EXPECT_TRUE(store->acknowledged.empty());
}

TEST_F(ShopScenario, ABoughtFiveCardPackIsRevealedCardByCard) {
    openMenu();
    openDraw();
    const std::size_t before = sentCount();
    tap("Canvas/RewardPanel_V2/PaidDrawV");
    settle();
    EXPECT_EQ(store->purchases, std::vector<std::string>{"draw_5_times"});
    const auto sentNow = sentFrom(before);
    ASSERT_GE(sentNow.size(), 3u);
    EXPECT_EQ(std::vector<int>(sentNow.begin(), sentNow.begin() + 3), (std::vector<int>{1405, 1612, 707}))
        << "the counts read after the cards granted theirs";
    ASSERT_EQ(draw->continousReward.size(), 5u);
    EXPECT_TRUE(draw->continousMode);
    EXPECT_TRUE(store->acknowledged.empty()) << "the order is held until a card is seen";
    harness.step(RewardPanel_V2::kDrawingTime + 0.1);
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"ORDER.1"});
    for (int card = 0; card < 5; ++card) {
        EXPECT_TRUE(shown(draw->cardHolder->gameObject())) << card;
        harness.step(RewardPanel_V2::kCardLock + 0.05);
        closeTheCard();
        harness.step(RewardPanel_V2::kNextCard + 0.2);
    }
    EXPECT_FALSE(draw->continousMode);
    EXPECT_TRUE(draw->adButton->interactable);
}

TEST_F(ShopScenario, APackBoughtButNotShownComesBackWithTheNextVisit) {
    openMenu();
    // Granted by the server, its cards never asked for (the game stopped after 1405).
    const auto order = signedOrder("PACK.1", "draw_10_times");
    ASSERT_EQ(run([&] {
                  return StepList{runner->_ConnectServer_PlayerStorePurchase(order.orderId, order.productId,
                                                                             order.receipt)};
              }),
              std::optional<bool>(true));
    openDraw();
    WAIT_FOR(shownBox());
    EXPECT_EQ(boxText(), text("RetrieveInAppItem_PreviouslyPurchased"));
    pressOk();
    EXPECT_EQ(draw->continousReward.size(), 10u);
}

TEST_F(ShopScenario, TheDaysFirstDrawIsFreeThenEachCostsAWatchedVideo) {
    openMenu();
    openDraw();
    EXPECT_TRUE(draw->FirstDraw());
    EXPECT_EQ(draw->adButtonText->text, text("AdFreeForCardDrawButton_Text"));
    const int left = Common_Valuable::luckyDrawDailyRemains;
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    EXPECT_TRUE(ads->shows.empty()) << "the free draw shows no video";
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left - 1);
    harness.step(RewardPanel_V2::kDrawingTime + RewardPanel_V2::kCardLock + 0.1);
    settle();
    EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
    EXPECT_EQ(draw->adButtonText->text, text("AdWatchForCardDrawButton_Text"));
    closeTheCard();
    harness.step(0.5);

    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    EXPECT_EQ(ads->shows.size(), 1u);
    EXPECT_EQ(ads->shows[0], std::nullopt) << "the default placement";
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left - 2);
}

TEST_F(ShopScenario, AVideoThatIsNotWatchedGivesNoDrawAndTheButtonBack) {
    openMenu();
    openDraw();
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyDrawReward()}; }), true);
    draw->Show();  // the free draw is used
    settle();
    const int left = Common_Valuable::luckyDrawDailyRemains;
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string box;
    };
    const Case cases[] = {
        {"skipped",
         [this] {
             ads->script = std::vector<engine::AdEvent>{engine::AdEvent::opened(), engine::AdEvent::closed()};
         },
         ":E04"},
        {"failed",
         [this] {
             ads->script = std::vector<engine::AdEvent>{engine::AdEvent::showFailed({1, "no fill"})};
         },
         ":E01"},
        {"none", [this] { ads->available = false; }, ":E03"},
    };
    for (const auto& c : cases) {
        c.script();
        tap("Canvas/RewardPanel_V2/AdButton");
        settle();
        WAIT_FOR(shownBox());
        EXPECT_EQ(boxText(), text("Ad_NoShow_Text") + c.box) << c.name;
        EXPECT_FALSE(draw->adButton->interactable) << c.name;
        if (shownBox()->currentMessageType == MessageBoxType::None) {
            harness.step(3.1);
        } else {
            pressOk();
        }
        EXPECT_TRUE(draw->adButton->interactable) << c.name << ": the button is back";
        EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left) << c.name;
    }
}

TEST_F(ShopScenario, NoDrawsLeftSaysSoByTheGameClocksHalfOfTheDay) {
    openMenu();
    openDraw();
    Common_Valuable::luckyDrawDailyRemains = 0;
    const std::size_t before = sentCount();
    standAt(3, 59);  // 11:59 game time
    tap("Canvas/RewardPanel_V2/AdButton");
    EXPECT_EQ(boxText(), text("RouletteLimitReachedAM_Text"));
    pressOk();
    standAt(4, 0);
    tap("Canvas/RewardPanel_V2/AdButton");
    EXPECT_EQ(boxText(), text("RouletteLimitReachedPM_Text"));
    pressOk();
    EXPECT_EQ(sentFrom(before), std::vector<int>{});
}

TEST_F(ShopScenario, ASkinCardRefreshesTheSkinRecordAndPaidRepliesMustBeCards) {
    openMenu();
    openDraw();
    const std::size_t skins = sent(1610);
    draw->GetRewardFromServer(100, 2);
    settle();
    EXPECT_EQ(sent(1610), skins);
    draw->GetRewardFromServer(101, 1);
    settle();
    EXPECT_EQ(sent(1610), skins + 1);

    // A reply that is no list of cards reveals nothing (the server has granted them).
    for (const char* reply : {"", "3;x;5", "3;;5"}) {
        draw->CollectRewardsFromContinousDraw(reply);
        EXPECT_FALSE(draw->continousMode) << reply;
    }
    EXPECT_EQ(support::EngineHarness::logCount("cannot be shown"), 3u);
    draw->CollectRewardsFromContinousDraw("3;120;5;121");
    settle();
    EXPECT_EQ(sent(1610), skins + 2) << "once, for the skins among them";
}

TEST_F(ShopScenario, ClosingDuringTheAnimationShowsNoCardButTheDrawStands) {
    openMenu();
    openDraw();
    const int left = Common_Valuable::luckyDrawDailyRemains;
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    harness.step(2);
    tap("Canvas/RewardPanel_V2/BackButton");
    harness.step(RewardPanel_V2::kDrawingTime);
    settle();
    EXPECT_FALSE(shown(draw->cardHolder->gameObject()));
    EXPECT_FALSE(draw->IsOpen());
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left - 1) << "the server counted the draw";
}

// Killed while the draw's video is on screen: no draw was asked for, so the next run has the same
// draws left and its watched video takes exactly one.
TEST_F(ShopScenario, ADrawKilledDuringItsVideoTakesNothingAndTheNextRunDrawsOnce) {
    openMenu();
    openDraw();
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyDrawReward()}; }), true);
    draw->ShowRewardVisualEffect();
    harness.step(RewardPanel_V2::kDrawingTime + RewardPanel_V2::kCardLock + 0.1);  // its card seen
    closeTheCard();
    harness.step(0.5);
    draw->Show();  // the free draw is used: the next costs a video
    settle();
    const int left = Common_Valuable::luckyDrawDailyRemains;
    const std::int64_t used = drawsUsedOnServer();
    ads->script = std::vector<engine::AdEvent>{engine::AdEvent::opened(), engine::AdEvent::started()};
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    ASSERT_EQ(ads->shows.size(), 1u);
    ASSERT_TRUE(Customer_Ads_Manager::Share() && Customer_Ads_Manager::Share()->VideoOnScreen());
    const std::size_t draws = sent(1602);

    relaunch();
    if (HasFatalFailure()) return;
    openDraw();
    EXPECT_EQ(sent(1602), draws) << "the killed video asked for nothing";
    EXPECT_EQ(drawsUsedOnServer(), used);
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left);
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    EXPECT_EQ(ads->shows.size(), 1u) << "the new run's video";
    EXPECT_EQ(sent(1602), draws + 1);
    EXPECT_EQ(drawsUsedOnServer(), used + 1);
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left - 1);
    expectLedgerClean();
}

// Killed after the server committed a draw and before the game handled its reply: the card stays
// granted (its ledger rows explain the balances), the next run reads the draws left from the server,
// and a lost reply resent with its token is answered from the first one, drawing nothing more.
TEST_F(ShopScenario, ADrawCommittedBeforeAKillIsKeptAndCountedOnce) {
    returningDevice();
    // No draw panel in this run: the reply reaches no one, as in a process killed before handling it.
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyDrawReward()}; }), true);
    EXPECT_EQ(drawsUsedOnServer(), 1);
    openTitle();
    logIn();
    openDraw();
    EXPECT_FALSE(draw->FirstDraw()) << "the free draw was taken";
    const int left = Common_Valuable::luckyDrawDailyRemains;
    EXPECT_EQ(left, server_->rules().economy.dailyDraws - 1);
    expectLedgerClean();

    // Its reply lost on the way: the runner resends the same token and gets the first reply.
    scenario::DroppingRelay relay(server_->port(), {2});  // after the free-draw check (1611)
    api->_CurrentPort = relay.port();
    const std::size_t before = sentCount();
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    api->_CurrentPort = server_->port();
    // A skin card drawn also asks for the skin record (1610); which card is drawn is the server's chance.
    std::vector<int> sentNow = sentFrom(before);
    std::erase(sentNow, 1610);
    EXPECT_EQ(sentNow, (std::vector<int>{1611, 1602, 1602, 1600})) << "the draw, then its resend";
    EXPECT_EQ(drawsUsedOnServer(), 2);
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, left - 1);
    expectLedgerClean();
}

// Killed after the server drew the day's card and before the card was on screen: the next start asks
// for it again with the same token, gets the card drawn the first time, and shows it once. A card
// seen before the stop is not brought back.
TEST_F(ShopScenario, ADailyCardNotSeenBeforeAStopIsShownOnceAtTheNextStart) {
    openMenu();
    openDraw();
    tap("Canvas/RewardPanel_V2/AdButton");  // the free draw; killed during its reveal
    settle();
    ASSERT_EQ(UnshownDraws::Kept().size(), 1u);
    const int card = draw->newRewardID;
    const std::int64_t used = drawsUsedOnServer();
    const std::int64_t rows = ledgerRows();
    const std::size_t draws = sent(1602);

    relaunch();
    if (HasFatalFailure()) return;
    settle();
    WAIT_FOR(shownBox());
    EXPECT_EQ(boxText(), text("RetrieveInAppItem_PreviouslyPurchased"));
    pressOk();
    EXPECT_TRUE(draw->IsOpen());
    harness.step(RewardPanel_V2::kDrawingTime + RewardPanel_V2::kCardLock + 0.1);
    settle();
    EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
    EXPECT_EQ(draw->newRewardID, card) << "the card drawn the first time";
    EXPECT_EQ(sent(1602), draws + 1);
    EXPECT_EQ(drawsUsedOnServer(), used) << "nothing drawn again";
    EXPECT_EQ(ledgerRows(), rows);
    EXPECT_TRUE(UnshownDraws::Kept().empty());
    closeTheCard();
    harness.step(0.5);
    tap("Canvas/RewardPanel_V2/BackButton");
    settle();

    // Seen, then a draw seen before the stop: neither comes back.
    openDraw();
    tap("Canvas/RewardPanel_V2/AdButton");
    settle();
    harness.step(RewardPanel_V2::kDrawingTime + 0.1);
    EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
    EXPECT_TRUE(UnshownDraws::Kept().empty());
    const std::size_t later = sent(1602);
    relaunch();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_EQ(sent(1602), later);
    EXPECT_EQ(shownBox(), nullptr);
    expectLedgerClean();
}

// A pack bought and granted whose batch was cut: the store delivers the order again at the next
// start, and the game completes it once. Cut after the draws (their reply lost), the cards drawn the
// first time are shown; cut after the purchase, the held pack is drawn now. The counts shown are
// the server's after the cards, and the order is acknowledged.
TEST_F(ShopScenario, APackWhoseBatchWasCutIsShownOnceAtTheNextStart) {
    returningDevice();
    const PlayerData* account = nullptr;
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "cut after the draws" : "cut after the purchase");
        const auto order = signedOrder(drawn ? "PACK.DRAWN" : "PACK.HELD", "draw_5_times");
        // With no draw panel open, as in a run killed before it took the reply.
        ASSERT_EQ(run([&] {
                      StepList steps{runner->_ConnectServer_PlayerStorePurchase(
                          order.orderId, order.productId, order.receipt)};
                      if (drawn) {
                          steps.push_back(runner->_ConnectServer_GetFiveDrawsByPayment());
                          steps.back()->setToken(PackDrawToken(order.orderId));
                      }
                      return steps;
                  }),
                  std::optional<bool>(true));
        const std::int64_t rows = ledgerRows();
        const std::int64_t handed = packsHandedOut();
        store->unacknowledged = {order};
        relaunchToThePreviouslyBoughtPack();
        if (HasFatalFailure()) return;
        EXPECT_EQ(packsHandedOut(), drawn ? handed : handed + 1);
        if (drawn) {
            EXPECT_EQ(ledgerRows(), rows) << "the cards drawn the first time, granted once";
        }
        account = PlayerData::Share();
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(title->key_Amount_Text->text, std::to_string(account->Get_Key_Total()));
        EXPECT_EQ(title->diamond_Amount_Text->text, std::to_string(account->Get_Diamond_Total()));
        pressOk();
        EXPECT_TRUE(draw->IsOpen());
        EXPECT_EQ(draw->continousReward.size(), 5u);
        harness.step(RewardPanel_V2::kDrawingTime + 0.1);
        EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
        ASSERT_FALSE(store->acknowledged.empty());
        EXPECT_EQ(store->acknowledged.back(), order.orderId);
        // The cards cover the panel: each is tapped away before the back button can be reached.
        for (std::size_t card = 0; card < draw->continousReward.size(); ++card) {
            harness.step(RewardPanel_V2::kCardLock + 0.05);
            closeTheCard();
            harness.step(RewardPanel_V2::kNextCard + 0.2);
        }
        tap("Canvas/RewardPanel_V2/BackButton");
        settle();
    }
    const std::size_t purchases = sent(1405);
    relaunch();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_EQ(sent(1405), purchases) << "acknowledged: not delivered again";
    EXPECT_EQ(shownBox(), nullptr);
    expectLedgerClean();
}

// Stopped during the draw's animation, its cards granted but none on screen: the store delivers the
// order again and the server answers the same cards, shown once, charged once.
TEST_F(ShopScenario, APackStoppedBeforeItsFirstCardIsShownWithTheSameCardsAtTheNextStart) {
    openMenu();
    openDraw();
    tap("Canvas/RewardPanel_V2/PaidDrawV");
    settle();
    const std::vector<int> cards = draw->continousReward;
    ASSERT_EQ(cards.size(), 5u);
    ASSERT_EQ(store->unacknowledged.size(), 1u);
    const std::int64_t rows = ledgerRows();
    relaunchToThePreviouslyBoughtPack();
    if (HasFatalFailure()) return;
    pressOk();
    EXPECT_EQ(draw->continousReward, cards);
    harness.step(RewardPanel_V2::kDrawingTime + 0.1);
    EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"ORDER.1"});
    EXPECT_EQ(ledgerRows(), rows) << "granted once";
    EXPECT_EQ(packsHandedOut(), 1);
    expectLedgerClean();
}

// The pack was handed out by the bought-draws check (its cards shown there) before its order came
// back: the order completes without a second reveal and stops coming back.
TEST_F(ShopScenario, APackShownBeforeItsOrderCameBackCompletesTheOrder) {
    returningDevice();
    const auto order = signedOrder("PACK.SHOWN", "draw_10_times");
    ASSERT_EQ(run([&] {
                  return StepList{runner->_ConnectServer_PlayerStorePurchase(order.orderId, order.productId,
                                                                             order.receipt)};
              }),
              std::optional<bool>(true));
    relaunch();
    if (HasFatalFailure()) return;
    shop = dynamic_cast<Season2_ShopPanel*>(title->S2_ShopPanel.get());
    openDraw();
    WAIT_FOR(shownBox());
    pressOk();
    EXPECT_EQ(draw->continousReward.size(), 10u);
    tap("Canvas/RewardPanel_V2/BackButton");
    settle();
    const std::int64_t rows = ledgerRows();

    store->unacknowledged = {order};
    const std::size_t before = sentCount();
    relaunch();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_EQ(orderBatch(before), (std::vector<int>{1405, 1613, 707}));
    EXPECT_EQ(store->acknowledged, std::vector<std::string>{"PACK.SHOWN"});
    EXPECT_TRUE(store->unacknowledged.empty());
    EXPECT_EQ(shownBox(), nullptr) << "nothing to show again";
    EXPECT_EQ(ledgerRows(), rows);
    EXPECT_EQ(packsHandedOut(), 1);
    expectLedgerClean();
}

class OneDrawADay : public ShopScenario {
protected:
    void SetUp() override {
        editRules = [](nlohmann::json& rules) { rules["economy"]["daily_draws"] = 1; };
        ShopScenario::SetUp();
    }
};

// A draw kept but never answered (the stop came before the server took it): the next start draws it
// then and shows its card; with the day's draws used up the server refuses it, and it is forgotten.
TEST_F(OneDrawADay, ADrawTheServerNeverTookIsDrawnAtTheNextStartOrForgottenWhenNoneIsLeft) {
    returningDevice();
    UnshownDraws::Keep(1602, "never-answered-1");
    openTitle();
    logIn();
    settle();
    WAIT_FOR(shownBox());
    pressOk();
    harness.step(RewardPanel_V2::kDrawingTime + RewardPanel_V2::kCardLock + 0.1);
    EXPECT_TRUE(shown(draw->cardHolder->gameObject()));
    EXPECT_EQ(drawsUsedOnServer(), 1);
    EXPECT_TRUE(UnshownDraws::Kept().empty());
    closeTheCard();
    harness.step(0.5);
    tap("Canvas/RewardPanel_V2/BackButton");
    settle();

    UnshownDraws::Keep(1602, "never-answered-2");
    const std::size_t draws = sent(1602);
    relaunch();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_EQ(sent(1602), draws + 1);
    EXPECT_EQ(shownBox(), nullptr) << "refused: nothing to show";
    EXPECT_TRUE(UnshownDraws::Kept().empty());
    EXPECT_EQ(drawsUsedOnServer(), 1);
    expectLedgerClean();
}

}  // namespace
