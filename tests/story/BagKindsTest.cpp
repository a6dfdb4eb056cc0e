/*
 * Calls the story kinds for the bag, the HUD, the tutorial and investigation mode directly with
 * content strings, then reads the effect from the host and the play state. The tests on the bare
 * host create by hand the few objects a kind touches, while the scene tests use the real bag
 * button and panel. A kind returns true when its list may go on, which includes content it
 * ignores, and false when the content is malformed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/Item.h"
#include "foundation/Save_Load.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/SkipConfirm_Panel.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/kinds/BagKinds.h"
#include "tests/support/HostFixture.h"

namespace {

class BagKindsTest : public BareHostFixture {
protected:
    bool Has(int id) const { return host->Check_Bag_Item_Exist(id); }
};

// A repeated add still returns true, so a story that gives an item twice carries on. The stored
// text follows the order of the first adds.
TEST_F(BagKindsTest, AddingTwiceKeepsOneCopyAndRemovingEmptiesTheHandOfThatItem) {
    EXPECT_TRUE(BagKinds::AddBagItem("1003"));
    EXPECT_TRUE(BagKinds::AddBagItem("1003"));
    EXPECT_TRUE(BagKinds::AddBagItem("1001"));
    EXPECT_EQ(host->Player_Item_List.size(), 2u);
    EXPECT_EQ(state().current_player_item_list, "1003_-2;1001_1");

    // Puts 1003, the front of the list, in the hand. Without this the null check after the removal
    // would pass without proving anything.
    host->SetGeted_Item(host->Player_Item_List.front());
    EXPECT_TRUE(BagKinds::RemoveBagItem("1003"));
    EXPECT_FALSE(Has(1003));
    EXPECT_TRUE(Has(1001));
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_EQ(state().current_player_item_list, "1001_1");
}

TEST_F(BagKindsTest, MalformedItemNumbersEndTheList) {
    // The whole string has to be a number: "10x" is refused although it starts with one, and the
    // empty list at the end shows that no item 10 slipped in.
    for (const char* content : {"", "10x", "x"}) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(BagKinds::AddBagItem(content));
        EXPECT_FALSE(BagKinds::RemoveBagItem(content));
    }
    EXPECT_TRUE(host->Player_Item_List.empty());
}

TEST_F(BagKindsTest, TutorialAndTipBulbSwitches) {
    auto* logo = engine::GameObject::Create("TutorialLogo");
    // Starts hidden, so that step 4 can be seen to leave it alone and step 2 to show it.
    logo->SetActive(false);
    host->Bag_Button_TutorialLogo = logo;
    EXPECT_TRUE(BagKinds::TutorialHandler("4"));
    EXPECT_FALSE(logo->activeSelf()) << "other steps do nothing";
    EXPECT_TRUE(BagKinds::TutorialHandler("2"));
    EXPECT_TRUE(host->tutorial_b);
    EXPECT_FALSE(host->tutorial_a);
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_TRUE(BagKinds::TutorialHandler("3"));
    EXPECT_TRUE(host->tutorial_c);

    // Starts lit, so an ignored "2" can be told from a switch. The content works in reverse: "1"
    // turns the bulb off.
    state().isAdsBulbOn = true;
    EXPECT_TRUE(BagKinds::TipBulbToggle("2"));
    EXPECT_TRUE(state().isAdsBulbOn) << "only 0 and 1 switch the bulb";
    EXPECT_TRUE(BagKinds::TipBulbToggle("1"));
    EXPECT_FALSE(state().isAdsBulbOn);
}

// The HUD and the bag button of the real gameplay scene.
class BagKindsSceneTest : public MainSceneFixture {
protected:
    void SetUp() override { Enter(11); }
    bool Shown(const engine::Ref<engine::Button>& button) const { return button->gameObject()->activeSelf(); }
    bool BagOpen() const { return host->bagPanel->IsOpen(); }
};

// "1" hides the HUD (and closes an open bag), anything else shows it again.
TEST_F(BagKindsSceneTest, TheHudKindHidesAndShowsTheHud) {
    // Opened before the HUD is hidden, and asserted, because the later check that the bag closed
    // means nothing if it never opened.
    host->BagButton_OnClick2();
    ASSERT_TRUE(BagOpen());
    EXPECT_TRUE(BagKinds::HandleSystemUIShow("1"));
    EXPECT_FALSE(Shown(host->Bag_Button));
    EXPECT_FALSE(BagOpen());
    for (const char* content : {"", "0"}) {
        // Hidden again in each round, so the button's return is due to the content under test and
        // not to the round before.
        EXPECT_TRUE(BagKinds::HandleSystemUIShow("1"));
        EXPECT_TRUE(BagKinds::HandleSystemUIShow(content));
        EXPECT_TRUE(Shown(host->Bag_Button)) << content;
    }
}

// The story's "no bag" is kept in the play state and holds through every return of the HUD (a line
// of dialogue, the HUD kind) until the story lifts it; the bag does not open while it holds.
TEST_F(BagKindsSceneTest, NoBagHoldsUntilTheStoryLiftsIt) {
    // The content is the opposite of the flag: "1" takes the permission away, "0" gives it back.
    EXPECT_TRUE(BagKinds::SetBagPanelButton_onoff("1"));
    EXPECT_FALSE(state().itempanelpermission);
    EXPECT_FALSE(Shown(host->Bag_Button));
    host->EnableSystemUIShow(false);
    host->EnableSystemUIShow(true);
    EXPECT_TRUE(BagKinds::HandleSystemUIShow("0"));
    EXPECT_FALSE(Shown(host->Bag_Button));
    // Tries the click handler and the arrow button as well, since a hidden bag button alone would
    // not keep the bag shut.
    host->BagButton_OnClick2();
    host->Bag_Arrow_Button->Press();
    EXPECT_FALSE(BagOpen());

    EXPECT_TRUE(BagKinds::SetBagPanelButton_onoff("0"));
    EXPECT_TRUE(state().itempanelpermission);
    EXPECT_TRUE(Shown(host->Bag_Button));
    host->Bag_Button->Press();
    EXPECT_TRUE(BagOpen());
}

TEST_F(BagKindsTest, ItsTableListsItsOwnKinds) {
    std::vector<int> kinds;
    for (const KindEntry& entry : BagKinds::Kinds()) kinds.push_back(static_cast<int>(entry.kind));
    // Compares order as well as content, so adding, dropping or moving an entry in the table means
    // changing this list too.
    EXPECT_EQ(kinds, (std::vector<int>{14, 15, 25, 37, 38, 39, 53, 59}));
}

// Investigation mode: the head-up shows for 2.2 seconds, then the mode's buttons and the list; -1 and
// -2 end it, saved at once.
TEST_F(BagKindsTest, InvestigationModeStartsAfterTheHeadUpAndEndsSaved) {
    // The bare host has no interpreter; this one runs id 12 once the head-up is over.
    engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
    // Has to match the branch in the skip panel's row below, or the skip ticket button would not
    // be offered.
    Common_Valuable::choose_branch_id = 11;
    AltDebug::Debug::Enable = true;  // the interpreter names the ids it runs
    // The buttons begin inactive, so finding one active later shows that the mode turned it on.
    auto button = [](const char* name) {
        auto* b = engine::GameObject::Create(name)->AddComponent<engine::Button>();
        b->gameObject()->SetActive(false);
        return b;
    };
    host->skipTicketButton = button("skipTicketButton");
    // The skip is offered: the scene's skip panel has a row for the branch.
    auto* skip = engine::GameObject::Create("Skip")->AddComponent<SkipConfirm_Panel>();
    // The panel's lists run side by side: the single entry in each belongs to branch 11.
    skip->branchID = {11};
    skip->sos = skip->newClues = skip->bagItems = {"-1"};
    skip->nextChatPart = {"2;9"};
    host->Skip_Panel = skip;
    host->Ads_GetTips_Button = button("Ads_GetTips_Button");
    host->investigationHeadUp = engine::GameObject::Create("InvestigationHeadUp");
    host->investigationHeadUp->SetActive(false);

    EXPECT_TRUE(BagKinds::ShowInvestigationNoticeBox("12"));
    EXPECT_TRUE(host->investigationHeadUp->activeSelf());
    // The mode must not begin while the head-up is still showing.
    EXPECT_FALSE(state().isInvestigationMode);
    // Just past the 2.2 seconds of the head-up.
    step(2.3);
    EXPECT_FALSE(host->investigationHeadUp->activeSelf());
    EXPECT_TRUE(state().isInvestigationMode);
    EXPECT_TRUE(state().isAdsBulbOn);
    EXPECT_TRUE(host->skipTicketButton->gameObject()->activeSelf());
    EXPECT_TRUE(logged("TRIGGER ID IS : 12"));

    // Both negative values end the mode and hide the skip button. They differ in the tips: -2
    // leaves the bulb and its button on, -1 switches both off.
    EXPECT_TRUE(BagKinds::ShowInvestigationNoticeBox("-2"));
    EXPECT_FALSE(state().isInvestigationMode);
    EXPECT_TRUE(state().isAdsBulbOn) << "-2 keeps the tips bulb";
    EXPECT_FALSE(host->skipTicketButton->gameObject()->activeSelf());
    EXPECT_TRUE(host->Ads_GetTips_Button->gameObject()->activeSelf());
    ASSERT_TRUE(Save_Load::have_saved_data());
    // Deletes the save that -2 has just written, so the file found after -1 can only come from -1
    // itself.
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));

    EXPECT_TRUE(BagKinds::ShowInvestigationNoticeBox("-1"));
    EXPECT_FALSE(state().isAdsBulbOn);
    EXPECT_FALSE(host->Ads_GetTips_Button->gameObject()->activeSelf());
    EXPECT_TRUE(Save_Load::have_saved_data());
    // The switch is static, so it is turned off again for the tests that follow.
    AltDebug::Debug::Enable = false;
}

}  // namespace
