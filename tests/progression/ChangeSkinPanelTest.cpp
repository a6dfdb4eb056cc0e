// The skin chooser from its template alone (no title, so nothing is fetched): ownership, the tick,
// the fourth character, and what finish and exit keep.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "progression/ChangeSkin_Panel.h"
#include "tests/support/EngineFixture.h"

namespace {

class ChangeSkinPanelTest : public support::EngineFixture {
protected:
    // Builds by hand the surroundings the panel relies on: a canvas, the account object and an
    // avatar. A failed ASSERT in here makes the test body be skipped, so the tests can use the
    // panel without checking it.
    void SetUp() override {
        engine::Screen::setResolution(1080, 1920);
        Common_Valuable::EnsureStaticInit();
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->UseRectTransform();
        canvas->AddComponent<engine::Canvas>();
        account = engine::GameObject::Create("ServerLink")->AddComponent<PlayerData>();
        auto* avatarObject = engine::GameObject::Create("Avatar", canvas);
        avatarObject->UseRectTransform();
        avatar = avatarObject->AddComponent<engine::Image>();
        const auto source = engine::Template::Load("templates/collection/ChangeSkin_Panel");
        ASSERT_TRUE(source);
        engine::GameObject* made = engine::Instantiate(*source, canvas);
        panel = made->GetComponent<ChangeSkin_Panel>();
        ASSERT_NE(panel, nullptr);
        // The avatar lies outside the template, so it is wired by hand, before the first frame
        // lets the panel run.
        panel->avatar = avatar;
        stepFrames(1);
    }
    // Gives the card of each visible button in button order. A locked button stays visible and
    // reports -1, while a hidden one is left out, so the length of the list tells how many cards
    // the character has.
    std::vector<int> shownCards() const {
        std::vector<int> cards;
        for (const auto& button : panel->skinButtons)
            if (button->gameObject()->activeSelf()) cards.push_back(button->cardID);
        return cards;
    }
    // The save file's existence is the sign that something was saved, so a test must remove an
    // older file with forgetSave before the step it wants to judge. Removing a file that is not
    // there is no error.
    static bool saved() { return std::filesystem::exists(Save_Load::PathOf(Save_Load::kSavedGames)); }
    static void forgetSave() { std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames)); }

    PlayerData* account = nullptr;
    engine::Image* avatar = nullptr;
    ChangeSkin_Panel* panel = nullptr;
};

// Character 0 has nine buttons: base card 1 and eight drawn cards. With nothing drawn only card 1
// is owned. With 101 and 117 listed, buttons 1 and 7 open and the other six stay at -1.
TEST_F(ChangeSkinPanelTest, BaseCardsAreOwnedDrawnOnesOnlyWhenListedAndTheTickSitsAtItsOffset) {
    Common_Valuable::game().activeSkinID = 1;
    panel->Open();
    EXPECT_FALSE(avatar->gameObject()->activeSelf()) << "hidden while the chooser is open";
    Common_Valuable::drewCardList = {};
    panel->UpdateSkinCallback();  // the skin record arrived with the panel open
    EXPECT_EQ(shownCards(), (std::vector<int>{1, -1, -1, -1, -1, -1, -1, -1, -1}));
    ASSERT_TRUE(panel->selectedTick->activeSelf());
    EXPECT_EQ(panel->selectedTick->transform()->parent(), panel->skinButtons[0]->gameObject()->transform());
    const engine::Vector3 at = panel->skinButtons[0]->gameObject()->transform()->position();
    const engine::Vector3 tick = panel->selectedTick->transform()->position();
    EXPECT_NEAR(tick.x - at.x, 1.4, 1e-3);
    EXPECT_NEAR(tick.y - at.y, -4.5, 1e-3);
    EXPECT_NEAR(tick.z - at.z, 0, 1e-3);

    Common_Valuable::drewCardList = {101, 117};
    panel->CharacterSelected(0);
    EXPECT_EQ(shownCards(), (std::vector<int>{1, 101, -1, -1, -1, -1, -1, 117, -1}));
    EXPECT_EQ(panel->skinButtons[1]->gameObject()->GetComponent<engine::Image>()->sprite,
              Common_Resources::GetMenuSkinButtonSprite(101));
    EXPECT_EQ(panel->skinButtons[2]->gameObject()->GetComponent<engine::Image>()->sprite, panel->lockedImage);
    // The argument is the button's index, not a card ID. Button 2 holds no owned card, so the
    // selection stays at 1, while button 7 selects card 117 and takes the tick with it.
    panel->SkinSelected(2);  // locked: only logged
    EXPECT_EQ(panel->selectedSkinID, 1);
    panel->SkinSelected(7);
    EXPECT_EQ(panel->selectedSkinID, 117);
    EXPECT_EQ(panel->selectedTick->transform()->parent(), panel->skinButtons[7]->gameObject()->transform());

    panel->CharacterSelected(1);
    EXPECT_EQ(shownCards(), (std::vector<int>{14, -1, -1, -1, -1})) << "five cards, the rest hidden";
    // This asks for activeInHierarchy because the tick was last hung on button 7. With five cards
    // showing, that button is hidden, and a hidden parent hides the tick whatever its own state.
    EXPECT_FALSE(panel->selectedTick->activeInHierarchy()) << "117 is not among them";
}

// Three ways out of the chooser are tried in turn: finish without a change, exit after a change,
// and finish after a change. Only the last may alter the active skin and write the file.
TEST_F(ChangeSkinPanelTest, FinishSavesOnlyAChangeAndTheExitDiscardsIt) {
    Common_Valuable::game().activeSkinID = 101;
    Common_Valuable::drewCardList = {101};
    panel->Open();
    panel->CharacterSelected(0);
    forgetSave();
    panel->FinishButton_OnClick();
    EXPECT_FALSE(saved()) << "no change, nothing saved";
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(avatar->gameObject()->activeSelf());

    panel->Open();
    // Button 0 is base card 1, so this is a real change from the active 101. The exit must drop it
    // and clear the selection to -1.
    panel->SkinSelected(0);
    panel->CancelExit();
    EXPECT_EQ(Common_Valuable::game().activeSkinID, 101);
    EXPECT_FALSE(saved());
    EXPECT_EQ(panel->selectedSkinID, -1);
    EXPECT_TRUE(avatar->gameObject()->activeSelf());

    panel->Open();
    panel->SkinSelected(0);
    panel->FinishButton_OnClick();
    EXPECT_EQ(Common_Valuable::game().activeSkinID, 1);
    EXPECT_TRUE(saved());
    EXPECT_EQ(avatar->sprite, Common_Resources::GetAvatarSkinSprite(1));
    // The file from the finish just made is removed, so that a second save by the closed chooser
    // would be noticed.
    forgetSave();
    panel->FinishButton_OnClick();  // the back key with the chooser closed: nothing was chosen
    EXPECT_EQ(Common_Valuable::game().activeSkinID, 1);
    EXPECT_FALSE(saved());
    ASSERT_TRUE(Save_Load::Save());
    // Dropping both the current game and the loaded list leaves the file as the one place the skin
    // can come from when game() is asked again.
    Game::current.reset();
    Save_Load::savedGame.clear();
    EXPECT_EQ(Common_Valuable::game().activeSkinID, 1) << "read back from the file";
}

TEST_F(ChangeSkinPanelTest, TheFourthCharacterWaitsForTheStoryPastBranchTwenty) {
    // The two values sit on either side of the limit: 20 keeps the button shut, 21 opens it.
    for (const auto& [cleared, pressable] : {std::pair{20, false}, std::pair{21, true}}) {
        SCOPED_TRACE(cleared);
        // Starting from a pressable button means that in the case of 20 the callback itself must
        // have switched it off.
        panel->characterButtons[3]->interactable = true;
        dbPlayerStoryRecord record;
        record.CurrentChapter_ID = cleared;
        // The record is placed on the account and not passed to the panel, which has to fetch it
        // when the callback runs.
        account->playercurrentstoryrecord = record;
        panel->UpdateSkinCallback();
        EXPECT_EQ(panel->characterButtons[3]->interactable, pressable);
    }
}

}  // namespace
