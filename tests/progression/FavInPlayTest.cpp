// The gameplay scene's favourability panel: the running branch's table opens its characters' cells
// with their points; the menu refuses it in the prologue.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "progression/FavPanel.h"
#include "tests/support/HostFixture.h"

namespace {

class FavInPlayTest : public MainSceneFixture {
protected:
    // The host holds the panel by a base type, so the cast also checks that the right kind was
    // placed. A wrong or missing panel is reported here and comes back as null.
    FavPanel* fav() const {
        auto* panel = dynamic_cast<FavPanel*>(host->Fav_Panel.get());
        EXPECT_NE(panel, nullptr) << "Main places the favourability panel";
        return panel;
    }
};

TEST_F(FavInPlayTest, TheBranchsTableOpensItsCharactersWithPointsAndHeartsOnly) {
    Enter(11);
    // The keys are character IDs written as text and the values are their points, so characters 2
    // and 4 open with 3 and 5.
    Common_Valuable::CurrentChapFav() = {{"2", 3}, {"4", 5}};
    host->FavButton_OnClick();
    FavPanel* panel = fav();
    ASSERT_TRUE(panel && panel->IsOpen());
    EXPECT_EQ(host->currentUI.get(), panel);
    std::map<int, std::string> shown;
    for (const auto& cell : panel->FavUIObject) {
        SCOPED_TRACE(cell->charID);
        const bool open = cell->charID == 2 || cell->charID == 4;
        EXPECT_EQ(!cell->unknownCharacter, open);
        EXPECT_EQ(cell->heart->activeSelf(), open);
        // Points are collected from open cells only, and the comparison below then proves both the
        // numbers and that no expected character is absent.
        if (open) shown[cell->charID] = cell->favNum->text;
    }
    EXPECT_EQ(shown, (std::map<int, std::string>{{2, "3"}, {4, "5"}}));

    Common_Valuable::CurrentChapFav() = {{"4", 6}};
    panel->Show();  // every opening closes the cells first
    EXPECT_TRUE(panel->FavUIObject[0]->unknownCharacter) << "Ching is no longer in the table";

    // This cell's character is still in the table, so its page opens on top of the panel.
    // Finishing the page makes the panel the current UI again, and finishing the panel closes it.
    panel->FavUIObject[3]->ImageButton_OnClick();
    auto* page = dynamic_cast<FavCharacterIntroduction_Panel*>(host->CharacterIntroduction_Panel.get());
    ASSERT_TRUE(page && page->IsOpen());
    EXPECT_EQ(page->CharacterName->text, "Old Ko");
    page->FinishButton_OnClick();
    EXPECT_EQ(host->currentUI.get(), panel);
    panel->FinishButton_OnClick();
    EXPECT_FALSE(panel->IsOpen());
}

// Branch 0 has the button but not the panel: the press must leave the panel closed and explain
// itself through the shared message box.
TEST_F(FavInPlayTest, ThePrologueRefusesIt) {
    Enter(0);
    host->FavButton_OnClick();
    EXPECT_FALSE(fav()->IsOpen());
    MessageBox* box = MessageBox::Share();
    ASSERT_TRUE(box && box->IsOpen());
    EXPECT_EQ(box->MessageBox_Message->text, Common_Valuable::GetTextByKey("Chapter0_NotAvailable_Text"));
}

}  // namespace
