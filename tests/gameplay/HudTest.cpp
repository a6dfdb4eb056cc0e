/*
 * Plays the main scene on a stepped clock and checks the HUD through the host object: its panels,
 * buttons and message boxes, and the shop's price request. Most tests enter branch 11 in SetUp,
 * change shared story settings such as the side story flag, press a button or call the host, then
 * read what is open or shown. The store test uses a fixture of its own, because its scripted store
 * has to be installed before the scene is entered.
 */
#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "engine/services/Services.h"
#include "engine/services/StoreProducts.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/Bag_Panel.h"
#include "progression/Season2_ShopPanel.h"
#include "tests/support/HostFixture.h"

namespace {

class HudTest : public MainSceneFixture {
protected:
    void SetUp() override { Enter(11); }
    static UGUI_Panel_UI_Control* panel(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<UGUI_Panel_UI_Control>();
    }
};

TEST_F(HudTest, ClearingTheSlotReturnsToTheRememberedPanelOnce) {
    UGUI_Panel_UI_Control* reward = panel("Reward");
    UGUI_Panel_UI_Control* shop = panel("Shop");
    host->SetCurrentUI(reward);
    // SetCurrentUI is not what records the way back here; the test sets it by hand. The first null
    // then returns to the reward panel and uses up the memory, so the second null leaves nothing
    // current.
    host->previousUI_Panel = reward;  // the shop was opened from the reward panel
    host->SetCurrentUI(shop);
    host->SetCurrentUI(nullptr);
    EXPECT_EQ(host->currentUI.get(), reward);
    host->SetCurrentUI(nullptr);
    EXPECT_EQ(host->currentUI.get(), nullptr);
}

TEST_F(HudTest, HidingTheHudClosesTheOpenBagAndShowingItKeepsInvestigationButtonsHidden) {
    UGUI_Panel_UI_Control* bag = host->bagPanel.get();
    ASSERT_NE(bag, nullptr);
    bag->Open();
    host->EnableSystemUIShow(false);
    EXPECT_FALSE(bag->IsOpen());
    EXPECT_FALSE(host->Bag_Button->gameObject()->activeSelf());

    host->EnableSystemUIShow(true);
    EXPECT_TRUE(host->Bag_Button->gameObject()->activeSelf());
    // Showing the HUD does not bring this button back by itself. The investigation flag is read
    // during the call, so after setting it the HUD has to be shown again before the button
    // appears.
    EXPECT_FALSE(host->skipTicketButton->gameObject()->activeSelf());
    state().isInvestigationMode = true;
    host->EnableSystemUIShow(true);
    EXPECT_TRUE(host->skipTicketButton->gameObject()->activeSelf());
}

TEST_F(HudTest, FeaturesASideStoryOrThePrologueLacksAnswerWithABox) {
    struct Case {
        bool sideStory;
        int chapter;
        void (*button)(GamePlay_Manager&);
        const char* key;
    };
    // The last row is neither a side story nor chapter 0, so its box comes from the map button's
    // own check and carries a different key.
    const Case cases[] = {
        {true, 1, [](GamePlay_Manager& h) { h.NoteBookButton_OnClick(); }, "SideStory_NotAvailable_Text"},
        {false, 0, [](GamePlay_Manager& h) { h.FavButton_OnClick(); }, "Chapter0_NotAvailable_Text"},
        {true, 1, [](GamePlay_Manager& h) { h.LogButton_OnClick(); }, "SideStory_NotAvailable_Text"},
        {false, 1, [](GamePlay_Manager& h) { h.MapButton_OnClick(); }, "mappanel_nomap"},
    };
    for (const Case& c : cases) {
        Common_Valuable::ISsidestory = c.sideStory;
        Common_Valuable::choose_chapter_id = c.chapter;
        c.button(*host);
        MessageBox* box = MessageBox::Share();
        ASSERT_TRUE(box->IsOpen()) << c.key;
        EXPECT_EQ(box->MessageBox_Message->text, Common_Valuable::GetTextByKey(c.key));
        // The box is shared by all rows. Left open, it would let the next row's IsOpen check pass
        // without its button having done anything.
        box->EndShow();
    }
}

TEST_F(HudTest, InSideStoryTenOnlyTheBagButtonWorks) {
    UGUI_Panel_UI_Control* bag = host->bagPanel.get();
    ASSERT_NE(bag, nullptr);
    host->EnableSystemUIShow(true);  // the branch's first chat part hid the HUD
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 3;
    host->Bag_Button->Press();
    EXPECT_FALSE(bag->IsOpen());
    Common_Valuable::choose_sidestoryid = 10;
    host->Bag_Button->Press();
    EXPECT_TRUE(bag->IsOpen());
}

TEST_F(HudTest, TheNotebookButtonFlashesForItsTimeOrUntilStopped) {
    auto* flash = host->Notebook_DirectButton->gameObject()->GetComponent<engine::Animator>();
    ASSERT_NE(flash, nullptr);
    host->NotebookDirectButtonFlashStart(3);
    EXPECT_TRUE(flash->GetBool("IsFlash"));
    step(3.1);
    EXPECT_FALSE(flash->GetBool("IsFlash"));
    host->NotebookDirectButtonFlashStart(-1);
    step(10);
    EXPECT_TRUE(flash->GetBool("IsFlash"));
}

}  // namespace

namespace {

class HudStartTest : public MainSceneFixture {};

TEST_F(HudStartTest, TheSceneAsksTheStoreForItsPricesWhenItStarts) {
    // Has to come before Enter, since the scene starts its price request while starting up.
    auto store = engine::Services::installDouble<engine::ScriptedStoreProducts>();
    const std::string product(Season2_ShopPanel::packagename.front());
    store->prices[product] = "HK$ 8.00";
    Enter(11);
    // The wait grows with the product list: ten products would give 0.5 + 1.5 + 1.0 = 3 seconds.
    step(0.5f + 0.15f * static_cast<float>(Season2_ShopPanel::packagename.size()) + 1.0f);
    EXPECT_EQ(store->initCount, 1);
    EXPECT_EQ(store->queries.size(), Season2_ShopPanel::packagename.size());
    const auto* shop = dynamic_cast<Season2_ShopPanel*>(host->S2_ShopPanel.get());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetItemList(), nullptr) << "the shop kept the store's answers";
    // Every product was queried, but the scripted store has a price for one, so the shop's list
    // holds a single entry.
    EXPECT_EQ(shop->GetItemList()->size(), 1u);
}

}  // namespace
