// The offer after chapter one on the Main scene (no server): opened once after ending video 1 of
// branch 14's first clear; its tiles say the package is owned, its shop button hands the slot to the
// shop, its exit closes it.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "progression/PostChapterOneAd_Panel.h"
#include "tests/support/HostFixture.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

class ChapterOneOfferTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        engine::GameObject::Create("Account")->AddComponent<PlayerData>();
        Common_Valuable::player().player_id = 7;
        offer = dynamic_cast<PostChapterOneAd_Panel*>(host->postChapterOnePanel.get());
        ASSERT_NE(offer, nullptr);
        box = MessageBox::Share();
    }
    std::string Shown() const { return box->IsOpen() ? box->MessageBox_Message->text : std::string(); }

    PostChapterOneAd_Panel* offer = nullptr;
    MessageBox* box = nullptr;
};

TEST_F(ChapterOneOfferTest, OpensOnceAfterTheFirstClearsVideo) {
    Common_Valuable::player().trailerPlayed = 1;
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first clear" : "again");
        offer->Close();
        Common_Valuable::choose_branch_id = 14;
        host->CleanChapter_CallBack(true);
        step(10.0);  // the video
        EXPECT_EQ(offer->IsOpen(), first);
    }
}

TEST_F(ChapterOneOfferTest, TilesSayOwnedTheShopTakesTheSlotAndExitCloses) {
    offer->Open();
    for (const auto& [button, key] :
         {std::pair{offer->packageA_Button.get(), "S2ShopPanel_AdvancePackage_AlreadyPurchased"},
          std::pair{offer->packageB_Button.get(), "S2ShopPanel_BeginnerPackB_AlreadyPurchased"}}) {
        SCOPED_TRACE(key);
        button->Press();
        EXPECT_EQ(Shown(), Text(key));
        box->MiddleButton_OnClick();
        EXPECT_TRUE(offer->IsOpen());
    }

    UGUI_Panel_UI_Control* shop = host->S2_ShopPanel.get();
    ASSERT_NE(shop, nullptr) << "Main places the shop";
    offer->shop_Button->Press();
    EXPECT_FALSE(offer->IsOpen());
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(host->currentUI.get(), shop);

    offer->Open();
    offer->Exit_Button->Press();
    EXPECT_FALSE(offer->IsOpen());
}

}  // namespace
