// The title's gallery and skin chooser against the real game server: what the account's records
// open, fetched by the panels' own ways in.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "progression/ChangeSkin_Panel.h"
#include "progression/GalleryPanel.h"
#include "tests/support/TitleFixture.h"

namespace {

class TitleCollectionScenario : public scenario::TitleFixture {
protected:
    void SetUp() override {
        // The daily draw gives the seasonal card 117 but for one time in a million (the rules want a
        // card that is not a skin, and every weight at least 1).
        editRules = [](nlohmann::json& rules) {
            rules["economy"]["cards"] =
                nlohmann::json::array({{{"id", 117}, {"skin", 117}, {"weight", 1000000}},
                                       {{"id", 1}, {"diamonds", 1}, {"weight", 1}}});
        };
        TitleFixture::SetUp();
        returningDevice();
    }
    void toMenu() {
        Common_Valuable::logined = true;  // back from the gameplay scene: the menu without a tap
        openTitle();
        ASSERT_TRUE(waitFor([this] { return menuShown() && !runner->busy(); }));
    }
    // What branches 11 and 12 send for the mended photo and the tenant's phone.
    void grant(int type, int achievement) {
        EXPECT_EQ(
            run([&] { return StepList{runner->_ConnectServer_PlayerGetAchievement(1, type, achievement)}; }),
            std::optional<bool>(true));
    }
};

TEST_F(TitleCollectionScenario, TheGalleryOpensOnTheFetchedRecordWithThePhotoAndTheSelfie) {
    grant(4, 1401);
    grant(5, 1501);
    grant(4, 1401);  // a repeat is a success and changes nothing
    Common_Valuable::PlayerAchievementRecord.reset();
    toMenu();
    auto* gallery = dynamic_cast<GalleryPanel*>(title->CG_Panel.get());
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->gameObject()->activeSelf()) << "inactive until the record has come";
    title->GalleryButtonOnClick();
    ASSERT_TRUE(waitFor([&] { return gallery->IsOpen(); }));
    EXPECT_EQ(sent(909), 1u);
    const auto* record = Common_Valuable::GetPlayerAchievementRecord(Story::StoryOne);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size(), 2u);
    EXPECT_TRUE(gallery->galleryItems[0]->unlocked) << "1401";
    EXPECT_FALSE(gallery->galleryItems[1]->unlocked) << "1402";
    tap("Canvas/GalleryPanel/Grid/Item1402");
    EXPECT_EQ(boxText(), text("GalleryItemNotYetUnlock_Text"));
    shownBox()->RightButton_OnClick();
    EXPECT_TRUE(gallery->selfieItems[0]->activeSelf());
    EXPECT_FALSE(gallery->selfieItems[1]->activeSelf());
    tap("Canvas/GalleryPanel/PhoneButton");
    EXPECT_TRUE(gallery->phonePanel->activeSelf());
}

TEST_F(TitleCollectionScenario,
       SkinsOwnTheBaseAndTheRulesCardsUntilADrawAddsItsCardAndAChangeFollowsARestart) {
    toMenu();
    auto* skins = dynamic_cast<ChangeSkin_Panel*>(title->ChangeSkin_Panel.get());
    ASSERT_NE(skins, nullptr);
    tap("Canvas/MainTitle_Panel/ChangeSkinButton");
    ASSERT_TRUE(skins->IsOpen());
    ASSERT_TRUE(waitFor([&] { return skins->serverLoaded && !runner->busy(); }));
    EXPECT_EQ(sentFrom(sentCount() - 4), (std::vector<int>{900, 1100, 918, 1610}));
    auto card = [&](int button) { return skins->skinButtons[static_cast<std::size_t>(button)]->cardID; };
    EXPECT_EQ(card(0), 1);
    EXPECT_EQ(card(1), 101) << "the rules' owned skins";
    EXPECT_EQ(card(7), -1) << "117 not drawn yet";
    EXPECT_FALSE(skins->characterButtons[3]->IsInteractable()) << "a new account's story is before 21";
    EXPECT_FALSE(title->currentUI.get() == title->MainTitle_Panel.get());
    skins->SkinSelected(0);
    tap("Canvas/ChangeSkin_Panel/FinishButton");
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_EQ(Common_Valuable::game().activeSkinID, 1);

    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetDailyDrawReward()}; }),
              std::optional<bool>(true));
    Game::current.reset();
    Save_Load::savedGame.clear();
    toMenu();  // the title scene anew, as after a chapter
    auto* avatar = title->ChangeSkin_Panel
                       ? dynamic_cast<ChangeSkin_Panel*>(title->ChangeSkin_Panel.get())->avatar.get()
                       : nullptr;
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->sprite, Common_Resources::GetAvatarSkinSprite(1)) << "the saved card after a restart";
    skins = dynamic_cast<ChangeSkin_Panel*>(title->ChangeSkin_Panel.get());
    tap("Canvas/MainTitle_Panel/ChangeSkinButton");
    ASSERT_TRUE(waitFor([&] { return skins->serverLoaded && !runner->busy(); }));
    EXPECT_EQ(card(7), 117) << "drawn";
}

}  // namespace
